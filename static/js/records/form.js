// The record form shared by lists and cards: one labelled control per field, filled from a
// record, read back into a record, and sent to the API.

import { api, showFailure, showMessage } from "/static/js/api.js";
import { emptyValue, readControl, refLabel } from "/static/js/records/fields.js";

function element(tag, props = {}, children = []) {
  const node = Object.assign(document.createElement(tag), props);
  node.append(...children);
  return node;
}
export { element };

function sortedEntries(lookup) {
  return [...(lookup || new Map()).entries()].sort((a, b) => String(a[1]).localeCompare(String(b[1]), "ru"));
}

function fillOptions(select, lookup, current) {
  const options = [element("option", { value: "0", textContent: "— не выбрано —" })];
  for (const [id, label] of sortedEntries(lookup)) {
    options.push(element("option", { value: String(id), textContent: label }));
  }
  // A record may point at a row the lookup does not have; keep its id so a save does not lose it.
  if (current && !(lookup && lookup.has(current))) {
    options.push(element("option", { value: String(current), textContent: refLabel(lookup, current) }));
  }
  select.replaceChildren(...options);
  select.value = String(current || 0);
}

function buildControl(field, id) {
  const describedBy = field.hint ? `${id}-hint` : "";
  let control;
  if (field.type === "ref") {
    control = element("select", { id, name: field.key });
  } else if (field.type === "bool") {
    control = element("input", { id, name: field.key, type: "checkbox" });
  } else {
    control = element("input", { id, name: field.key, type: "text", autocomplete: "off" });
    if (field.type === "number") control.inputMode = "numeric";
    if (field.placeholder) control.placeholder = field.placeholder;
  }
  if (field.required) control.setAttribute("aria-required", "true");
  if (describedBy) control.setAttribute("aria-describedby", describedBy);
  return control;
}

function buildField(field, id, control) {
  const label = element("label", { htmlFor: id, textContent: field.label });
  const hint = field.hint ? [element("p", { id: `${id}-hint`, className: "hint", textContent: field.hint })] : [];
  if (field.type === "bool") {
    label.textContent = "";
    label.append(control, element("span", { textContent: field.label }));
    return element("div", { className: "field field-check" }, [label, ...hint]);
  }
  return element("div", { className: "field" }, [label, control, ...hint]);
}

// Builds <form id=formId>; answers the controller the list and the card drive.
export function buildForm({ formId, idPrefix, fields, note }) {
  const editable = fields.filter((f) => f.form !== false);
  const controls = new Map();
  const form = element("form", { id: formId, noValidate: true });
  const mode = element("p", { className: "form-mode", id: `${formId}-mode` });
  form.setAttribute("aria-describedby", mode.id);
  form.append(mode);
  for (const field of editable) {
    const id = `${idPrefix}-${field.key}`;
    const control = buildControl(field, id);
    controls.set(field.key, control);
    form.append(buildField(field, id, control));
  }
  const noteLine = element("p", { className: "hint", hidden: true, textContent: note || "" });
  const submit = element("button", { type: "submit", textContent: "Сохранить" });
  const actions = element("div", { className: "form-actions" }, [submit]);
  form.append(noteLine, actions);

  let refs = new Map();
  let editingId = 0;

  function fill(record, { id = 0, modeText = "" } = {}) {
    editingId = id;
    mode.textContent = modeText;
    noteLine.hidden = !(note && id);
    for (const field of editable) {
      const control = controls.get(field.key);
      const given = record && record[field.key] !== undefined;
      const value = given ? record[field.key] : emptyValue(field);
      control.removeAttribute("aria-invalid");
      if (field.type === "ref") fillOptions(control, refs.get(field.key), value);
      else if (field.type === "bool") control.checked = Boolean(value);
      else control.value = given ? String(value ?? "") : "";
    }
  }

  // Answers the record to send, or null after pointing the user at the faulty field.
  function read() {
    const record = {};
    if (editingId) record.ID = editingId;
    for (const field of editable) {
      const control = controls.get(field.key);
      const { value, error } = readControl(field, control);
      if (error) {
        control.setAttribute("aria-invalid", "true");
        showMessage(error, "error");
        control.focus();
        return null;
      }
      control.removeAttribute("aria-invalid");
      record[field.key] = value;
    }
    return record;
  }

  return {
    form,
    actions,
    submit,
    get editingId() {
      return editingId;
    },
    setRefs(next) {
      refs = next;
    },
    fill,
    read,
    setEnabled(enabled) {
      for (const control of controls.values()) control.disabled = !enabled;
      submit.disabled = !enabled;
    },
    focusFirst() {
      const first = controls.values().next().value;
      if (first) first.focus();
    },
  };
}

// Sends a create (POST) or an update (PATCH, the whole record with its ID). A refusal is reported
// in #message at once; a success answers the text to show once the caller has reloaded its list,
// so that the message and the list agree. Answers null on a refusal.
export async function saveRecord(path, record, texts) {
  const isNew = !record.ID;
  const result = await api(isNew ? "POST" : "PATCH", path, record);
  if (!result.ok) {
    showFailure(result, "Не сохранено");
    return null;
  }
  const done = isNew ? texts.created : texts.updated;
  return result.text ? `${done} (${result.text})` : done;
}

export function reportSaved(done, reloaded) {
  if (reloaded) showMessage(`${done}.`, "ok");
  else showMessage(`${done}, но список не обновился: обновите страницу.`, "error");
}
