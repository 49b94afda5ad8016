// Hand edits of a saved week on the schedule page: move a lesson to another day, pair or room,
// change its teacher, remove it, add one, and publish the week. Every write carries the version of
// the week the clerk is looking at; the server checks the clash and answers 409 with its reason,
// which is shown at the form, and a week changed meanwhile by someone else is read again rather
// than overwritten.
import { api, getToken, showFailure, showMessage } from "/static/js/api.js";
import { el } from "/static/js/dom.js";
import { partText } from "/static/js/glossary.js";
import { loadDivisionsOf } from "/static/js/cards/group-divisions.js";

const SLOTS = 11;
const DAY_NAMES = ["понедельник", "вторник", "среда", "четверг", "пятница", "суббота"];

const parts = {
  add: document.getElementById("saved-add"),
  publish: document.getElementById("saved-publish"),
  form: document.getElementById("lesson-form"),
  title: document.getElementById("lesson-form-title"),
  what: document.getElementById("lesson-what"),
  error: document.getElementById("lesson-error"),
  group: document.getElementById("lesson-group"),
  subgroup: document.getElementById("lesson-subgroup"),
  subject: document.getElementById("lesson-subject"),
  day: document.getElementById("lesson-day"),
  slot: document.getElementById("lesson-slot"),
  teacher: document.getElementById("lesson-teacher"),
  room: document.getElementById("lesson-room"),
  save: document.getElementById("lesson-save"),
  cancel: document.getElementById("lesson-cancel"),
};

// Set by startWeekEditing: what the page shows and how it is read again after a write.
let page = null;
// The lesson being changed (null while adding), and the row that opened the form.
let editing = null;
let opener = null;

export function canEdit() {
  return Boolean(getToken());
}

// "ИС-21, подгруппа А, Мат., Иванова А.С., ауд. 101, вторник, 3 пара" («ИС-21, Б1, …» for a brigade)
export function lessonText(lesson, nameOf) {
  const group = nameOf("group", lesson.IDGroup) + (lesson.Subgroup ? `, ${partText(lesson.Subgroup)}` : "");
  return `${group}, ${nameOf("subject", lesson.IDSubject)}, ${nameOf("teacher", lesson.IDTeacher)}, ` +
    `ауд. ${nameOf("room", lesson.IDClassroom)}, ${DAY_NAMES[lesson.Day - 1] ?? lesson.Day}, ${lesson.Slot + 1} пара`;
}

// Options of every record of a kind by name (not only those in the week: a lesson may move to a
// room or a teacher the week has not used yet).
function fillSelect(select, kind) {
  const named = [...(page.names()?.[kind] ?? new Map()).entries()]
    .map(([id, label]) => ({ id, label }))
    .sort((a, b) => a.label.localeCompare(b.label, "ru"));
  select.replaceChildren(...named.map(({ id, label }) => new Option(label, String(id))));
}

function fillSlots() {
  if (parts.slot.options.length) return;
  for (let slot = 0; slot < SLOTS; slot += 1) parts.slot.append(new Option(String(slot + 1), String(slot)));
}

function setError(text) {
  parts.error.textContent = text;
  parts.form.classList.toggle("has-error", Boolean(text));
}

function openForm(lesson, row) {
  editing = lesson;
  opener = row ?? null;
  fillSlots();
  for (const [select, kind] of [[parts.group, "group"], [parts.subject, "subject"], [parts.teacher, "teacher"], [parts.room, "room"]])
    fillSelect(select, kind);
  const adding = lesson === null;
  for (const field of parts.form.querySelectorAll("[data-add-only]")) field.hidden = !adding;
  parts.title.textContent = adding ? "Добавить занятие" : "Изменить занятие";
  const start = lesson ?? page.newLesson();
  parts.what.textContent = adding ? "Новое занятие встанет в выбранную пару." : `Сейчас: ${lessonText(lesson, page.nameOf)}.`;
  parts.group.value = String(start.IDGroup ?? "");
  showParts(start.Subgroup ?? "");
  fillParts();
  parts.subject.value = String(start.IDSubject ?? "");
  parts.day.value = String(start.Day ?? 1);
  parts.slot.value = String(start.Slot ?? 0);
  parts.teacher.value = String(start.IDTeacher ?? "");
  parts.room.value = String(start.IDClassroom ?? "");
  setError("");
  parts.form.hidden = false;
  parts.form.scrollIntoView({ block: "nearest" });
  (adding ? parts.group : parts.day).focus();
}

// The parts a lesson of the chosen group may be given: the whole group, its halves (as the form
// has them), and the parts of the group's divisions. `part` is shown at once, even before the
// divisions arrive; what the clerk picks meanwhile is kept.
const HALVES = [...(parts.subgroup?.options ?? [])].map((option) => [option.value, option.text]);

function showParts(part, divided = []) {
  const names = [...HALVES, ...divided.map((name) => [name, name])];
  if (!names.some(([value]) => value === part)) names.push([part, partText(part)]);
  parts.subgroup.replaceChildren(...names.map(([value, text]) => new Option(text, value)));
  parts.subgroup.value = part;
}

async function fillParts() {
  const group = Number(parts.group.value);
  const divisions = group ? await loadDivisionsOf({ ID: group }) : [];
  if (Number(parts.group.value) !== group) return;  // another group was picked meanwhile
  showParts(parts.subgroup.value, (divisions || []).flatMap((d) => d.Parts || []));
}

function closeForm() {
  parts.form.hidden = true;
  setError("");
  editing = null;
  if (opener?.isConnected) opener.querySelector("button")?.focus();
  opener = null;
}

