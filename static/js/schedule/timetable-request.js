// The week generated from the database (POST /api/timetable/generate), asked for and read back
// without losing the seed: seeds run up to 2^64 − 1, past what a JavaScript number holds exactly,
// so the seed travels as the digits themselves in both directions.
import { isLessonList, isWeek } from "/static/js/schedule/timetable-grid.js";

const ROUTE = "/api/timetable/generate";
const MAX_SEED = (1n << 64n) - 1n;

// The seed field's text as digits to send, "" for a random week, or null when it is no seed.
export function seedDigits(text) {
  const trimmed = String(text ?? "").trim();
  if (trimmed === "") return "";
  if (!/^\d+$/.test(trimmed) || BigInt(trimmed) > MAX_SEED) return null;
  return BigInt(trimmed).toString(); // leading zeros off
}

// The body, written by hand so that the seed's digits reach the server as typed; the repair search
// runs unless it is turned off. No semester (null) asks for the whole college, every group in its
// current semester.
export function requestBody(semesterId, digits, repair = true) {
  const parts = semesterId === null ? [] : [`"semester":${Number(semesterId)}`];
  if (digits) parts.push(`"seed":${digits}`);
  if (!repair) parts.push(`"repair":false`);
  return `{${parts.join(",")}}`;
}

// The top-level "seed" of the reply as digits. Only the top level of this reply has that key, and
// inside a JSON string a quote is always escaped, so the pattern cannot match within a name.
export function seedOf(raw) {
  const found = /"seed"\s*:\s*(\d+)/.exec(raw);
  return found ? found[1] : "";
}

function isReportEntry(entry) {
  return entry !== null && typeof entry === "object" &&
    Number.isFinite(entry.asked) && Number.isFinite(entry.placed);
}

function failureText(status, data, raw) {
  if (data && typeof data.Error === "string" && data.Error) return data.Error;
  if (status === 503) return "база данных недоступна (503)";
  if (status === 404) return "сервер не знает этого запроса (404)";
  return raw.trim() ? `ошибка сервера ${status}` : `сервер не ответил (${status})`;
}

// Resolves to {ok: true, week, lessons, report, repair, seed} or {ok: false, text} with a Russian
// reason; `repair` is what the repair search did, null when it did not run; `lessons` the week in
// the lesson form, null from a server that does not answer it.
export async function generateFromDatabase(semesterId, digits, repair = true) {
  let response;
  let raw = "";
  try {
    response = await fetch(ROUTE, {
      method: "POST",
      headers: { "Content-Type": "application/json", Accept: "application/json" },
      body: requestBody(semesterId, digits, repair),
      cache: "no-store",
    });
    raw = await response.text();
  } catch (err) {
    return { ok: false, text: `Сеть недоступна: ${err?.message ?? err}` };
  }
  let data = null;
  try {
    data = JSON.parse(raw);
  } catch {
    /* not JSON: the status decides what to say */
  }
  if (!response.ok || (data && typeof data.Error === "string")) {
    return { ok: false, text: failureText(response.status, data, raw) };
  }
  if (!data || !isWeek(data.week) || !Array.isArray(data.report) || !data.report.every(isReportEntry)) {
    return { ok: false, text: "сервер прислал не неделю с отчётом" };
  }
  const repaired = data.repair && typeof data.repair === "object" ? data.repair : null;
  // The groups that ask more than their week holds, each with the server's own line.
  const overloaded = Array.isArray(data.overloaded) ? data.overloaded.filter((o) => o && typeof o.text === "string") : [];
  const lessons = isLessonList(data.lessons) ? data.lessons : null;
  return { ok: true, week: data.week, lessons, report: data.report, overloaded, repair: repaired, seed: seedOf(raw) };
}
