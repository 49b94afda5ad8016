// Printing a saved week as wall sheets: one A4 landscape page per group, teacher or room, pairs
// down and the six days across, for a notice board or a teacher's desk. The sheets are built in a
// container of their own that only print shows, and are removed once the print dialog is done.
import { api, loadList, showFailure, showMessage } from "/static/js/api.js";
import { russianDate } from "/static/js/schedule/week-save.js";
import { el } from "/static/js/dom.js";
import { countText, SHEETS } from "/static/js/numerals.js";
import { dayNames as DAY_NAMES } from "/static/js/glossary.js";

// What a sheet is of, the lesson's field naming it, and the two a cell names beside the subject.
const KINDS = {
  group: { field: "IDGroup", word: "Группа", others: ["teacher", "room"] },
  teacher: { field: "IDTeacher", word: "Преподаватель", others: ["group", "room"] },
  room: { field: "IDClassroom", word: "Аудитория", others: ["group", "teacher"] },
};
const FIELDS = { group: "IDGroup", teacher: "IDTeacher", room: "IDClassroom", subject: "IDSubject" };
const FALLBACK = { group: "Группа", teacher: "Преподаватель", room: "Аудитория", subject: "Дисциплина" };
const SUBGROUP_MARKS = { A: "подгр. А", B: "подгр. Б" };

// Views fetched at once: enough to hide the latency, few enough not to crowd the server when a
// clerk prints every room of the college.
const PARALLEL = 4;

// From the roomiest to the tightest; the first that keeps every line of a sheet on its page is
// used. Even the tightest keeps lesson text at 11pt, which reads at arm's length.
const DENSITIES = ["roomy", "normal", "compact", "tight"];

// The page box of week-print.css (A4 landscape, 10 mm margins) in CSS pixels, less a little for
// the difference between laying out on screen and on paper.
const MM = 96 / 25.4;
const PAGE_HEIGHT_PX = (210 - 20) * MM * 0.96;

const CONTAINER_ID = "print-sheets";
const PRINTING_CLASS = "printing-sheets";

let busy = false;
// Undoes the printing state of the last print; set while its sheets are in the page.
let cleanup = null;

// "1 лист", "3 листа", "12 листов".
function sheetsText(n) {
  return countText(n, SHEETS);
}

function nameOf(names, kind, id) {
  return names?.[kind]?.get(id) ?? `${FALLBACK[kind]} № ${id}`;
}

// "YYYY-MM-DD" of the day `offset` days after the ISO date, or "" when it is no date.
function dayAfter(iso, offset) {
  const found = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(iso ?? ""));
  if (!found) return "";
  const date = new Date(Date.UTC(Number(found[1]), Number(found[2]) - 1, Number(found[3]) + offset));
  return date.toISOString().slice(0, 10);
}

// Runs `task` over `items` with at most `limit` at a time; the results in the items' order.
async function inBatches(items, limit, task) {
  const results = new Array(items.length);
  let next = 0;
  async function worker() {
    while (next < items.length) {
      const index = next++;
      results[index] = await task(items[index]);
    }
  }
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, worker));
  return results;
}

// slot → "08:30–10:00": the bell schedule by id (slot s is its (s+1)-th bell), and, where it
// is missing, the times the lessons themselves carry.
function bellTimes(bells, views) {
  const times = new Map();
  [...(bells ?? [])].sort((a, b) => a.ID - b.ID).forEach((bell, slot) => {
    if (bell?.Timestart || bell?.Timeend) times.set(slot, `${bell.Timestart}–${bell.Timeend}`);
  });
  for (const lesson of views.flat()) {
    if (!times.has(lesson.Slot) && (lesson.Timestart || lesson.Timeend)) {
      times.set(lesson.Slot, `${lesson.Timestart}–${lesson.Timeend}`);
    }
  }
  return times;
}

function lessonBlock(lesson, kind, names) {
  const block = el("div", "sheet-lesson");
  block.dataset.lesson = String(lesson.ID);
  const subject = el("span", "sheet-subject", nameOf(names, "subject", lesson.IDSubject));
  block.append(subject);
  const mark = SUBGROUP_MARKS[lesson.Subgroup];
  if (mark) block.append(el("span", "sheet-subgroup", mark));
  for (const other of KINDS[kind].others) {
    block.append(el("span", `sheet-other sheet-${other}`, nameOf(names, other, lesson[FIELDS[other]])));
  }
  return block;
}

