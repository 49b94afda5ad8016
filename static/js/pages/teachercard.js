import { loadList, loadLookup } from "/static/js/api.js";
import * as kinds from "/static/js/kinds.js";
import { mountCard } from "/static/js/records/card.js";
import { refLabel } from "/static/js/records/fields.js";
import { link } from "/static/js/records/table.js";
import { groupName, refs, teacherName } from "/static/js/references.js";

async function roomOf(teacher) {
  if (!teacher.IDClassroom) return [];
  const [rooms, buildings] = await Promise.all([
    loadList(refs.classroom.path, "аудитории"),
    loadLookup(refs.building.path, refs.building.label),
  ]);
  if (!rooms) return null;
  return rooms.filter((r) => r.ID === teacher.IDClassroom).map((r) => ({ ...r, building: refLabel(buildings, r.IDBuilding) }));
}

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

mountCard(document.getElementById("app"), {
  ...kinds.teacher,
  key: "teacher",
  chooserLabel: "Преподаватель",
  recordLabel: teacherName,
  related: [
    {
      title: "Аудитория преподавателя",
      emptyText: "Аудитория не назначена.",
      load: roomOf,
      columns: [
        { label: "Аудитория", value: (r) => r.Name },
        { label: "Мест", value: (r) => String(r.Placequantity), className: "num" },
        { label: "Компьютерный класс", value: (r) => (r.Iscomputer ? "да" : "нет") },
        { label: "Здание", value: (r) => r.building },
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
