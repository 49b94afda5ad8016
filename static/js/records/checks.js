// What a form refuses before sending: numbers out of their bounds, times that are not a time of
// the day, a bell that ends before it starts or overlaps another, and — on kinds whose update
// writes only the fields that carry a value — a field emptied on an edit, which would not be
// written. Each problem is told at its field: {key, text}.

import { cannotClear, words } from "/static/js/glossary.js";
import { lessonTime } from "/static/js/references.js";

const TIME = /^([01]?\d|2[0-3]):([0-5]\d)$/;

// "8:30" → "08:30"; anything that is no time of the day → null.
export function normalTime(text) {
  const match = TIME.exec(String(text ?? "").trim());
  return match ? `${match[1].padStart(2, "0")}:${match[2]}` : null;
}

function minutes(time) {
  const [h, m] = time.split(":").map(Number);
  return h * 60 + m;
}

// A value read from its control (readControl's {value}) against the field's own rules; answers
// the text of the problem or "".
export function valueProblem(field, value) {
  if (field.format === "time" && value !== "") {
    if (normalTime(value) === null) return `«${field.label}»: время в виде ЧЧ:ММ, от 00:00 до 23:59.`;
  }
  if (field.type === "number" && value !== 0 && (field.min !== undefined || field.max !== undefined)) {
    const low = field.min ?? 0;
    const high = field.max ?? Number.MAX_SAFE_INTEGER;
    if (value < low || value > high) return `«${field.label}»: число от ${low} до ${high}.`;
  }
  return "";
}

function isEmpty(value) {
  return value === "" || value === 0 || value === false || value === null || value === undefined;
}

// On an edit of a kind that keeps stored values, a field that held something and is now empty.
export function clearedProblem(field, before, value) {
  if (!before || isEmpty(before[field.key]) || !isEmpty(value)) return "";
  return `«${field.label}»: ${cannotClear.charAt(0).toLowerCase()}${cannotClear.slice(1)} Верните значение «${before[field.key] === true ? "да" : before[field.key]}» или оставьте поле как было.`;
}

// The bells of the day: start before end, and no bell overlapping another.
export function bellProblem(record, others) {
  const start = normalTime(record.Timestart);
  const end = normalTime(record.Timeend);
  if (start === null || end === null) return null;
  if (minutes(start) >= minutes(end)) return { key: "Timeend", text: `«Окончание» должно быть позже начала (${start}).` };
  for (const other of others) {
    if (other.ID === record.ID) continue;
    const os = normalTime(other.Timestart);
    const oe = normalTime(other.Timeend);
    if (os === null || oe === null) continue;
    if (minutes(start) < minutes(oe) && minutes(os) < minutes(end)) {
      return { key: "Timestart", text: `${words.lesson} пересекается с парой № ${other.ID} (${lessonTime(other)}).` };
    }
  }
  return null;
}
