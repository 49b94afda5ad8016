import { loadLookup } from "/static/js/api.js";
import { studyPeriods, words } from "/static/js/glossary.js";
import { countText, WEEKS } from "/static/js/numerals.js";

// How a record of each kind is named when another record refers to it; pages share these so a
// teacher or a room reads the same everywhere.

export function teacherName(t) {
  return [t.Surname, t.Name, t.Patronymic].filter(Boolean).join(" ") || `Преподаватель № ${t.ID}`;
}

// "Фамилия И.О.", as the timetable names a teacher. Initials are whole characters, never halves.
export function teacherShortName(t) {
  const initials = [t.Name, t.Patronymic].map((part) => Array.from(String(part ?? "").trim())[0]).filter(Boolean);
  const surname = String(t.Surname ?? "").trim();
  if (!surname) return teacherName(t);
  return initials.length ? `${surname} ${initials.map((c) => `${c}.`).join("")}` : surname;
}

export function semesterName(s) {
  return `Семестр ${s.ID}`;
}

// "1 неделя", "3 недели", "17 недель".
export function weeksText(n) {
  return countText(n, WEEKS);
}

export function specialtyName(s) {
  return [s.Code, s.Name].filter(Boolean).join(" ") || `Специальность № ${s.ID}`;
}

export function classroomName(c) {
  return c.Name || `Аудитория № ${c.ID}`;
}

export function groupName(g) {
  return g.Groupnumber || `Группа № ${g.ID}`;
}

export function namedWithShort(r) {
  if (r.Name && r.Shortname && r.Shortname !== r.Name) return `${r.Name} (${r.Shortname})`;
  return r.Name || r.Shortname || `№ ${r.ID}`;
}

export function lessonTime(l) {
  return l.Timestart || l.Timeend ? `${l.Timestart}–${l.Timeend}` : `${words.lesson} № ${l.ID}`;
}

// Reference descriptions for fields of type "ref": where the records come from and their label.
export const refs = {
  teacher: { path: "/api/teacher/", label: teacherName, archive: "teacher" },
  specialty: { path: "/api/specialty/", label: specialtyName, archive: "specialty" },
  classroom: { path: "/api/classroom/", label: classroomName, archive: "classroom" },
  building: { path: "/api/building/", label: (b) => b.Address || `Здание № ${b.ID}` },
  group: { path: "/api/group/", label: groupName, archive: "group" },
  subject: { path: "/api/subject/", label: namedWithShort, archive: "subject" },
  subjecttype: { path: "/api/subjecttype/", label: (t) => t.Name || `Тип № ${t.ID}`, archive: "subjecttype" },
  module: { path: "/api/module/", label: namedWithShort, archive: "module" },
  cycle: { path: "/api/cycle/", label: namedWithShort, archive: "cycle" },
  lesson: { path: "/api/bellschedule/", label: (l) => `${l.ID}: ${lessonTime(l)}`, archive: "bellschedule" },
};

// The study periods are a short list of their own, not a table of the API.
export const studyPeriodRef = {
  path: "study-periods",
  label: (p) => p,
  async load() {
    return new Map(studyPeriods);
  },
};

// A plan is named by its specialty, so its lookup loads the specialties first.
export const studyplanRef = {
  path: "/api/studyplan/",
  archive: "studyplan",
  label: (p) => `План № ${p.ID}`,
  async load() {
    const specialties = await loadLookup(refs.specialty.path, refs.specialty.label);
    return loadLookup("/api/studyplan/", (p) => {
      const specialty = specialties.get(p.IDSpecialty);
      return specialty ? `План № ${p.ID} — ${specialty}` : `План № ${p.ID}`;
    });
  },
};