// The buttons of one lesson row; nothing when the clerk is not logged in.
export function lessonActions(lesson) {
  const cell = el("td", "actions");
  if (!canEdit()) return cell;
  const change = el("button", "small secondary", "Изменить");
  change.type = "button";
  change.setAttribute("aria-label", `Изменить: ${lessonText(lesson, page.nameOf)}`);
  change.addEventListener("click", () => openForm(lesson, change.closest("tr")));
  const remove = el("button", "small secondary", "Убрать");
  remove.type = "button";
  remove.setAttribute("aria-label", `Убрать: ${lessonText(lesson, page.nameOf)}`);
  remove.addEventListener("click", () => removeLesson(lesson));
  cell.append(change, " ", remove);
  return cell;
}

// A refused write: a week changed meanwhile is read again (the clerk sees what is there now and
// the form stays as it was filled in); a clash is named at the form.
async function refused(result, what) {
  const week = page.week();
  const now = await api("GET", `/api/weeks/${week.ID}`);
  const stale = result.status === 409 && now.ok && now.data?.Version !== week.Version;
  if (stale) {
    await page.refresh();
    const text = "Неделю за это время изменили (другая вкладка или другой сотрудник). Расписание обновлено — проверьте и повторите правку.";
    setError(text);
    showMessage(`${what} не сохранено: ${text}`, "error");
    return;
  }
  if (result.status === 401) {
    showFailure(result);
    return;
  }
  setError(result.text);
  showMessage(`${what} не сохранено: ${result.text}`, "error");
}

function busy(on) {
  for (const button of [parts.save, parts.add, parts.publish]) button.disabled = on;
  parts.save.setAttribute("aria-busy", on ? "true" : "false");
}

async function saveForm(event) {
  event.preventDefault();
  const week = page.week();
  if (!week) return;
  const number = (select) => Number(select.value);
  const fields = { Day: number(parts.day), Slot: number(parts.slot), IDTeacher: number(parts.teacher), IDClassroom: number(parts.room) };
  if (!fields.IDTeacher || !fields.IDClassroom) {
    setError("Выберите преподавателя и аудиторию.");
    return;
  }
  let result;
  busy(true);
  if (editing) {
    const changed = Object.fromEntries(Object.entries(fields).filter(([key, value]) => editing[key] !== value));
    if (Object.keys(changed).length === 0) {
      busy(false);
      setError("Ничего не изменено.");
      return;
    }
    result = await api("PATCH", `/api/weeks/${week.ID}/lessons/${editing.ID}`, { Version: week.Version, ...changed });
  } else {
    if (!number(parts.group) || !number(parts.subject)) {
      busy(false);
      setError("Выберите группу и дисциплину.");
      return;
    }
    result = await api("POST", `/api/weeks/${week.ID}/lessons/`, {
      Version: week.Version,
      IDGroup: number(parts.group),
      Subgroup: parts.subgroup.value,
      IDSubject: number(parts.subject),
      ...fields,
    });
  }
  busy(false);
  const what = editing ? "Изменение" : "Новое занятие";
  if (!result.ok || !result.data?.Lesson) {
    await refused(result.ok ? { ...result, text: "сервер не прислал занятие" } : result, what);
    return;
  }
  const lesson = result.data.Lesson;
  const done = editing ? "Занятие изменено" : "Занятие добавлено";
  closeForm();
  await page.refresh(lesson);
  showMessage(`${done}: ${lessonText(lesson, page.nameOf)} (версия недели ${result.data.Version}).`, "ok");
}

async function removeLesson(lesson) {
  const week = page.week();
  if (!week || !window.confirm(`Убрать занятие: ${lessonText(lesson, page.nameOf)}?`)) return;
  const result = await api("DELETE", `/api/weeks/${week.ID}/lessons/${lesson.ID}`, { Version: week.Version });
  if (!result.ok) {
    await refused(result, "Удаление");
    return;
  }
  if (editing?.ID === lesson.ID) closeForm();
  await page.refresh();
  showMessage(`Занятие убрано: ${lessonText(lesson, page.nameOf)} (версия недели ${result.data?.Version}).`, "ok");
}

async function publish() {
  const week = page.week();
  if (!week) return;
  const question = `Опубликовать «${week.Title}»? Она станет текущим расписанием, и расписание её групп в карточках групп будет заменено её занятиями.`;
  if (!window.confirm(question)) return;
  busy(true);
  const result = await api("POST", `/api/weeks/${week.ID}/publish`, { Version: week.Version });
  busy(false);
  if (!result.ok) {
    await refused(result, "Публикация");
    return;
  }
  await page.reloadWeeks(week.ID);
  showMessage(`Неделя «${week.Title}» опубликована: это текущее расписание, карточки групп показывают её занятия.`, "ok");
}

// Shows the edit buttons for the week now picked (only to a logged-in clerk).
export function offerEditing(week) {
  parts.add.hidden = !(week && canEdit());
  parts.publish.hidden = !(week && canEdit()) || Boolean(week.Published);
  if (!week) closeForm();
}

// page: {week() → the picked week with Version, names() → {group, teacher, room, subject} maps,
//        nameOf(kind, id), newLesson() → defaults of an added lesson from the view shown,
//        refresh(lesson?) → reads the week, its view and history again, reloadWeeks(id)}
export function startWeekEditing(hooks) {
  page = hooks;
  parts.form.addEventListener("submit", saveForm);
  parts.group.addEventListener("change", fillParts);
  parts.cancel.addEventListener("click", closeForm);
  parts.form.addEventListener("keydown", (event) => {
    if (event.key === "Escape") closeForm();
  });
  parts.add.addEventListener("click", () => openForm(null, null));
  parts.publish.addEventListener("click", publish);
}
