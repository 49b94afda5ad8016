// Writes a record and tells the clerk what really happened. A create says so; an edit is read
// back from the server and compared with the record as it was, field by field, so the message
// names what changed («Изменено: фамилия, аудитория»), says that nothing did, or names what was
// sent but not stored.

import { api, showFailure, showMessage } from "/static/js/api.js";
import { changes } from "/static/js/glossary.js";

function same(a, b) {
  return String(a ?? "") === String(b ?? "");
}

function named(fields) {
  return fields.map((f) => f.label.toLocaleLowerCase("ru")).join(", ");
}

// What the edit did: {changed, unwritten} lists of fields.
export function compareRecords(fields, before, sent, after) {
  const editable = fields.filter((f) => f.form !== false);
  const changed = editable.filter((f) => !same(before[f.key], after[f.key]));
  const unwritten = editable.filter((f) => !same(sent[f.key], after[f.key]) && !same(sent[f.key], before[f.key]));
  return { changed, unwritten };
}

export function changeText({ changed, unwritten }) {
  const sentences = [];
  sentences.push(changed.length ? `${changes.changed}: ${named(changed)}.` : `${changes.nothing}.`);
  if (unwritten.length) sentences.push(`${changes.notWritten}: ${named(unwritten)}.`);
  return sentences.join(" ");
}

// Sends a create (POST) or an update (PATCH with the record's ID). Answers null after reporting a
// refusal, else {id?, text, kind} to show once the caller has reloaded its list: the id of an
// edited record (a created one is found by the caller, as the API answers no id).
export async function saveAndDescribe({ path, fields, createdText }, record, before) {
  const isNew = !record.ID;
  const result = await api(isNew ? "POST" : "PATCH", path, record);
  if (!result.ok) {
    showFailure(result, "Не сохранено");
    return null;
  }
  if (isNew) return { text: `${createdText}.`, kind: "ok" };
  const read = await api("GET", `${path}${record.ID}`);
  if (!read.ok || !read.data || read.data.ID !== record.ID) {
    return { id: record.ID, text: "Запись отправлена, но прочитать её снова не удалось: обновите страницу и проверьте.", kind: "error" };
  }
  const outcome = compareRecords(fields, before || {}, record, read.data);
  const kind = outcome.unwritten.length ? "error" : outcome.changed.length ? "ok" : "info";
  return { id: record.ID, text: changeText(outcome), kind };
}

export function reportDescribed(done, reloaded) {
  if (reloaded) showMessage(done.text, done.kind);
  else showMessage(`${done.text} Список не обновился: обновите страницу.`, "error");
}
