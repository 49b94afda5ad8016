// Saving the week generated from the database as a named week starting on a given Monday (of one
// semester, or of the whole college). The body is written by hand, like the generation request, so that a seed past 2^53 keeps its digits.
import { getToken } from "/static/js/api.js";

const ROUTE = "/api/weeks/";
const TITLE_LIMIT = 255; // bytes, as the server counts them

function pad(n) {
  return String(n).padStart(2, "0");
}

// "YYYY-MM-DD" of a local date.
export function isoDate(date) {
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

// The Monday after `today` (a week on from today when today is a Monday).
export function nextMonday(today = new Date()) {
  const ahead = (8 - today.getDay()) % 7 || 7;
  return new Date(today.getFullYear(), today.getMonth(), today.getDate() + ahead);
}

// "14.12.2026" from "2026-12-14"; the text unchanged when it is no date.
export function russianDate(iso) {
  const found = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(iso ?? ""));
  return found ? `${found[3]}.${found[2]}.${found[1]}` : String(iso ?? "");
}

export function defaultTitle(monday) {
  return `Неделя с ${russianDate(monday)}`;
}

// True for a real calendar date "YYYY-MM-DD" that falls on a Monday.
export function isMonday(iso) {
  const found = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(iso ?? ""));
  if (!found) return false;
  const [year, month, day] = found.slice(1).map(Number);
  const date = new Date(Date.UTC(year, month - 1, day));
  return date.getUTCFullYear() === year && date.getUTCMonth() === month - 1 &&
    date.getUTCDate() === day && date.getUTCDay() === 1;
}

// Why the title or the Monday cannot be sent, in Russian, or "" when both can.
export function saveProblem(title, monday) {
  if (!title.trim()) return "Введите название недели.";
  if (new TextEncoder().encode(title).length > TITLE_LIMIT) return "Название недели слишком длинное.";
  if (!isMonday(monday)) return "Дата начала недели должна быть понедельником.";
  return "";
}

// The week goes out as its lessons (the lesson form the generation answered), which can say every
// lesson it holds; without a semester (null) it is a week of the whole college.
export function saveBody({ title, monday, semester, seed, lessons }) {
  const parts = [`"title":${JSON.stringify(title)}`, `"monday":${JSON.stringify(monday)}`];
  if (semester !== null) parts.push(`"semester":${Number(semester)}`);
  if (/^\d+$/.test(String(seed ?? ""))) parts.push(`"seed":${seed}`);
  parts.push(`"lessons":${JSON.stringify(lessons)}`);
  return `{${parts.join(",")}}`;
}

// Resolves to {ok: true, id} or {ok: false, status, text} with a Russian reason.
export async function saveWeek(fields) {
  let response;
  let raw = "";
  try {
    response = await fetch(ROUTE, {
      method: "POST",
      headers: {
        "Content-Type": "application/json",
        Accept: "application/json",
        Authorization: `Bearer ${getToken()}`,
      },
      body: saveBody(fields),
      cache: "no-store",
    });
    raw = await response.text();
  } catch (err) {
    return { ok: false, status: 0, text: `Сеть недоступна: ${err?.message ?? err}` };
  }
  let data = null;
  try {
    data = JSON.parse(raw);
  } catch {
    /* not JSON: the status decides what to say */
  }
  if (data && typeof data.Error === "string" && data.Error) return { ok: false, status: response.status, text: data.Error };
  if (!response.ok) {
    const text = response.status === 503 ? "база данных недоступна (503)" : `ошибка сервера ${response.status}`;
    return { ok: false, status: response.status, text };
  }
  if (!data || !Number.isInteger(data.ID)) return { ok: false, status: response.status, text: "сервер не прислал номер недели" };
  return { ok: true, id: data.ID };
}
