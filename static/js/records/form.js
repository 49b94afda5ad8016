// The record form shared by lists and cards: one labelled control per field, filled from a
// record, read back into a record, and sent to the API.

import { showMessage } from "/static/js/api.js";
import { element } from "/static/js/dom.js";
import { cannotClear } from "/static/js/glossary.js";
import { clearedProblem, normalTime, valueProblem } from "/static/js/records/checks.js";
import { emptyValue, readControl, refLabel } from "/static/js/records/fields.js";

function sortedEntries(lookup) {
  return [...(lookup || new Map()).entries()].sort((a, b) => String(a[1]).localeCompare(String(b[1]), "ru"));
}

function fillOptions(select, lookup, current) {
  const options = [element("option", { value: "0", textContent: "— не выбрано —" })];
  // Archived records are offered only to a record that already points at one.
  const archived = (lookup && lookup.archived) || new Set();
  for (const [id, label] of sortedEntries(lookup)) {
    if (archived.has(id) && id !== current) continue;
    options.push(element("option", { value: String(id), textContent: archived.has(id) ? `${label} (в архиве)` : label }));
  }
  // A record may point at a row the lookup does not have; keep its id so a save does not lose it.
  if (current && !(lookup && lookup.has(current))) {
    options.push(element("option", { value: String(current), textContent: refLabel(lookup, current) }));
  }
  select.replaceChildren(...options);
  select.value = String(current || 0);
}

// Whether an edit of a kind that keeps stored values can leave this field empty: it cannot, so
// the field says so.
function keepsStored(field, keeps) {
  return keeps && field.type !== "ref";
}

function buildControl(field, id, keeps) {
  const describedBy = [field.hint ? `${id}-hint` : "", keepsStored(field, keeps) ? `${id}-keep` : ""].filter(Boolean).join(" ");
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

function buildField(field, id, control, keeps) {
  const label = element("label", { htmlFor: id, textContent: field.label });
  const hint = field.hint ? [element("p", { id: `${id}-hint`, className: "hint", textContent: field.hint })] : [];
  if (keepsStored(field, keeps)) hint.push(element("p", { id: `${id}-keep`, className: "hint hint-keep", hidden: true, textContent: cannotClear }));
  hint.push(element("p", { id: `${id}-error`, className: "field-error", hidden: true }));
  if (field.type === "bool") {
    label.textContent = "";
    label.append(control, element("span", { textContent: field.label }));
    return element("div", { className: "field field-check" }, [label, ...hint]);
  }
  return element("div", { className: "field" }, [label, control, ...hint]);
}

// Builds <form id=formId>; answers the controller the list and the card drive. `keepsStored`: the
// kind's update writes only fields that carry a value, so an edit must not empty one.
// `validate(record)` answers a problem of the whole record, {key, text}, or null.
export function buildForm({ formId, idPrefix, fields, note, keepsStored: keeps = false, validate = null }) {
  const editable = fields.filter((f) => f.form !== false);
  const controls = new Map();
  const form = element("form", { id: formId, noValidate: true });
  const mode = element("p", { className: "form-mode", id: `${formId}-mode` });
  form.setAttribute("aria-describedby", mode.id);
  form.append(mode);
  for (const field of editable) {
    const id = `${idPrefix}-${field.key}`;
    const control = buildControl(field, id, keeps);
    controls.set(field.key, control);
    form.append(buildField(field, id, control, keeps));
  }
  const noteLine = element("p", { className: "hint", hidden: true, textContent: note || "" });
  const submit = element("button", { type: "submit", textContent: "Сохранить" });
  const actions = element("div", { className: "form-actions" }, [submit]);
  form.append(noteLine, actions);

  let refs = new Map();
  let editingId = 0;
  let filledWith = null;

  function errorLine(control) {
    return form.querySelector(`#${CSS.escape(control.id)}-error`);
  }

  function clearError(control) {
    control.removeAttribute("aria-invalid");
    const line = errorLine(control);
    if (!line) return;
    line.hidden = true;
    line.textContent = "";
    const ids = (control.getAttribute("aria-describedby") || "").split(" ").filter((x) => x && x !== line.id);
    if (ids.length) control.setAttribute("aria-describedby", ids.join(" "));
    else control.removeAttribute("aria-describedby");
  }

  // Tells the problem at its field as well as in #message, and puts the clerk there.
  function showError(control, text) {
    control.setAttribute("aria-invalid", "true");
    const line = errorLine(control);
    if (line) {
      line.textContent = text;
      line.hidden = false;
      const ids = (control.getAttribute("aria-describedby") || "").split(" ").filter(Boolean);
      if (!ids.includes(line.id)) control.setAttribute("aria-describedby", [line.id, ...ids].join(" "));
    }
    showMessage(text, "error");
    control.focus();
  }

  // The controls as filled, as JSON: a form differs from it once the clerk changed something.
  let filledValues = "";

  // What the controls hold, by field key: the form's draft, and what "changed" is measured by.
  function values() {
    const out = {};
    for (const [key, control] of controls) out[key] = control.type === "checkbox" ? control.checked : control.value;
    return out;
  }

  function setValues(saved) {
    for (const [key, control] of controls) {
      if (!saved || !(key in saved)) continue;
      if (control.type === "checkbox") control.checked = Boolean(saved[key]);
      else if (control.tagName !== "SELECT" || [...control.options].some((o) => o.value === String(saved[key]))) {
        control.value = String(saved[key]);
      }
    }
  }

  function fill(record, { id = 0, modeText = "" } = {}) {
    editingId = id;
    filledWith = id && record ? { ...record } : null;
    mode.textContent = modeText;
    noteLine.hidden = !(note && id);
    for (const line of form.querySelectorAll(".hint-keep")) line.hidden = !id;
    for (const field of editable) {
      const control = controls.get(field.key);
      const given = record && record[field.key] !== undefined;
      const value = given ? record[field.key] : emptyValue(field);
      clearError(control);
      if (field.type === "ref") fillOptions(control, refs.get(field.key), value);
      else if (field.type === "bool") control.checked = Boolean(value);
      else control.value = given ? String(value ?? "") : "";
    }
    filledValues = JSON.stringify(values());
  }

  // Answers the record to send, or null after pointing the user at the faulty field.
  function read() {
    const record = {};
    if (editingId) record.ID = editingId;
    for (const field of editable) {
      const control = controls.get(field.key);
      const { value, error } = readControl(field, control);
      const problem = error || valueProblem(field, value) || (keeps && editingId ? clearedProblem(field, filledWith, value) : "");
      if (problem) {
        showError(control, problem);
        return null;
      }
      clearError(control);
      record[field.key] = field.format === "time" && value !== "" ? normalTime(value) : value;
    }
    const whole = validate && validate(record);
    if (whole) {
      showError(controls.get(whole.key), whole.text);
      return null;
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
    // The record the form was filled with for an edit, as it was then.
    get before() {
      return filledWith;
    },
    setRefs(next) {
      refs = next;
    },
    fill,
    read,
    values,
    setValues,
    // Changed by the clerk since the last fill (a save or a reset fills it again).
    isDirty() {
      return filledValues !== "" && JSON.stringify(values()) !== filledValues;
    },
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
