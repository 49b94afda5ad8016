// The saved weeks: a picker of them, and for the picked one the week of a group, a teacher or a
// room as the server lays it out (/api/weeks/<id>/<kind>/<id>), one table per day with the bell
// times; a logged-in clerk can copy the picked week as a new draft, edit its lessons and publish
// it (week-edit.js), and everyone sees its history (week-history.js) and how it keeps the college's
// rules (week-check.js). The address may name what to
// show: ?week=<id>|current, ?group=<id>, ?teacher=<id> or ?room=<id>, ?day=1…6.
import { api, getToken, loadList, showFailure, showMessage } from "/static/js/api.js";
import { download } from "/static/js/schedule/download.js";
import { loadWeekNames, nameIn } from "/static/js/schedule/week-names.js";
import { canEdit, lessonActions, offerEditing, startWeekEditing } from "/static/js/schedule/week-edit.js";
import { showCheck } from "/static/js/schedule/week-check.js";
import { showHistory } from "/static/js/schedule/week-history.js";
import { printSavedWeek } from "/static/js/schedule/week-print.js";
import { russianDate } from "/static/js/schedule/week-save.js";
import { el } from "/static/js/dom.js";
import { dayNames as DAY_NAMES } from "/static/js/glossary.js";

// What each view is of, the lesson's field naming it, and the columns the other two fill.
const KINDS = {
  group: { field: "IDGroup", word: "Группа", others: ["teacher", "room"] },
  teacher: { field: "IDTeacher", word: "Преподаватель", others: ["group", "room"] },
  room: { field: "IDClassroom", word: "Аудитория", others: ["group", "teacher"] },
};

const SUBGROUPS = { A: "А", B: "Б", "": "вся группа" };

const parts = {
  picker: document.getElementById("saved-week"),
  kind: document.getElementById("saved-kind"),
  whomLabel: document.getElementById("saved-whom-label"),
  whom: document.getElementById("saved-whom"),
  day: document.getElementById("saved-day"),
  copy: document.getElementById("saved-copy"),
  xlsx: document.getElementById("saved-xlsx"),
  printOne: document.getElementById("saved-print-one"),
  printAll: document.getElementById("saved-print-all"),
  view: document.getElementById("saved-view"),
};

// id → name per kind, and subjects; loaded once, a failed load leaves bare numbers.
let names = null;
// The picked week with all its lessons, to offer only who has lessons in it.
let pickedWeek = null;
// Replies that come back after a newer choice was made are dropped.
let generation = 0;
// What the address asked for, used once when the weeks are first loaded: {week, kind, whom, day}.
let wanted = null;
// The lesson to bring into view and mark after the next render (after an edit).
let marked = null;

async function loadNames() {
  names = await loadWeekNames();
  return names;
}

export function nameOf(kind, id) {
  return nameIn(names, kind, id);
}

export function weekLabel(week) {
  const state = week.Published ? "опубликована" : "черновик";
  return `${week.Title} — с ${russianDate(week.Monday)} — ${state}`;
}

function kind() {
  return parts.kind.querySelector("input:checked")?.value || "group";
}

function clearView(text) {
  parts.view.replaceChildren(...(text ? [el("p", "muted", text)] : []));
  delete parts.view.dataset.shown;
}

// The saved weeks into the picker; `select` is the ID to pick (else the one picked stays, and at
// first the published week, or the newest).
export async function reloadWeeks(select) {
  const weeks = await loadList("/api/weeks/", "сохранённые недели");
  if (!weeks) return;
  const published = weeks.find((w) => w.Published);
  let keep = select !== undefined ? String(select) : parts.picker.value || String(published?.ID ?? "");
  if (wanted?.week) keep = wanted.week === "current" ? String(published?.ID ?? "") : wanted.week;
  parts.picker.replaceChildren(...[...weeks].reverse().map((w) => new Option(weekLabel(w), String(w.ID))));
  if (weeks.length === 0) {
    parts.picker.replaceChildren(new Option("Сохранённых недель нет", ""));
    parts.copy.disabled = parts.xlsx.disabled = true;
    parts.printOne.disabled = parts.printAll.disabled = true;
    pickedWeek = null;
    offerEditing(null);
    showHistory(null);
    showCheck(null);
    fillWhom();
    clearView("");
    return;
  }
  if (keep && weeks.some((w) => String(w.ID) === keep)) parts.picker.value = keep;
  else if (wanted?.week) showMessage(wanted.week === "current" ? "Ни одна неделя не опубликована; показана последняя сохранённая." : `Недели № ${wanted.week} нет; показана последняя сохранённая.`, "info");
  if (wanted?.kind) {
    const radio = parts.kind.querySelector(`input[value="${wanted.kind}"]`);
    if (radio) radio.checked = true;
  }
  if (wanted?.day) parts.day.value = wanted.day;
  await pickWeek();
  wanted = null;
}

