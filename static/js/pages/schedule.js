// The week timetable: generate it, show it, print it, and fetch the workbook of exactly the week
// on screen.
import { api, showFailure, showMessage } from "/static/js/api.js";
import { groupCount, isWeek, renderWeek } from "/static/js/timetable-grid.js";

const generateButton = document.getElementById("generate");
const downloadButton = document.getElementById("download-xlsx");
const printButton = document.getElementById("print");
const timetable = document.getElementById("timetable");

// The week as the server answered it; the workbook is made from this, not from the tables.
let shownWeek = null;

function setBusy(button, busy) {
  button.disabled = busy;
  button.setAttribute("aria-busy", busy ? "true" : "false");
}

async function generate() {
  setBusy(generateButton, true);
  showMessage("Формируется неделя…", "info");
  // The generator answers GET only; any other method gets an empty reply.
  const result = await api("GET", "/api/schedule/generate");
  setBusy(generateButton, false);

  if (!result.ok) {
    showFailure(result, "Не удалось сформировать неделю");
    return;
  }
  if (!isWeek(result.data)) {
    showMessage("Не удалось сформировать неделю: сервер прислал не неделю.", "error");
    return;
  }
  shownWeek = result.data;
  renderWeek(timetable, shownWeek);
  downloadButton.disabled = false;
  printButton.disabled = false;

  const groups = groupCount(shownWeek);
  if (groups === 0) showMessage("Неделя сформирована, но во входных данных нет ни одной группы.", "info");
  else showMessage(`Неделя сформирована: групп — ${groups}.`, "ok");
}

async function errorText(response) {
  const raw = await response.text().catch(() => "");
  try {
    const body = JSON.parse(raw);
    if (body && typeof body.Error === "string") return body.Error;
  } catch {
    /* not an ErrorReply: fall back to the status */
  }
  return `ошибка сервера ${response.status}`;
}

function save(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken the data by the next turn of the event loop.
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

async function downloadXlsx() {
  if (!shownWeek) return;
  setBusy(downloadButton, true);
  showMessage("Готовится файл XLSX…", "info");
  let response;
  try {
    response = await fetch("/api/schedule/xlsx", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(shownWeek),
      cache: "no-store",
    });
  } catch (err) {
    setBusy(downloadButton, false);
    showMessage(`Не удалось скачать XLSX: Сеть недоступна: ${err?.message ?? err}`, "error");
    return;
  }
  if (!response.ok) {
    const text = await errorText(response);
    setBusy(downloadButton, false);
    showMessage(`Не удалось скачать XLSX: ${text}`, "error");
    return;
  }
  const blob = await response.blob();
  setBusy(downloadButton, false);
  save(blob, "timetable.xlsx");
  showMessage("Файл timetable.xlsx сохранён.", "ok");
}

generateButton.addEventListener("click", generate);
downloadButton.addEventListener("click", downloadXlsx);
printButton.addEventListener("click", () => window.print());
