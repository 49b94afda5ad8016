// The names a week's lessons are shown by, as the timetable gives them: groups by number, teachers
// «Фамилия И.О.», rooms by name, subjects by their short name. Read once per page; a failed read
// leaves bare numbers («Группа № 7»).
import { loadLookup } from "/static/js/api.js";
import { classroomName, groupName, teacherShortName } from "/static/js/references.js";

let reading = null;

// Resolves to {group, teacher, room, subject}: Maps id → name.
export function loadWeekNames() {
  if (!reading) {
    reading = Promise.all([
      loadLookup("/api/group/", groupName),
      loadLookup("/api/teacher/", teacherShortName),
      loadLookup("/api/classroom/", classroomName),
      loadLookup("/api/subject/", (s) => s.Shortname || s.Name || `Дисциплина № ${s.ID}`),
    ]).then(([group, teacher, room, subject]) => ({ group, teacher, room, subject }));
  }
  return reading;
}

export function nameIn(names, kind, id) {
  const fallback = { group: "Группа", teacher: "Преподаватель", room: "Аудитория", subject: "Дисциплина" }[kind];
  return names?.[kind]?.get(id) ?? `${fallback} № ${id}`;
}
