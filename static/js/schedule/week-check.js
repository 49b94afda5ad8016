// The picked week held to the college's rules as they stand now (GET /api/weeks/<id>/check):
// every hard rule it breaks in the server's words, and every weighed one with its weight and how
// many times; «Все правила соблюдены» when it breaks none. Read again after every edit.
import { api } from "/static/js/api.js";
import { el } from "/static/js/dom.js";
import { countText, TIMES } from "/static/js/numerals.js";

const section = document.getElementById("saved-check");
const body = document.getElementById("saved-check-body");

// Replies to an older pick are dropped.
let asked = 0;

function list(className, lines) {
  const ul = el("ul", className);
  ul.append(...lines.map((line) => el("li", "", line)));
  return ul;
}

export function softText(breach) {
  return `${breach.rule} — вес ${breach.weight}, нарушено ${countText(breach.count, TIMES)}`;
}

function render({ hard, soft }) {
  if (hard.length === 0 && soft.length === 0) {
    body.replaceChildren(el("p", "check-clean", "Все правила соблюдены"));
    return;
  }
  const parts = [];
  if (hard.length) parts.push(el("p", "check-title", `Нарушены обязательные правила (${hard.length}):`), list("check-hard", hard.map((b) => b.text)));
  if (soft.length) parts.push(el("p", "check-title", `Не соблюдены желательные правила (${soft.length}):`), list("check-soft", soft.map(softText)));
  body.replaceChildren(...parts);
}

export async function showCheck(weekId) {
  const mine = ++asked;
  if (!weekId) {
    section.hidden = true;
    return;
  }
  const result = await api("GET", `/api/weeks/${weekId}/check`);
  if (mine !== asked) return;
  section.hidden = false;
  const reply = result.data;
  if (!result.ok || !Array.isArray(reply?.hard) || !Array.isArray(reply?.soft)) {
    body.replaceChildren(el("p", "muted", `Проверка не загружена: ${result.ok ? "ответ сервера — не проверка" : result.text}`));
    return;
  }
  render(reply);
}
