// The saved weeks: a picker of them, and for the picked one the week of a group, a teacher or a
// room as the server lays it out (/api/weeks/<id>/<kind>/<id>), one table per day with the bell
// times; a logged-in clerk can copy the picked week as a new draft.
import { api, getToken, loadList, loadLookup, showFailure, showMessage } from "/static/js/api.js";
import { classroomName, groupName, teacherShortName } from "/static/js/references.js";
import { russianDate } from "/static/js/week-save.js";

const DAY_NAMES = ["Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"];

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
  view: document.getElementById("saved-view"),
};

// id → name per kind, and subjects; loaded once, a failed load leaves bare numbers.
let names = null;
// The picked week with all its lessons, to offer only who has lessons in it.
let pickedWeek = null;
// Replies that come back after a newer choice was made are dropped.
let generation = 0;

function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

async function loadNames() {
  if (names) return names;
  const [group, teacher, room, subject] = await Promise.all([
    loadLookup("/api/group/", groupName),
    loadLookup("/api/teacher/", teacherShortName),
    loadLookup("/api/classroom/", classroomName),
    loadLookup("/api/subject/", (s) => s.Shortname || s.Name || `Дисциплина № ${s.ID}`),
  ]);
  names = { group, teacher, room, subject };
  return names;
}

function nameOf(kind, id) {
  const fallback = { group: "Группа", teacher: "Преподаватель", room: "Аудитория", subject: "Дисциплина" }[kind];
  return names?.[kind]?.get(id) ?? `${fallback} № ${id}`;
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

// The saved weeks into the picker; `select` is the ID to pick (else the one picked stays).
export async function reloadWeeks(select) {
  const weeks = await loadList("/api/weeks/", "сохранённые недели");
  if (!weeks) return;
  const keep = select !== undefined ? String(select) : parts.picker.value;
  parts.picker.replaceChildren(...[...weeks].reverse().map((w) => new Option(weekLabel(w), String(w.ID))));
  if (weeks.length === 0) {
    parts.picker.replaceChildren(new Option("Сохранённых недель нет", ""));
    parts.copy.disabled = true;
    fillWhom();
    clearView("");
    return;
  }
  if (keep && weeks.some((w) => String(w.ID) === keep)) parts.picker.value = keep;
  await pickWeek();
}

async function pickWeek() {
  const id = parts.picker.value;
  parts.copy.disabled = !id;
  pickedWeek = null;
  if (!id) return;
  const mine = ++generation;
  const [result] = await Promise.all([api("GET", `/api/weeks/${id}`), loadNames()]);
  if (mine !== generation) return;
  if (!result.ok || !Array.isArray(result.data?.Lessons)) {
    showFailure(result.ok ? { ...result, text: "ответ сервера — не неделя" } : result, "Не удалось загрузить неделю");
    clearView("");
    return;
  }
  pickedWeek = result.data;
  fillWhom();
  await showView();
}

// Whoever of the chosen kind has lessons in the picked week, by name; the choice stays if it can.
function fillWhom() {
  const { field, word } = KINDS[kind()];
  parts.whomLabel.textContent = word;
  const had = parts.whom.value;
  const ids = [...new Set((pickedWeek?.Lessons ?? []).map((l) => l[field]))];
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
  return tr;
}

function dayTable(lessons, viewKind) {
  const table = el("table", "saved-day-table");
  const head = el("tr");
  head.append(el("th", "num", "Пара"), el("th", "", "Время"), el("th", "", "Дисциплина"));
  for (const other of KINDS[viewKind].others) head.append(el("th", "", KINDS[other].word));
  head.append(el("th", "", "Подгруппа"));
  const thead = el("thead");
  thead.append(head);
  const body = el("tbody");
  body.append(...lessons.map((l) => lessonRow(l, viewKind)));
  table.append(thead, body);
  const wrap = el("div", "table-wrap");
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

export function startSavedWeeks() {
  parts.copy.hidden = !getToken();
  parts.picker.addEventListener("change", pickWeek);
  parts.kind.addEventListener("change", () => {
    fillWhom();
    showView();
  });
  parts.whom.addEventListener("change", showView);
  parts.day.addEventListener("change", showView);
  parts.copy.addEventListener("click", copyWeek);
  return reloadWeeks();
}
