// The history of a saved week's edits (/api/weeks/<id>/history), newest first: the version each
// edit made, when, the name of the write token it came with, and what it did in words.
import { loadList } from "/static/js/api.js";

const section = document.getElementById("saved-history");
const tbody = document.querySelector("#saved-history-table tbody");

function cell(text, className) {
  const td = document.createElement("td");
  if (className) td.className = className;
  td.textContent = text;
  return td;
}

// "2026-12-15 10:04:33" as "15.12.2026 10:04".
function when(at) {
  const found = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})/.exec(String(at ?? ""));
  return found ? `${found[3]}.${found[2]}.${found[1]} ${found[4]}:${found[5]}` : String(at ?? "");
}

export async function showHistory(weekId) {
  if (!weekId) {
    section.hidden = true;
    return;
  }
  const edits = await loadList(`/api/weeks/${weekId}/history`, "историю правок");
  section.hidden = false;
  if (!edits) {
    tbody.replaceChildren(rowOf([cell("История не загружена.", "empty")], 4));
    return;
  }
  if (edits.length === 0) {
    tbody.replaceChildren(rowOf([cell("Правок ещё не было.", "empty")], 4));
    return;
  }
  tbody.replaceChildren(
    ...[...edits].reverse().map((e) => rowOf([cell(String(e.Version), "num"), cell(when(e.At)), cell(e.Who || "—"), cell(e.What)])),
  );
}

function rowOf(cells, span) {
  const tr = document.createElement("tr");
  if (span) cells[0].colSpan = span;
  tr.append(...cells);
  return tr;
}
