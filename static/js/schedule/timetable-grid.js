// Lays a generated week out as tables: one section per day, one table per group, eleven slots.
// A slot where subgroups A and B have the same lesson (subject, teacher and room) is one cell;
// where they differ, the two halves stand side by side.
import { el } from "/static/js/dom.js";

const DAY_NAMES = ["Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье"];
const SLOTS = 11;

function pair(value) {
  return Array.isArray(value) ? [String(value[0] ?? ""), String(value[1] ?? "")] : ["", ""];
}

// One subgroup's view of a row: {subject, teacher, room}.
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
  return a.subject === b.subject && a.teacher === b.teacher && a.room === b.room;
}

function lessonCell(lesson, label) {
  const cell = el("td", isEmpty(lesson) ? "lesson free" : "lesson");
  if (isEmpty(lesson)) return cell;
  if (label) cell.append(el("span", "subgroup-mark", label));
  cell.append(el("span", "subject", lesson.subject));
  const where = el("span", "where");
  if (lesson.teacher) where.append(el("span", "teacher", lesson.teacher));
  if (lesson.room) where.append(el("span", "room", `ауд. ${lesson.room}`));
  cell.append(where);
  return cell;
}

function rowsOf(schedule) {
  const table = Array.isArray(schedule?.Table) ? schedule.Table : [];
  const rows = [];
  for (let slot = 0; slot < SLOTS; slot += 1) rows.push(table[slot] ?? null);
  return rows;
}

function hasLessons(schedule) {
  return rowsOf(schedule).some((row) => !isEmpty(half(row, 0)) || !isEmpty(half(row, 1)));
}

function groupTable(schedule) {
  const rows = rowsOf(schedule);
  const split = rows.some((row) => !sameLesson(half(row, 0), half(row, 1)));

  const table = el("table", split ? "group-timetable split" : "group-timetable");
  table.dataset.group = String(schedule.Group ?? "");
  table.append(el("caption", "", `Группа ${schedule.Group ?? ""}`));

  const head = el("thead");
  const headRow = el("tr");
  headRow.append(el("th", "slot", "Пара"));
  if (split) headRow.append(el("th", "", "Подгруппа А"), el("th", "", "Подгруппа Б"));
  else headRow.append(el("th", "", "Занятие"));
  head.append(headRow);
  table.append(head);

  const body = el("tbody");
  rows.forEach((row, slot) => {
    const tr = el("tr");
    tr.append(el("th", "slot", String(slot + 1)));
    const a = half(row, 0);
    const b = half(row, 1);
    if (sameLesson(a, b)) {
      const cell = lessonCell(a, "");
      if (split) cell.colSpan = 2;
      tr.append(cell);
    } else {
      tr.classList.add("split-row");
      tr.append(lessonCell(a, "А"), lessonCell(b, "Б"));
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

function daySection(day, index) {
  const section = el("section", "day");
  section.dataset.day = String(index);
  section.append(el("h2", "", DAY_NAMES[index] ?? `День ${index + 1}`));
  const schedules = Array.isArray(day) ? day : [];
  if (!schedules.some(hasLessons)) {
    section.classList.add("day-off");
    section.append(el("p", "muted", "Занятий нет."));
    return section;
  }
  const groups = el("div", "day-groups");
  for (const schedule of schedules) groups.append(groupTable(schedule));
  section.append(groups);
  return section;
}

// True when `week` has the shape the generator answers: seven days, each null or a list.
export function isWeek(week) {
  return Array.isArray(week) && week.length === DAY_NAMES.length &&
    week.every((day) => day === null || Array.isArray(day));
}

// The number of distinct groups in the week.
export function groupCount(week) {
  const names = new Set();
  for (const day of week) for (const schedule of day ?? []) names.add(schedule?.Group);
  return names.size;
}

export function renderWeek(container, week) {
  container.replaceChildren(...week.map(daySection));
}
