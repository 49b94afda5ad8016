// Field descriptions drive the lists, cards and forms. A field is
//   { key, label, type: "text" | "number" | "bool" | "ref", ref?: {path, label, archive?}, required?,
//     hint?, placeholder?, column?: shorter table heading, min?, max?: a number's bounds (0 stays
//     "not given"), format?: "time" (HH:MM of the day),
//     list?: false (not a table column), form?: false (not editable) }
// A ref is {path, label(record)}, or has load() when its labels need more than its own list;
// `archive` names its kind in /api/archive/, so that pickers leave archived records out.

import { loadLookup } from "/static/js/api.js";
import { archivedIds } from "/static/js/archive.js";

// A lookup with the ids of its archived records as `archived`, which pickers leave out.
async function lookupOf(ref) {
  const [lookup, archived] = await Promise.all([
    ref.load ? ref.load() : loadLookup(ref.path, ref.label),
    archivedIds(ref.archive),
  ]);
  lookup.archived = archived;
  return lookup;
}

// Loads every distinct reference list once; answers key → Map(id → label).
export async function loadRefs(fields) {
  const byPath = new Map();
  for (const field of fields) {
    if (field.type === "ref" && !byPath.has(field.ref.path)) byPath.set(field.ref.path, lookupOf(field.ref));
  }
  const refs = new Map();
  for (const field of fields) {
    if (field.type === "ref") refs.set(field.key, await byPath.get(field.ref.path));
  }
  return refs;
}

export function refLabel(lookup, id) {
  if (!id) return "—";
  const label = lookup && lookup.get(id);
  return label !== undefined ? label : `№ ${id} (нет в справочнике)`;
}

export function displayValue(field, record, refs) {
  const value = record[field.key];
  switch (field.type) {
    case "bool":
      return value ? "да" : "нет";
    case "ref":
      return refLabel(refs.get(field.key), value);
    default:
      return value === undefined || value === null ? "" : String(value);
  }
}

export function emptyValue(field) {
  if (field.type === "bool") return false;
  if (field.type === "text") return "";
  return 0;
}

// Reads one control; answers {value} or {error}. The API takes only plain non-negative integers.
export function readControl(field, control) {
  switch (field.type) {
    case "bool":
      return { value: control.checked };
    case "ref":
      return { value: Number(control.value) || 0 };
    case "number": {
      const text = control.value.trim();
      if (text === "") return field.required ? { error: `Заполните поле «${field.label}».` } : { value: 0 };
      if (!/^\d+$/.test(text) || !Number.isSafeInteger(Number(text))) {
        return { error: `Поле «${field.label}»: нужно целое число не меньше нуля.` };
      }
      return { value: Number(text) };
    }
    default: {
      const text = control.value.trim();
      if (field.required && text === "") return { error: `Заполните поле «${field.label}».` };
      return { value: text };
    }
  }
}
