// Every kind of record the pages show or edit: route, fields and the words used after a save.
// List pages and card pages take their descriptions from here.

import { refs, studyplanRef } from "/static/js/references.js";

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
    ref("IDClassroom", "Аудитория", refs.classroom, { hint: "Своя аудитория преподавателя." }),
  ],
  texts: { created: "Преподаватель добавлен", updated: "Данные преподавателя изменены" },
};

export const group = {
  path: "/api/group/",
  fields: [
    text("Groupnumber", "Номер группы", { required: true, placeholder: "ИС-24" }),
    ref("IDSpecialty", "Специальность", refs.specialty),
    number("Year", "Год набора", { placeholder: "2024" }),
    ref("IDTeacher", "Куратор", refs.teacher),
    number("Studentsquantity", "Количество студентов", { column: "Студентов" }),
  ],
  texts: { created: "Группа добавлена", updated: "Группа изменена" },
  // The group update stores the whole record, unlike the other kinds.
  note:
    "Группа записывается целиком: пустое поле или 0 так и сохранятся. " +
    "Группы, добавленные в базу в обход этих страниц, можно изменить только после перезапуска сервера.",
};

export const specialty = {
  path: "/api/specialty/",
  fields: [
    text("Code", "Код", { required: true, placeholder: "09.02.07" }),
    text("Name", "Наименование", { required: true }),
    number("IDDuration", "Срок обучения (код)", { hint: "Номер записи о сроке обучения." }),
  ],
  texts: { created: "Специальность добавлена", updated: "Специальность изменена" },
};

export const lesson = {
  path: "/api/bellschedule/",
  fields: [
    text("Timestart", "Начало", { required: true, placeholder: "08:30" }),
    text("Timeend", "Окончание", { required: true, placeholder: "09:15" }),
  ],
  texts: { created: "Урок добавлен", updated: "Время урока изменено" },
};

export const classroom = {
  path: "/api/classroom/",
  fields: [
    text("Name", "Аудитория", { required: true, hint: "Номер или название, например 101 или Лаб-1." }),
    number("Placequantity", "Мест"),
    flag("Iscomputer", "Компьютерный класс"),
    ref("IDBuilding", "Здание", refs.building),
  ],
  texts: { created: "Аудитория добавлена", updated: "Аудитория изменена" },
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
    ref("ID_professionalmodule", "Профессиональный модуль", refs.module, { column: "Модуль" }),
    ref("IDStype", "Тип дисциплины", refs.subjecttype, { column: "Тип", hint: "Компьютерный тип требует компьютерного класса." }),
  ],
  texts: { created: "Дисциплина добавлена", updated: "Дисциплина изменена" },
};

export const subjecttype = {
  path: "/api/subjecttype/",
  fields: [text("Name", "Название", { required: true })],
  texts: { created: "Тип дисциплины добавлен", updated: "Тип дисциплины изменён" },
};

export const attestation = {
  path: "/api/attestation/",
  fields: [text("Name", "Название", { required: true }), text("Shortname", "Краткое название")],
  texts: { created: "Форма аттестации добавлена", updated: "Форма аттестации изменена" },
  canCreate: false,
};

export const cycle = {
  path: "/api/cycle/",
  fields: [text("Name", "Наименование", { required: true }), text("Shortname", "Краткое наименование")],
  texts: { created: "Цикл добавлен", updated: "Цикл изменён" },
};

export const module = {
  path: "/api/module/",
  fields: [
    text("Name", "Наименование", { required: true }),
    text("Shortname", "Краткое наименование", { column: "Кратко" }),
    ref("IDCycle", "Цикл", refs.cycle),
  ],
  texts: { created: "Модуль добавлен", updated: "Модуль изменён" },
};

export const studyplan = {
  path: "/api/studyplan/",
  fields: [ref("IDSpecialty", "Специальность", refs.specialty, { required: true })],
  texts: { created: "Учебный план добавлен", updated: "Учебный план изменён" },
};

export const subjectofplan = {
  path: "/api/subjectofplan/",
  fields: [
    ref("IDPlan", "Учебный план", studyplanRef, { required: true }),
    ref("IDSubject", "Дисциплина", refs.subject, { required: true }),
    number("Hoursquantitytotal", "Часов всего"),
  ],
  texts: { created: "Дисциплина добавлена в план", updated: "Дисциплина плана изменена" },
};
