import { loadList, loadLookup } from "/static/js/api.js";
import * as kinds from "/static/js/kinds.js";
import { mountCard } from "/static/js/records/card.js";
import { refLabel } from "/static/js/records/fields.js";
import { link } from "/static/js/records/table.js";
import { mountTeacherRooms } from "/static/js/teacher-rooms.js";
import { groupName, refs, teacherName } from "/static/js/references.js";

async function groupsOf(teacher) {
  const [groups, specialties] = await Promise.all([
    loadList(refs.group.path, "группы"),
    loadLookup(refs.specialty.path, refs.specialty.label),
  ]);
  if (!groups) return null;
  return groups
    .filter((g) => g.IDTeacher === teacher.ID)
    .map((g) => ({ ...g, specialty: refLabel(specialties, g.IDSpecialty) }))
    .sort((a, b) => groupName(a).localeCompare(groupName(b), "ru"));
}

// The load rows the teacher teaches, by subject and group name; semester by semester.
async function loadOf(teacher) {
  const [rows, subjects, groups] = await Promise.all([
    loadList(`/api/subjectofgroup/teacher/${teacher.ID}`, "нагрузку преподавателя"),
    loadLookup(refs.subject.path, refs.subject.label),
    loadLookup(refs.group.path, refs.group.label),
  ]);
  if (!rows) return null;
  return rows
    .map((r) => ({ ...r, subject: refLabel(subjects, r.IDSubject), group: refLabel(groups, r.IDGroup) }))
    .sort((a, b) => a.IDSemester - b.IDSemester || a.group.localeCompare(b.group, "ru") || a.subject.localeCompare(b.subject, "ru"));
}

mountCard(document.getElementById("app"), {
  ...kinds.teacher,
  key: "teacher",
  chooserLabel: "Преподаватель",
  recordLabel: teacherName,
  pageLinks: [{ text: "Расписание преподавателя на неделю", href: (t) => `/schedule/?teacher=${t.ID}#saved-weeks` }],
  extra: mountTeacherRooms(),
  related: [
    {
      title: "Учебная нагрузка",
      emptyText: "Нагрузки у преподавателя нет.",
      load: loadOf,
      columns: [
        { label: "Дисциплина", value: (r) => r.subject },
        { label: "Группа", value: (r) => link(`/groupcard/?id=${r.IDGroup}`, r.group) },
        { label: "Семестр", value: (r) => String(r.IDSemester), className: "num" },
        { label: "Часов", value: (r) => String(r.Hoursquantity), className: "num" },
        { label: "Пар в неделю", value: (r) => (r.Lessonsperweek === null || r.Lessonsperweek === undefined ? "авто" : String(r.Lessonsperweek)), className: "num" },
      ],
    },
    {
      title: "Группы, где преподаватель — куратор",
      emptyText: "Кураторских групп нет.",
      load: groupsOf,
      columns: [
        { label: "Группа", value: (g) => link(`/groupcard/?id=${g.ID}`, groupName(g)) },
        { label: "Специальность", value: (g) => g.specialty },
        { label: "Год набора", value: (g) => String(g.Year), className: "num" },
        { label: "Студентов", value: (g) => String(g.Studentsquantity), className: "num" },
      ],
    },
  ],
});
