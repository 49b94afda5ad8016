// The week timetable: generate it from the database (the whole college, or one semester, with the
// report of what could not be placed) or from the server's sample files, show it, print it, and
// fetch the workbook of the week; a clerk saves a week generated from the database, and the saved
// weeks are looked at per group, teacher or room.
import { download } from "/static/js/schedule/download.js";
import { api, getToken, loadList, showFailure, showMessage, showUnauthorized } from "/static/js/api.js";
import { semesterName, weeksText } from "/static/js/references.js";
import { groupCount, isWeek, lessonGroupCount, renderLessons, renderWeek } from "/static/js/schedule/timetable-grid.js";
import { namesRules, renderReport } from "/static/js/schedule/timetable-report.js";
import { loadRuleWords } from "/static/js/schedule/rule-words.js";
import { loadWeekNames } from "/static/js/schedule/week-names.js";
import { loadCollege } from "/static/js/rules/college.js";
import { generateFromDatabase, seedDigits } from "/static/js/schedule/timetable-request.js";
import { reloadWeeks, startSavedWeeks } from "/static/js/schedule/saved-weeks.js";
import { defaultTitle, isoDate, nextMonday, saveProblem, saveWeek } from "/static/js/schedule/week-save.js";

const form = document.getElementById("generate-form");
const generateButton = document.getElementById("generate");
const downloadButton = document.getElementById("download-xlsx");
const printButton = document.getElementById("print");
const timetable = document.getElementById("timetable");
const semesterSelect = document.getElementById("semester");
const seedInput = document.getElementById("seed");
const databaseOptions = document.getElementById("database-options");
const filesHint = document.getElementById("files-hint");
const report = document.getElementById("report");
const reportParts = {
  seed: document.getElementById("report-seed"),
  summary: document.getElementById("report-summary"),
  repair: document.getElementById("report-repair"),
  list: document.getElementById("report-missing"),
};
const saveForm = document.getElementById("save-form");
const saveTitle = document.getElementById("save-title");
const saveMonday = document.getElementById("save-monday");
const saveButton = document.getElementById("save-week");

// The week as the server answered it; the workbook is made from this, not from the tables.
let shownWeek = null;
// The same week in the lesson form when it came from the database: what is shown and saved.
let shownLessons = null;
// What saving needs of the week on screen when it came from the database: {semester, seed}, the
// semester null for the whole college.
let shownSource = null;
// The choice of the semester picker that asks for every group in its current semester.
const WHOLE_COLLEGE = "college";

function setBusy(button, busy) {
  button.disabled = busy;
  button.setAttribute("aria-busy", busy ? "true" : "false");
}

function source() {
  return form.elements.source.value;
}

function showSource() {
  const fromFiles = source() === "files";
  databaseOptions.hidden = fromFiles;
  filesHint.hidden = !fromFiles;
}

function showWeek(week, from = null, lessons = null, names = null) {
  shownWeek = week;
  shownLessons = lessons;
  shownSource = from;
  offerSaving();
  if (lessons) renderLessons(timetable, lessons, names);
  else renderWeek(timetable, shownWeek);
  downloadButton.disabled = false;
  printButton.disabled = false;
}

// The semesters by id, labelled with their weeks; the first one with load is chosen, since an
// empty semester gives an empty week. While the college's term is set, the whole college comes
// first and is the choice: every group in its current semester, in one week.
async function loadSemesters() {
  const [semesters, load, college] = await Promise.all([
    loadList("/api/semester/", "семестры"),
    loadList("/api/subjectofgroup/", "нагрузку групп"),
    loadCollege(),
  ]);
  if (!semesters) {
    semesterSelect.replaceChildren(new Option("Семестры не загружены", ""));
    return;
  }
  const withLoad = new Set((load || []).map((row) => row.IDSemester));
  const sorted = [...semesters].sort((a, b) => a.ID - b.ID);
  semesterSelect.replaceChildren(
    ...sorted.map((s) => {
      const label = `${semesterName(s)} (${weeksText(s.Weeksquantity)})`;
      return new Option(load && !withLoad.has(s.ID) ? `${label} — нет нагрузки` : label, String(s.ID));
    }),
  );
  if (sorted.length === 0) semesterSelect.replaceChildren(new Option("Семестров нет", ""));
  const first = sorted.find((s) => withLoad.has(s.ID)) || sorted[0];
  if (first) semesterSelect.value = String(first.ID);
  if (typeof college?.Termstart === "string" && college.Termstart !== "") {
    semesterSelect.prepend(new Option("Весь колледж", WHOLE_COLLEGE));
    semesterSelect.value = WHOLE_COLLEGE;
  }
}

async function generateFromFiles() {
  // The sample-file generator answers GET only; any other method gets an empty reply.
  const result = await api("GET", "/api/schedule/generate");
  if (!result.ok) {
    showFailure(result, "Не удалось сформировать неделю");
    return;
  }
  if (!isWeek(result.data)) {
    showMessage("Не удалось сформировать неделю: сервер прислал не неделю.", "error");
    return;
  }
  report.hidden = true;
  showWeek(result.data);
  const groups = groupCount(shownWeek);
  if (groups === 0) showMessage("Неделя сформирована, но во входных данных нет ни одной группы.", "info");
  else showMessage(`Неделя сформирована: групп — ${groups}.`, "ok");
}