function gridTable(lessons, kind, names, monday, times) {
  const table = el("table", "sheet-grid");
  const columns = el("colgroup");
  columns.append(el("col", "sheet-col-pair"), ...DAY_NAMES.map(() => el("col", "sheet-col-day")));

  const head = el("tr");
  head.append(el("th", "sheet-pair-head", "Пара"));
  DAY_NAMES.forEach((name, d) => {
    const th = el("th", "sheet-day-head");
    th.scope = "col";
    th.dataset.day = String(d + 1);
    th.append(el("span", "sheet-day-name", name));
    const date = dayAfter(monday, d);
    if (date) th.append(el("span", "sheet-day-date", russianDate(date)));
    head.append(th);
  });
  const thead = el("thead");
  thead.append(head);

  // Every pair from the first of the day to the last this one has in the week, so that the row
  // numbers read as the bell board does and a late start shows as empty rows above.
  const last = Math.max(...lessons.map((l) => l.Slot));
  const body = el("tbody");
  for (let slot = 0; slot <= last; slot++) {
    const row = el("tr");
    row.dataset.slot = String(slot);
    const pair = el("th", "sheet-pair");
    pair.scope = "row";
    pair.append(el("span", "sheet-pair-number", String(slot + 1)));
    if (times.has(slot)) pair.append(el("span", "sheet-pair-time", times.get(slot)));
    row.append(pair);
    for (let day = 1; day <= 6; day++) {
      const cell = el("td", "sheet-cell");
      const here = lessons
        .filter((l) => l.Day === day && l.Slot === slot)
        .sort((a, b) => a.Subgroup.localeCompare(b.Subgroup) || a.IDGroup - b.IDGroup || a.ID - b.ID);
      cell.append(...here.map((l) => lessonBlock(l, kind, names)));
      if (here.length > 1) cell.classList.add("sheet-cell-shared");
      row.append(cell);
    }
    body.append(row);
  }
  table.append(columns, thead, body);
  return table;
}

function sheet(week, kind, id, lessons, names, times) {
  const section = el("section", "print-sheet");
  section.dataset.kind = kind;
  section.dataset.id = String(id);
  const header = el("header", "sheet-head");
  header.append(el("h2", "sheet-whom", `${KINDS[kind].word} ${nameOf(names, kind, id)}`));
  const from = russianDate(week.Monday);
  const to = russianDate(dayAfter(week.Monday, 5));
  header.append(el("p", "sheet-week", `${week.Title} · с ${from} по ${to}`));
  section.append(header, lessons.length
    ? gridTable(lessons, kind, names, week.Monday, times)
    : el("p", "sheet-empty", "Занятий на этой неделе нет."));
  return section;
}

// Gives every sheet the roomiest density that still fits a page. The container is laid out at
// the page's width while it waits off screen, so the heights measured here are those of paper.
function fitSheets(container) {
  container.classList.add("measuring");
  for (const node of container.querySelectorAll(".print-sheet")) {
    for (const density of DENSITIES) {
      node.dataset.density = density;
      if (node.getBoundingClientRect().height <= PAGE_HEIGHT_PX) break;
    }
  }
  container.classList.remove("measuring");
}

function endPrinting() {
  if (cleanup) cleanup();
}

// The sheets stay until the browser says printing is over. Should an afterprint never come, the
// clerk's next click or key press in the page clears them, since the dialog is gone by then.
function startPrinting(container) {
  endPrinting();
  const root = document.documentElement;
  const events = ["pointerdown", "keydown"];
  const done = () => {
    window.removeEventListener("afterprint", done);
    for (const type of events) document.removeEventListener(type, done, true);
    root.classList.remove(PRINTING_CLASS);
    container.remove();
    cleanup = null;
  };
  cleanup = done;
  root.classList.add(PRINTING_CLASS);
  window.addEventListener("afterprint", done);
  window.print();
  if (cleanup === done) for (const type of events) document.addEventListener(type, done, true);
}

// Prints the saved week `weekId` for each of `ids` of `kind` ("group", "teacher", "room"), one
// sheet each in the order given. `names` holds id → name Maps per kind and for "subject".
export async function printSavedWeek({ weekId, kind, ids, names }) {
  if (busy || !KINDS[kind]) return false;
  if (!weekId || !ids?.length) {
    showMessage("Печатать нечего: в этой неделе занятий нет.", "info");
    return false;
  }
  busy = true;
  try {
    showMessage(`Готовится печать… (${sheetsText(ids.length)})`, "info");
    const [weekResult, bells] = await Promise.all([api("GET", `/api/weeks/${weekId}`), loadList("/api/bellschedule/", "звонки")]);
    if (!weekResult.ok || typeof weekResult.data?.Title !== "string") {
      showFailure(weekResult.ok ? { ...weekResult, text: "ответ сервера — не неделя" } : weekResult, "Не удалось подготовить печать");
      return false;
    }
    const views = await inBatches(ids, PARALLEL, (id) => api("GET", `/api/weeks/${weekId}/${kind}/${id}`));
    const failed = views.find((r) => !r.ok || !Array.isArray(r.data?.Lessons));
    if (failed) {
      showFailure(failed.ok ? { ...failed, text: "ответ сервера — не расписание" } : failed, "Не удалось подготовить печать");
      return false;
    }
    const lessons = views.map((r) => r.data.Lessons);
    const times = bellTimes(bells, lessons);

    document.getElementById(CONTAINER_ID)?.remove();
    const container = el("div");
    container.id = CONTAINER_ID;
    container.append(...ids.map((id, i) => sheet(weekResult.data, kind, id, lessons[i], names, times)));
    (document.querySelector("main") || document.body).append(container);
    fitSheets(container);
    showMessage(`Печать недели «${weekResult.data.Title}»: ${sheetsText(ids.length)}.`, "ok");
    startPrinting(container);
    return true;
  } finally {
    busy = false;
  }
}
