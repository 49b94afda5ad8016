import { api, loadList, loadLookup, showFailure } from "/static/js/api.js";
import { words } from "/static/js/glossary.js";
import * as kinds from "/static/js/kinds.js";
import { mountGroupDivisions } from "/static/js/cards/group-divisions.js";
import { mountGroupLoad } from "/static/js/cards/group-load.js";
import { mountGroupSemester } from "/static/js/cards/group-semester.js";
import { mountCard } from "/static/js/records/card.js";
import { refLabel } from "/static/js/records/fields.js";
import { link } from "/static/js/records/table.js";
import { mountRecordRules } from "/static/js/rules/record-rules.js";
import { groupName, lessonTime, refs, teacherShortName } from "/static/js/references.js";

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

const dayTitles = weekdays.map(([, title]) => title);

// The group's lessons of the published week, which has what the timetable entries cannot hold
// (the teacher, the subgroup); the entries themselves when no week is published. A published week
// knows no odd and even weeks, so the entries it wrote say nothing of them either.
async function timetableOf(group) {
  const weeks = await loadList("/api/weeks/", "сохранённые недели");
  const published = (weeks || []).find((w) => w.Published);
  return published ? publishedLessonsOf(group, published) : entriesOf(group);
}

async function publishedLessonsOf(group, week) {
  const [view, subjects, teachers, rooms] = await Promise.all([
    api("GET", `/api/weeks/${week.ID}/group/${group.ID}`),
    loadLookup(refs.subject.path, refs.subject.label),
    loadLookup(refs.teacher.path, teacherShortName),
    loadLookup(refs.classroom.path, refs.classroom.label),
  ]);
  if (!view.ok) {
    showFailure(view, "Не удалось загрузить занятия группы");
    return null;
  }
  const times = (l) => (l.Timestart && l.Timeend ? `${l.Timestart}–${l.Timeend}` : l.Timestart || l.Timeend);
  return (view.data.Lessons || [])
    .map((l) => ({
      ID: l.ID,
      day: l.Day,
      dayText: dayTitles[l.Day - 1] || "—",
      slot: l.Slot,
      pair: times(l) ? `${l.Slot + 1}: ${times(l)}` : String(l.Slot + 1),
      subject: refLabel(subjects, l.IDSubject),
      teacher: refLabel(teachers, l.IDTeacher),
      room: refLabel(rooms, l.IDClassroom),
      subgroup: l.Subgroup === "A" ? "А" : l.Subgroup === "B" ? "Б" : "вся группа",
    }))
    .sort((a, b) => a.day - b.day || a.slot - b.slot || a.subgroup.localeCompare(b.subgroup, "ru"));
}

async function entriesOf(group) {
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
    .map((e) => {
      const day = days.get(e.IDSchedule) || unknownDay;
      const marks = [day.IsEvenWeek ? "чётная неделя" : "", day.IsShort ? "сокращённый" : ""].filter(Boolean);
      return {
        ...e,
        day,
        dayText: marks.length ? `${day.title} (${marks.join(", ")})` : day.title,
        pair: `${e.IDLessonnumber}: ${refLabel(lessons, e.IDLessonnumber)}`,
        subject: refLabel(subjects, e.IDSubject),
        teacher: "—",
        room: refLabel(rooms, e.IDClassroom),
        subgroup: "—",
      };
    })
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
  extra: [
    mountGroupSemester(),
    mountGroupLoad(),
    mountGroupDivisions(),
    mountRecordRules({ who: "group", title: "Когда у группы могут быть занятия", limits: ["group-max-per-day"], nameOf: groupName }),
  ],
  related: [
    {
      title: "Расписание занятий",
      emptyText: "У группы нет занятий в расписании.",
      load: timetableOf,
      columns: [
        { label: "День", value: (e) => e.dayText },
        { label: words.lesson, value: (e) => e.pair },
        { label: "Дисциплина", value: (e) => e.subject },
        { label: "Преподаватель", value: (e) => e.teacher },
        { label: "Аудитория", value: (e) => e.room },
        { label: "Подгруппа", value: (e) => e.subgroup },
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