async function pickWeek() {
  const id = parts.picker.value;
  parts.copy.disabled = parts.xlsx.disabled = !id;
  parts.printOne.disabled = parts.printAll.disabled = !id;
  pickedWeek = null;
  offerEditing(null);
  if (!id) return;
  await readWeek(id);
}

// Reads the picked week again (after an edit, or when it was changed meanwhile) with its view and
// history; `lesson` is brought into view and marked.
async function readWeek(id, lesson = null) {
  const mine = ++generation;
  const [result] = await Promise.all([api("GET", `/api/weeks/${id}`), loadNames()]);
  if (mine !== generation) return;
  if (!result.ok || !Array.isArray(result.data?.Lessons)) {
    showFailure(result.ok ? { ...result, text: "ответ сервера — не неделя" } : result, "Не удалось загрузить неделю");
    clearView("");
    return;
  }
  pickedWeek = result.data;
  offerEditing(pickedWeek);
  marked = lesson;
  fillWhom(lesson);
  await Promise.all([showView(), showHistory(pickedWeek.ID), showCheck(pickedWeek.ID)]);
}

// Whoever of the chosen kind has lessons in the picked week, by name; the choice stays if it can
// (after an edit: the edited lesson's), and one the address asked for is offered even without lessons.
function fillWhom(lesson = null) {
  const { field, word } = KINDS[kind()];
  parts.whomLabel.textContent = word;
  const had = wanted?.whom ?? (lesson ? String(lesson[field]) : parts.whom.value);
  const ids = [...new Set((pickedWeek?.Lessons ?? []).map((l) => l[field]))];
  if (wanted?.whom && pickedWeek && !ids.some((id) => String(id) === wanted.whom)) ids.push(Number(wanted.whom));
  const options = ids
    .map((id) => ({ id, label: nameOf(kind(), id) }))
    .sort((a, b) => a.label.localeCompare(b.label, "ru"))
    .map(({ id, label }) => new Option(label, String(id)));
  parts.whom.replaceChildren(...(options.length ? options : [new Option("Занятий нет", "")]));
  if (ids.some((id) => String(id) === had)) parts.whom.value = had;
}

function lessonRow(lesson, viewKind) {
  const tr = el("tr");
  tr.dataset.lesson = String(lesson.ID);
  tr.append(el("td", "num", String(lesson.Slot + 1)));
  tr.append(el("td", "", lesson.Timestart || lesson.Timeend ? `${lesson.Timestart}–${lesson.Timeend}` : "—"));
  tr.append(el("td", "", nameOf("subject", lesson.IDSubject)));
  for (const other of KINDS[viewKind].others) tr.append(el("td", "", nameOf(other, lesson[KINDS[other].field])));
  tr.append(el("td", "", SUBGROUPS[lesson.Subgroup] ?? lesson.Subgroup));
  if (canEdit()) tr.append(lessonActions(lesson));
  return tr;
}

function dayTable(lessons, viewKind) {
  const table = el("table", "saved-day-table");
  const head = el("tr");
  head.append(el("th", "num", "Пара"), el("th", "", "Время"), el("th", "", "Дисциплина"));
  for (const other of KINDS[viewKind].others) head.append(el("th", "", KINDS[other].word));
  head.append(el("th", "", "Подгруппа"));
  if (canEdit()) head.append(el("th", "actions", "Правка"));
  const thead = el("thead");
  thead.append(head);
  const body = el("tbody");
  body.append(...lessons.map((l) => lessonRow(l, viewKind)));
  table.append(thead, body);
  const wrap = el("div", "table-wrap");
  // A phone scrolls the table sideways: the keyboard must be able to as well.
  wrap.tabIndex = 0;
  wrap.setAttribute("role", "region");
  wrap.setAttribute("aria-label", "Занятия");
  wrap.append(table);
  return wrap;
}

function renderView(lessons, viewKind, whomId) {
  const days = parts.day.value ? [Number(parts.day.value)] : [1, 2, 3, 4, 5, 6];
  const sections = days.map((day) => {
    const section = el("section", "saved-day");
    section.dataset.day = String(day);
    section.append(el("h3", "", DAY_NAMES[day - 1]));
    const ofDay = lessons
      .filter((l) => l.Day === day)
      .sort((a, b) => a.Slot - b.Slot || a.IDGroup - b.IDGroup || a.Subgroup.localeCompare(b.Subgroup));
    section.append(ofDay.length ? dayTable(ofDay, viewKind) : el("p", "muted", "Занятий нет."));
    return section;
  });
  parts.view.replaceChildren(...sections);
  parts.view.dataset.shown = `${viewKind}/${whomId}/${parts.day.value || "all"}`;
  const row = marked && parts.view.querySelector(`tr[data-lesson="${marked.ID}"]`);
  marked = null;
  if (row) {
    row.classList.add("just-saved");
    row.scrollIntoView({ block: "center" });
    row.querySelector("button")?.focus({ preventScroll: true });
  }
}

