import { loadList, loadLookup } from "/static/js/api.js";
import * as kinds from "/static/js/kinds.js";
import { figureCell, loadFigures } from "/static/js/cards/load-figures.js";
import { mountCard } from "/static/js/records/card.js";
import { refLabel } from "/static/js/records/fields.js";
import { link } from "/static/js/records/table.js";
import { mountTeacherRooms } from "/static/js/cards/teacher-rooms.js";
import { mountRecordRules } from "/static/js/rules/record-rules.js";
import { groupName, refs, teacherName, teacherShortName } from "/static/js/references.js";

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

// The load rows the teacher teaches, by subject and group name; semester by semester; each with
// the pairs a week the generator will ask of it.
async function loadOf(teacher) {
  const [rows, subjects, groups, semesters, subjectRecords] = await Promise.all([
    loadList(`/api/subjectofgroup/teacher/${teacher.ID}`, "нагрузку преподавателя"),
    loadLookup(refs.subject.path, refs.subject.label),
    loadLookup(refs.group.path, refs.group.label),
    loadList("/api/semester/", "семестры"),
    loadList(refs.subject.path, "дисциплины"),
  ]);
  if (!rows) return null;
  const semesterOf = new Map((semesters || []).map((s) => [s.ID, s]));
  const subjectOf = new Map((subjectRecords || []).map((s) => [s.ID, s]));
  return rows
    .map((r) => ({
      ...r,
      subject: refLabel(subjects, r.IDSubject),
      group: refLabel(groups, r.IDGroup),
      perWeek: loadFigures(r, semesterOf.get(r.IDSemester), subjectOf.get(r.IDSubject)).Lessonsperweek,
    }))
    .sort((a, b) => a.IDSemester - b.IDSemester || a.group.localeCompare(b.group, "ru") || a.subject.localeCompare(b.subject, "ru"));
}

// The teacher's pairs a week, semester by semester: a week holds one semester's load.
function pairsAWeek(rows) {
  const bySemester = new Map();
  for (const r of rows) bySemester.set(r.IDSemester, (bySemester.get(r.IDSemester) || 0) + r.perWeek.value);
  const parts = [...bySemester].sort((a, b) => a[0] - b[0]).map(([semester, sum]) => `семестр ${semester}: ${sum}`);
  return `Всего пар в неделю: ${parts.join("; ")}.`;
}

mountCard(document.getElementById("app"), {
  ...kinds.teacher,
  key: "teacher",
  chooserLabel: "Преподаватель",
  recordLabel: teacherName,
  pageLinks: [{ text: "Расписание преподавателя на неделю", href: (t) => `/schedule/?teacher=${t.ID}#saved-weeks` }],
  extra: [
    mountTeacherRooms(),
    mountRecordRules({
      who: "teacher",
      title: "Когда преподаватель может работать",
      limits: ["teacher-max-per-day", "teacher-min-per-day", "teacher-max-days", "teacher-max-windows"],
      nameOf: teacherShortName,
    }),
  ],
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
        { label: "Пар в неделю", value: (r) => figureCell(r.perWeek), className: "num" },
      ],
      summary: pairsAWeek,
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
