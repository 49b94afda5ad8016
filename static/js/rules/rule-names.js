// The names a rule in words speaks of, as the timetable names them: teachers «Фамилия И.О.»,
// groups by number, rooms and subjects by name.
import { loadLookup } from "/static/js/api.js";
import { classroomName, groupName, refs, teacherShortName } from "/static/js/references.js";

export async function loadRuleNames() {
  const [teacher, group, room, subject] = await Promise.all([
    loadLookup(refs.teacher.path, teacherShortName),
    loadLookup(refs.group.path, groupName),
    loadLookup(refs.classroom.path, classroomName),
    loadLookup(refs.subject.path, (s) => s.Name || s.Shortname || `Дисциплина № ${s.ID}`),
  ]);
  return { teacher, group, room, subject };
}