async function showView() {
  const viewKind = kind();
  const whomId = parts.whom.value;
  const id = parts.picker.value;
  if (!id || !whomId) {
    clearView(id ? "В этой неделе занятий нет." : "");
    return;
  }
  const mine = ++generation;
  const result = await api("GET", `/api/weeks/${id}/${viewKind}/${whomId}`);
  if (mine !== generation) return;
  if (!result.ok || !Array.isArray(result.data?.Lessons)) {
    showFailure(result.ok ? { ...result, text: "ответ сервера — не неделя" } : result, "Не удалось загрузить расписание");
    clearView("");
    return;
  }
  renderView(result.data.Lessons, viewKind, whomId);
}

// The picked week as a workbook of the chosen kind: a sheet per group, teacher or room.
async function downloadWorkbook() {
  const id = parts.picker.value;
  if (!id) return;
  const viewKind = kind();
  const file = `week-${id}-${{ group: "groups", teacher: "teachers", room: "rooms" }[viewKind]}.xlsx`;
  parts.xlsx.disabled = true;
  showMessage("Готовится файл XLSX…", "info");
  const done = await download(`/api/weeks/${id}/xlsx/${viewKind}`, file);
  parts.xlsx.disabled = false;
  if (!done.ok) showMessage(`Не удалось скачать XLSX: ${done.text}`, "error");
  else showMessage(`Файл ${file} сохранён: по листу на ${{ group: "группу", teacher: "преподавателя", room: "аудиторию" }[viewKind]}.`, "ok");
}

async function copyWeek() {
  const id = parts.picker.value;
  if (!id) return;
  parts.copy.disabled = true;
  const result = await api("POST", `/api/weeks/${id}/copy`);
  parts.copy.disabled = false;
  if (!result.ok || !Number.isInteger(result.data?.ID)) {
    showFailure(result.ok ? { ...result, text: "сервер не прислал номер копии" } : result, "Не удалось скопировать неделю");
    return;
  }
  await reloadWeeks(result.data.ID);
  showMessage(`Копия сохранена как черновик: ${parts.picker.selectedOptions[0]?.textContent ?? `№ ${result.data.ID}`}.`, "ok");
}

// What the address names: ?week=<id>|current, ?group|teacher|room=<id>, ?day=1…6.
function fromAddress() {
  const query = new URLSearchParams(location.search);
  const digits = (key) => (/^\d+$/.test(query.get(key) ?? "") ? query.get(key) : null);
  const week = query.get("week") === "current" ? "current" : digits("week");
  const kindAsked = Object.keys(KINDS).find((k) => digits(k));
  const day = /^[1-6]$/.test(query.get("day") ?? "") ? query.get("day") : null;
  if (!week && !kindAsked && !day) return null;
  return { week: week ?? (kindAsked ? "current" : null), kind: kindAsked ?? null, whom: kindAsked ? digits(kindAsked) : null, day };
}

// Defaults of a lesson added from the view shown: its group, teacher or room, and the day filtered.
function newLesson() {
  const lesson = { Day: Number(parts.day.value) || 1, Slot: 0, Subgroup: "" };
  if (parts.whom.value) lesson[KINDS[kind()].field] = Number(parts.whom.value);
  return lesson;
}

export function startSavedWeeks() {
  parts.copy.hidden = !getToken();
  wanted = fromAddress();
  startWeekEditing({
    week: () => pickedWeek,
    names: () => names,
    nameOf,
    newLesson,
    refresh: (lesson) => (pickedWeek ? readWeek(pickedWeek.ID, lesson ?? null) : Promise.resolve()),
    reloadWeeks,
  });
  parts.picker.addEventListener("change", pickWeek);
  parts.kind.addEventListener("change", () => {
    fillWhom();
    showView();
  });
  parts.whom.addEventListener("change", showView);
  parts.day.addEventListener("change", showView);
  parts.copy.addEventListener("click", copyWeek);
  parts.xlsx.addEventListener("click", downloadWorkbook);
  // Everyone offered in #saved-whom is everyone of the kind with lessons that week, by name.
  const printWhom = (all) => printSavedWeek({
    weekId: parts.picker.value,
    kind: kind(),
    ids: (all ? [...parts.whom.options].map((o) => o.value) : [parts.whom.value]).filter(Boolean).map(Number),
    names,
  });
  parts.printOne.addEventListener("click", () => printWhom(false));
  parts.printAll.addEventListener("click", () => printWhom(true));
  return reloadWeeks();
}
