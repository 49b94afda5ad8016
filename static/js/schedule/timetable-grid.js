// Lays a generated week out as tables: one section per day, one table per group, eleven slots.
// A week comes in one of two forms: the generator's "week" (two halves per row, as the sample-file
// route answers it) or the generation's "lessons" (the saved week's lesson form, by ids, which can
// also say a brigade's lesson and a lesson of several pairs). Both become the same rows here: a
// slot where subgroups A and B have the same lesson (subject, teacher and room) is one cell; where
// they differ, the two halves stand side by side; the lessons of a division's parts share one
// cell, each labelled by its part; a lesson of several pairs stands in each of its pairs.
import { el } from "/static/js/dom.js";
import { nameIn } from "/static/js/schedule/week-names.js";
import { pairsText } from "/static/js/rules/rule-kinds.js";

const DAY_NAMES = ["Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье"];
const SLOTS = 11;
const EMPTY = { subject: "", teacher: "", room: "" };

function pair(value) {
  return Array.isArray(value) ? [String(value[0] ?? ""), String(value[1] ?? "")] : ["", ""];
}

// One subgroup's view of a row of the "week" form: {subject, teacher, room}.
function half(row, index) {
  return {
    subject: pair(row?.Subject)[index],
    teacher: pair(row?.Teacher)[index],
    room: pair(row?.Cabinet)[index],
  };
}

function isEmpty(lesson) {
  return !lesson.subject && !lesson.teacher && !lesson.room;
}

function sameLesson(a, b) {
  return a.subject === b.subject && a.teacher === b.teacher && a.room === b.room && !a.run && !b.run;
}

// A slot of a group's table: {whole} one lesson (or none) for everyone, {halves: [a, b]}, or
// {parts: [lessons]} of a division's parts, each with its `label`.
function slotOfHalves(a, b) {
  return sameLesson(a, b) ? { whole: a } : { halves: [a, b] };
}

function lessonBody(cell, lesson, label) {
  if (label) cell.append(el("span", "subgroup-mark", label));
  cell.append(el("span", "subject", lesson.subject));
  const where = el("span", "where");
  if (lesson.teacher) where.append(el("span", "teacher", lesson.teacher));
  if (lesson.room) where.append(el("span", "room", `ауд. ${lesson.room}`));
  cell.append(where);
  if (lesson.run) cell.append(el("span", "run-mark", lesson.run));
}

function lessonCell(lesson, label) {
  const cell = el("td", isEmpty(lesson) ? "lesson free" : "lesson");
  if (!isEmpty(lesson)) lessonBody(cell, lesson, label);
  return cell;
}

function partsCell(lessons) {
  const cell = el("td", "lesson parts");
  for (const lesson of lessons) {
    const block = el("div", "part-lesson");
    lessonBody(block, lesson, lesson.label);
    cell.append(block);
  }
  return cell;
}

function hasLessons(slots) {
  return slots.some((s) => s.parts || (s.whole && !isEmpty(s.whole)) || (s.halves && s.halves.some((h) => !isEmpty(h))));
}

// One group's day: {group, slots} with a slot per pair.
function groupTable({ group, slots }) {
  const split = slots.some((s) => s.halves);

  const table = el("table", split ? "group-timetable split" : "group-timetable");
  table.dataset.group = group;
  table.append(el("caption", "", `Группа ${group}`));

  const head = el("thead");
  const headRow = el("tr");
  headRow.append(el("th", "slot", "Пара"));
  if (split) headRow.append(el("th", "", "Подгруппа А"), el("th", "", "Подгруппа Б"));
  else headRow.append(el("th", "", "Занятие"));
  head.append(headRow);
  table.append(head);

  const body = el("tbody");
  slots.forEach((slot, index) => {
    const tr = el("tr");
    tr.append(el("th", "slot", String(index + 1)));
    if (slot.halves) {
      tr.classList.add("split-row");
      tr.append(lessonCell(slot.halves[0], "А"), lessonCell(slot.halves[1], "Б"));
    } else {
      const cell = slot.parts ? partsCell(slot.parts) : lessonCell(slot.whole, "");
      if (split) cell.colSpan = 2;
      tr.append(cell);
    }
    body.append(tr);
  });
  table.append(body);

  const wrap = el("div", "table-wrap group-block");
  // A phone scrolls the table sideways: the keyboard must be able to as well.
  wrap.tabIndex = 0;
  wrap.setAttribute("role", "region");
  wrap.setAttribute("aria-label", "Расписание группы");
  wrap.append(table);
  return wrap;
}

