import { loadList, loadLookup } from "/static/js/api.js";
import { words } from "/static/js/glossary.js";
import * as kinds from "/static/js/kinds.js";
import { mountGroupLoad } from "/static/js/group-load.js";
import { mountCard } from "/static/js/records/card.js";
import { refLabel } from "/static/js/records/fields.js";
import { link } from "/static/js/records/table.js";
import { groupName, lessonTime, refs } from "/static/js/references.js";

const weekdays = [
  ["monday", "Понедельник"],
  ["tuesday", "Вторник"],
  ["wednesday", "Среда"],
  ["thursday", "Четверг"],
  ["friday", "Пятница"],
  ["saturday", "Суббота"],
];

// The timetable entries name their day by id; the days are listed per weekday.
async function loadDays() {
  const days = new Map();
  const lists = await Promise.all(weekdays.map(([day]) => loadList(`/api/groupschedule/day/${day}`, "дни расписания")));
  lists.forEach((list, order) => {
    for (const day of list || []) days.set(day.ID, { ...day, order, title: weekdays[order][1] });
  });
  return days;
}

async function timetableOf(group) {
  const [entries, days, lessons, subjects, rooms] = await Promise.all([
    loadList("/api/groupschedule/", "расписание"),
    loadDays(),
    loadLookup(refs.lesson.path, lessonTime),
    loadLookup(refs.subject.path, refs.subject.label),
    loadLookup(refs.classroom.path, refs.classroom.label),
  ]);
  if (!entries) return null;
  const unknownDay = { order: weekdays.length, title: "—", IsEvenWeek: false, IsShort: false };
  return entries
    .filter((e) => e.IDGroup === group.ID)
    .map((e) => ({ ...e, day: days.get(e.IDSchedule) || unknownDay, time: refLabel(lessons, e.IDLessonnumber), subject: refLabel(subjects, e.IDSubject), room: refLabel(rooms, e.IDClassroom) }))
    .sort((a, b) => a.day.order - b.day.order || Number(a.day.IsEvenWeek) - Number(b.day.IsEvenWeek) || a.IDLessonnumber - b.IDLessonnumber);
}

async function planOf(group) {
  const [plans, planSubjects, subjects] = await Promise.all([
    loadList("/api/studyplan/", "учебные планы"),
    loadList("/api/subjectofplan/", "дисциплины планов"),
    loadLookup(refs.subject.path, refs.subject.label),
  ]);
  if (!plans || !planSubjects) return null;
  const own = new Set(plans.filter((p) => p.IDSpecialty === group.IDSpecialty).map((p) => p.ID));
  return planSubjects.filter((s) => own.has(s.IDPlan)).map((s) => ({ ...s, subject: refLabel(subjects, s.IDSubject) }));
}

async function sameSpecialty(group) {
  if (!group.IDSpecialty) return [];
  const groups = await loadList(`/api/group/specialty/${group.IDSpecialty}`, "группы специальности");
  return groups && groups.filter((g) => g.ID !== group.ID).sort((a, b) => groupName(a).localeCompare(groupName(b), "ru"));
}

mountCard(document.getElementById("app"), {
  ...kinds.group,
  key: "group",
  chooserLabel: "Группа",
  recordLabel: groupName,
  pageLinks: [{ text: "Расписание группы на неделю", href: (g) => `/schedule/?group=${g.ID}#saved-weeks` }],
  links: { IDTeacher: (id) => `/teachercard/?id=${id}` },
  extra: mountGroupLoad(),
  related: [
    {
      title: "Расписание занятий",
      emptyText: "У группы нет занятий в расписании.",
      load: timetableOf,
      columns: [
        { label: "День", value: (e) => (e.day.IsShort ? `${e.day.title} (сокращённый)` : e.day.title) },
        { label: "Неделя", value: (e) => (e.day.IsEvenWeek ? "чётная" : "нечётная") },
        { label: words.lesson, value: (e) => `${e.IDLessonnumber}: ${e.time}` },
        { label: "Дисциплина", value: (e) => e.subject },
        { label: "Аудитория", value: (e) => e.room },
      ],
    },
    {
      title: "Учебный план специальности",
      emptyText: "Для специальности группы нет учебного плана.",
      load: planOf,
      columns: [
        { label: "План", value: (s) => link(`/plan/?plan=${s.IDPlan}`, `№ ${s.IDPlan}`) },
        { label: "Дисциплина", value: (s) => s.subject },
        { label: "Часов всего", value: (s) => String(s.Hoursquantitytotal), className: "num" },
      ],
    },
    {
      title: "Другие группы специальности",
      emptyText: "Других групп этой специальности нет.",
      load: sameSpecialty,
      columns: [
        { label: "Группа", value: (g) => link(`/groupcard/?id=${g.ID}`, groupName(g)) },
        { label: "Год набора", value: (g) => String(g.Year), className: "num" },
        { label: "Студентов", value: (g) => String(g.Studentsquantity), className: "num" },
      ],
    },
  ],
});