async function generateFromTheDatabase() {
  if (!semesterSelect.value) {
    showMessage("Выберите семестр.", "error");
    semesterSelect.focus();
    return;
  }
  const digits = seedDigits(seedInput.value);
  if (digits === null) {
    seedInput.setAttribute("aria-invalid", "true");
    showMessage("Номер варианта — целое число от 0 до 18446744073709551615 или пусто.", "error");
    seedInput.focus();
    return;
  }
  seedInput.removeAttribute("aria-invalid");
  const semester = semesterSelect.value === WHOLE_COLLEGE ? null : semesterSelect.value;
  const reply = await generateFromDatabase(semester, digits, document.getElementById("repair").checked);
  if (!reply.ok) {
    showMessage(`Не удалось сформировать неделю: ${reply.text}`, "error");
    return;
  }
  const [names, ruleWords] = await Promise.all([
    reply.lessons ? loadWeekNames() : null,
    namesRules(reply) ? loadRuleWords() : undefined,
  ]);
  showWeek(reply.week, { semester, seed: reply.seed }, reply.lessons, names);
  renderReport(reportParts, reply, ruleWords);
  report.hidden = false;
  const groups = reply.lessons ? lessonGroupCount(reply.lessons) : groupCount(shownWeek);
  const variant = reply.seed ? `, вариант № ${reply.seed}` : "";
  if (groups === 0) showMessage(semester === null ? "Неделя пуста: у групп нет нагрузки в их текущих семестрах." : "Неделя пуста: в этом семестре у групп нет нагрузки.", "info");
  else showMessage(`Неделя сформирована: групп — ${groups}${variant}.`, "ok");
}

async function generate(event) {
  event.preventDefault();
  setBusy(generateButton, true);
  showMessage("Формируется неделя…", "info");
  if (source() === "files") await generateFromFiles();
  else await generateFromTheDatabase();
  setBusy(generateButton, false);
}

async function downloadXlsx() {
  if (!shownWeek) return;
  setBusy(downloadButton, true);
  showMessage("Готовится файл XLSX…", "info");
  const done = await download("/api/schedule/xlsx", "timetable.xlsx", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(shownWeek),
  });
  setBusy(downloadButton, false);
  if (!done.ok) showMessage(`Не удалось скачать XLSX: ${done.text}`, "error");
  else showMessage("Файл timetable.xlsx сохранён.", "ok");
}

// The form is there for a logged-in clerk once a week from the database is shown; the title
// follows the Monday until the clerk writes one of their own.
function offerSaving() {
  saveForm.hidden = !(shownSource && shownLessons && getToken());
  if (saveForm.hidden || saveMonday.value) return;
  saveMonday.value = isoDate(nextMonday());
  saveTitle.value = defaultTitle(saveMonday.value);
}

let titleEdited = false;
saveTitle.addEventListener("input", () => {
  titleEdited = saveTitle.value.trim() !== "";
});
saveMonday.addEventListener("change", () => {
  if (!titleEdited) saveTitle.value = defaultTitle(saveMonday.value);
});

function savedMessage(title, id) {
  const box = showMessage(`Неделя «${title}» сохранена (№ ${id}) и выбрана в разделе `, "ok");
  const link = document.createElement("a");
  link.href = "#saved-weeks";
  link.textContent = "«Сохранённые недели»";
  box.append(link, ".");
}

async function saveShownWeek(event) {
  event.preventDefault();
  if (!shownLessons || !shownSource) return;
  const title = saveTitle.value.trim();
  const problem = saveProblem(title, saveMonday.value);
  if (problem) {
    const field = title ? saveMonday : saveTitle;
    field.setAttribute("aria-invalid", "true");
    showMessage(problem, "error");
    field.focus();
    return;
  }
  saveTitle.removeAttribute("aria-invalid");
  saveMonday.removeAttribute("aria-invalid");
  setBusy(saveButton, true);
  showMessage("Неделя сохраняется…", "info");
  const reply = await saveWeek({ title, monday: saveMonday.value, ...shownSource, lessons: shownLessons });
  setBusy(saveButton, false);
  if (!reply.ok) {
    if (reply.status === 401) showUnauthorized();
    else showMessage(`Не удалось сохранить неделю: ${reply.text}`, "error");
    return;
  }
  await reloadWeeks(reply.id);
  savedMessage(title, reply.id);
}

form.addEventListener("submit", generate);
saveForm.addEventListener("submit", saveShownWeek);
form.addEventListener("change", (event) => {
  if (event.target.name === "source") showSource();
});
downloadButton.addEventListener("click", downloadXlsx);
printButton.addEventListener("click", () => window.print());
showSource();
loadSemesters();
startSavedWeeks();