// days: seven lists of {group, slots}, Monday first.
function daySection(groups, index) {
  const section = el("section", "day");
  section.dataset.day = String(index);
  section.append(el("h2", "", DAY_NAMES[index] ?? `День ${index + 1}`));
  if (!groups.some((g) => hasLessons(g.slots))) {
    section.classList.add("day-off");
    section.append(el("p", "muted", "Занятий нет."));
    return section;
  }
  const list = el("div", "day-groups");
  for (const group of groups) list.append(groupTable(group));
  section.append(list);
  return section;
}

function daysOfWeek(week) {
  return week.map((day) =>
    (Array.isArray(day) ? day : []).map((schedule) => {
      const table = Array.isArray(schedule?.Table) ? schedule.Table : [];
      const slots = [];
      for (let s = 0; s < SLOTS; s += 1) slots.push(slotOfHalves(half(table[s], 0), half(table[s], 1)));
      return { group: String(schedule?.Group ?? ""), slots };
    }));
}

// A lesson of the lesson form as a cell shows it; one of several pairs says which they are.
function viewOf(lesson, names) {
  const length = Number(lesson.Length) > 1 ? Number(lesson.Length) : 1;
  const slots = Array.from({ length }, (_, i) => lesson.Slot + i);
  return {
    subject: nameIn(names, "subject", lesson.IDSubject),
    teacher: nameIn(names, "teacher", lesson.IDTeacher),
    room: nameIn(names, "room", lesson.IDClassroom),
    label: lesson.Subgroup && lesson.Subgroup !== "A" && lesson.Subgroup !== "B" ? lesson.Subgroup : "",
    run: length > 1 ? pairsText(slots) : "",
  };
}

function slotOfLessons(covering, names) {
  const whole = covering.find((l) => !l.Subgroup);
  if (whole) return { whole: viewOf(whole, names) };
  const a = covering.find((l) => l.Subgroup === "A");
  const b = covering.find((l) => l.Subgroup === "B");
  const others = covering.filter((l) => l.Subgroup !== "A" && l.Subgroup !== "B");
  if (others.length) {
    // Halves beside a division's parts cannot meet; should a week hold both, all are listed.
    const listed = [...(a ? [a] : []), ...(b ? [b] : []), ...others].map((l) => {
      const view = viewOf(l, names);
      return { ...view, label: view.label || (l.Subgroup === "A" ? "А" : "Б") };
    });
    return { parts: listed.sort((x, y) => x.label.localeCompare(y.label, "ru", { numeric: true })) };
  }
  if (a || b) return slotOfHalves(a ? viewOf(a, names) : EMPTY, b ? viewOf(b, names) : EMPTY);
  return { whole: EMPTY };
}

function daysOfLessons(lessons, names) {
  const groupIds = [...new Set(lessons.map((l) => l.IDGroup))]
    .map((id) => ({ id, name: nameIn(names, "group", id) }))
    .sort((x, y) => x.name.localeCompare(y.name, "ru", { numeric: true }));
  return DAY_NAMES.map((_, d) =>
    groupIds.map(({ id, name }) => {
      const ofDay = lessons.filter((l) => l.IDGroup === id && l.Day === d + 1);
      const slots = [];
      for (let s = 0; s < SLOTS; s += 1) {
        const covering = ofDay.filter((l) => l.Slot <= s && s < l.Slot + Math.max(1, Number(l.Length) || 1));
        slots.push(slotOfLessons(covering, names));
      }
      return { group: name, slots };
    }));
}

// True when `week` has the shape the generator answers: seven days, each null or a list.
export function isWeek(week) {
  return Array.isArray(week) && week.length === DAY_NAMES.length &&
    week.every((day) => day === null || Array.isArray(day));
}

// True for the generation's "lessons": a list of lessons by ids with their day and pair.
export function isLessonList(lessons) {
  return Array.isArray(lessons) && lessons.every((l) => l !== null && typeof l === "object" &&
    Number.isInteger(l.Day) && Number.isInteger(l.Slot) && Number.isInteger(l.IDGroup) && typeof (l.Subgroup ?? "") === "string");
}

// The number of distinct groups in the week.
export function groupCount(week) {
  const names = new Set();
  for (const day of week) for (const schedule of day ?? []) names.add(schedule?.Group);
  return names.size;
}

export function lessonGroupCount(lessons) {
  return new Set(lessons.map((l) => l.IDGroup)).size;
}

export function renderWeek(container, week) {
  container.replaceChildren(...daysOfWeek(week).map(daySection));
}

// names: {group, teacher, room, subject} Maps id → name (week-names.js).
export function renderLessons(container, lessons, names) {
  container.replaceChildren(...daysOfLessons(lessons, names).map(daySection));
}
