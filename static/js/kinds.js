// Every kind of record the pages show or edit: route, fields, bounds, and the words used after a
// save (from the glossary). List pages and card pages take their descriptions from here.
//
// `archive` is the kind's name in /api/archive/. Every kind but the group is updated by writing
// only the fields that carry a value, so its forms refuse to empty a field on an edit; the group
// is written whole (`wholeUpdate`).

import { saved, words } from "/static/js/glossary.js";
import { bellProblem } from "/static/js/records/checks.js";
import { refs, studyPeriodRef, studyplanRef } from "/static/js/references.js";

const text = (key, label, more = {}) => ({ key, label, type: "text", ...more });
const number = (key, label, more = {}) => ({ key, label, type: "number", ...more });
const ref = (key, label, target, more = {}) => ({ key, label, type: "ref", ref: target, ...more });
const flag = (key, label, more = {}) => ({ key, label, type: "bool", ...more });

export const teacher = {
  path: "/api/teacher/",
  fields: [
    text("Surname", "Фамилия", { required: true }),
    text("Name", "Имя", { required: true }),
    text("Patronymic", "Отчество"),
    ref("IDClassroom", words.classroom, refs.classroom, { hint: "Своя аудитория преподавателя." }),
  ],
  texts: saved.teacher,
  archive: "teacher",
};

export const group = {
  path: "/api/group/",
  fields: [
    text("Groupnumber", "Номер группы", { required: true, placeholder: "ИС-24" }),
    ref("IDSpecialty", "Специальность", refs.specialty),
    number("Year", "Год набора", { placeholder: "2024", min: 1990, max: 2100 }),
    ref("IDTeacher", "Куратор", refs.teacher),
    number("Studentsquantity", "Количество студентов", { column: "Студентов", min: 1, max: 60 }),
  ],
  texts: saved.group,
  archive: "group",
  wholeUpdate: true,
  note: "Группа записывается целиком: пустое поле или 0 так и сохранятся.",
};

export const specialty = {
  path: "/api/specialty/",
  fields: [
    text("Code", "Код", { required: true, placeholder: "09.02.07" }),
    text("Name", "Наименование", { required: true }),
    ref("IDDuration", words.studyPeriod, studyPeriodRef),
  ],
  texts: saved.specialty,
  archive: "specialty",
};

export const lesson = {
  path: "/api/bellschedule/",
  fields: [
    text("Timestart", "Начало", { required: true, placeholder: "08:30", format: "time" }),
    text("Timeend", "Окончание", { required: true, placeholder: "10:00", format: "time" }),
  ],
  texts: saved.lesson,
  archive: "bellschedule",
  check: bellProblem,
};

export const classroom = {
  path: "/api/classroom/",
  fields: [
    text("Name", words.classroom, { required: true, hint: "Номер или название, например 101 или Лаб-1." }),
    number("Placequantity", "Мест", { min: 1, max: 500 }),
    flag("Iscomputer", "Компьютерный класс"),
    ref("IDBuilding", words.building, refs.building),
  ],
  texts: saved.classroom,
  archive: "classroom",
};

export const building = {
  path: "/api/building/",
  fields: [text("Address", "Адрес")],
};

export const subject = {
  path: "/api/subject/",
  fields: [
    text("Name", "Наименование", { required: true }),
    text("Shortname", "Краткое наименование", { column: "Кратко", hint: "Так дисциплина называется в расписании." }),
    ref("ID_professionalmodule", words.module, refs.module),
    ref("IDStype", words.subjecttype, refs.subjecttype, { column: "Тип", hint: "Компьютерный тип требует компьютерного класса." }),
  ],
  texts: saved.subject,
  archive: "subject",
};

export const subjecttype = {
  path: "/api/subjecttype/",
  fields: [text("Name", "Название", { required: true })],
  texts: saved.subjecttype,
  archive: "subjecttype",
};

export const attestation = {
  path: "/api/attestation/",
  fields: [text("Name", "Название", { required: true }), text("Shortname", "Краткое название")],
  texts: saved.attestation,
  archive: "attestation",
  canCreate: false,
};

export const cycle = {
  path: "/api/cycle/",
  fields: [text("Name", "Наименование", { required: true }), text("Shortname", "Краткое наименование")],
  texts: saved.cycle,
  archive: "cycle",
};

export const module = {
  path: "/api/module/",
  fields: [
    text("Name", "Наименование", { required: true }),
    text("Shortname", "Краткое наименование", { column: "Кратко" }),
    ref("IDCycle", words.cycle, refs.cycle),
  ],
  texts: saved.module,
  archive: "module",
};

export const studyplan = {
  path: "/api/studyplan/",
  fields: [ref("IDSpecialty", words.specialty, refs.specialty, { required: true })],
  texts: saved.studyplan,
  archive: "studyplan",
};

export const subjectofplan = {
  path: "/api/subjectofplan/",
  fields: [
    ref("IDPlan", "Учебный план", studyplanRef, { required: true }),
    ref("IDSubject", words.subject, refs.subject, { required: true }),
    number("Hoursquantitytotal", "Часов всего", { max: 2000 }),
  ],
  texts: saved.subjectofplan,
  archive: "subjectofplan",
};
