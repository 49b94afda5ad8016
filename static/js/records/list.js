// One kind of record on a page: its table (referenced records shown by name) and a form that
// creates records (POST) and changes them (PATCH). Pages only describe their records.
//
//   mountRecords(container, {
//     key, primary?, title, path, fields, texts: {created, updated}, canCreate?, readOnly?,
//     note?,            // shown while editing; by default that empty fields keep stored values
//     filter?: {key, label, allLabel, labels?: [trueLabel, falseLabel], param?: URL query name},
//     rowLinks?: [{text, href(record)}], emptyText?, afterWrite?() })
//   → { reload(), ready }

import { loadList } from "/static/js/api.js";
import { displayValue, loadRefs } from "/static/js/records/fields.js";
import { buildForm, element, reportSaved, saveRecord } from "/static/js/records/form.js";
import { buildTable, fillRows, link, showPlaceholder } from "/static/js/records/table.js";

// Most updates write only the non-zero fields of the body, so a field cannot be cleared by a save.
const KEEPS_STORED =
  "При изменении пустые поля, нули и снятые флажки не записываются: останутся прежние значения.";

function filterControl(config, id) {
  const select = element("select", { id });
  const field = element("div", { className: "field" }, [
    element("label", { htmlFor: id, textContent: config.filter.label }),
    select,
  ]);
  return { select, field };
}

function filterOptions(filter, fieldDef, refs) {
  const options = [["", filter.allLabel || "Все"]];
  if (fieldDef.type === "bool") {
    const [yes, no] = filter.labels || ["да", "нет"];
    options.push(["true", yes], ["false", no]);
  } else {
    const lookup = refs.get(fieldDef.key) || new Map();
    const entries = [...lookup.entries()].sort((a, b) => String(a[1]).localeCompare(String(b[1]), "ru"));
    for (const [id, label] of entries) options.push([String(id), label]);
  }
  return options;
}

function matchesFilter(record, key, value) {
  if (value === "") return true;
  return String(record[key]) === value;
}

export function mountRecords(container, config) {
  const readOnly = Boolean(config.readOnly);
  const canCreate = !readOnly && config.canCreate !== false;
  const key = config.key;
  const tableId = config.primary ? "records" : `records-${key}`;
  const formId = config.primary ? "record-form" : `record-form-${key}`;
  const listed = config.fields.filter((f) => f.list !== false);
  const texts = config.texts || { created: "Запись добавлена", updated: "Запись изменена" };

  let records = [];
  let refs = new Map();
  let editingRow = null;

  const columns = [
    { label: "№", value: (r) => String(r.ID), className: "num" },
    ...listed.map((f) => ({ label: f.column || f.label, value: (r) => displayValue(f, r, refs), className: f.type === "number" ? "num" : "" })),
  ];
  if (!readOnly || config.rowLinks) columns.push({ label: "Действия", value: (r) => rowActions(r), className: "actions" });
  const { wrap, tbody } = buildTable({ id: tableId, columns });

  const note = config.note === undefined ? KEEPS_STORED : config.note;
  const form = buildForm({ formId, idPrefix: key, fields: config.fields, note });
  const formTitle = element("h3", { id: `${formId}-title` });
  const newButton = element("button", { type: "button", className: "secondary", textContent: "Новая запись" });
  if (canCreate) form.actions.append(newButton);
  else {
    const cancel = element("button", { type: "button", className: "secondary", textContent: "Отмена" });
    cancel.addEventListener("click", () => startCreate());
    form.actions.append(cancel);
  }
  form.form.setAttribute("aria-labelledby", formTitle.id);

  const toolbar = element("div", { className: "toolbar" });
  let filter = null;
  if (config.filter) {
    filter = filterControl(config, `${key}-filter`);
    filter.select.addEventListener("change", render);
    toolbar.append(filter.field);
  }

  const headingId = `${key}-heading`;
  const section = element("section", { className: "records-section" }, [
    element("h2", { id: headingId, textContent: config.title }),
    readOnly
      ? element("div", { className: "panel" }, [toolbar, wrap])
      : element("div", { className: "layout-records" }, [
          element("div", { className: "panel" }, [toolbar, wrap]),
          element("div", { className: "panel form-panel" }, [formTitle, form.form]),
        ]),
  ]);
  section.setAttribute("aria-labelledby", headingId);
  container.append(section);

  function rowActions(record) {
    const cell = element("span");
    if (!readOnly) {
      const edit = element("button", { type: "button", className: "small secondary", textContent: "Изменить" });
      edit.addEventListener("click", () => startEdit(record, edit.closest("tr")));
      cell.append(edit, " ");
    }
    for (const extra of config.rowLinks || []) {
      cell.append(link(extra.href(record), extra.text), " ");
    }
    return cell;
  }

  function filterValue() {
    return filter ? filter.select.value : "";
  }

  function render() {
    const shown = records.filter((r) => !filter || matchesFilter(r, config.filter.key, filterValue()));
    fillRows(tbody, shown, columns, config.emptyText || "Записей нет.");
    if (editingRow) {
      editingRow = tbody.querySelector(`tr[data-id="${form.editingId}"]`);
      if (editingRow) editingRow.classList.add("is-editing");
    }
  }

  function markRow(tr) {
    if (editingRow) editingRow.classList.remove("is-editing");
    editingRow = tr;
    if (tr) tr.classList.add("is-editing");
  }

  function startCreate() {
    markRow(null);
    const presets = {};
    if (filter && filterValue() !== "") {
      const def = config.fields.find((f) => f.key === config.filter.key);
      presets[def.key] = def.type === "bool" ? filterValue() === "true" : Number(filterValue());
    }
    if (canCreate) {
      formTitle.textContent = "Добавление записи";
      form.fill(presets, { modeText: "Заполните поля и нажмите «Сохранить»." });
      form.setEnabled(true);
    } else {
      formTitle.textContent = "Изменение записи";
      form.fill(null, { modeText: "Выберите запись в таблице кнопкой «Изменить»." });
      form.setEnabled(false);
    }
  }

  function startEdit(record, tr) {
    markRow(tr);
    formTitle.textContent = `Изменение записи № ${record.ID}`;
    form.fill(record, { id: record.ID, modeText: "Измените поля и нажмите «Сохранить»." });
    form.setEnabled(true);
    form.form.scrollIntoView({ block: "nearest", behavior: "smooth" });
    form.focusFirst();
  }

  async function reload() {
    showPlaceholder(tbody, columns.length, "Загрузка…");
    refs = await loadRefs(config.fields);
    form.setRefs(refs);
    if (filter) {
      const wanted = config.filter.param && new URLSearchParams(location.search).get(config.filter.param);
      const previous = filter.select.options.length ? filterValue() : wanted || "";
      const options = filterOptions(config.filter, config.fields.find((f) => f.key === config.filter.key), refs);
      filter.select.replaceChildren(...options.map(([value, text]) => element("option", { value, textContent: text })));
      filter.select.value = options.some(([value]) => value === previous) ? previous : "";
    }
    const list = await loadList(config.path, `«${config.title}»`);
    if (!list) {
      records = [];
      showPlaceholder(tbody, columns.length, "Список не загружен.");
      return false;
    }
    records = list;
    render();
    return true;
  }

  newButton.addEventListener("click", () => {
    startCreate();
    form.focusFirst();
  });

  form.form.addEventListener("submit", async (event) => {
    event.preventDefault();
    const record = form.read();
    if (!record) return;
    if (!record.ID && !canCreate) return;
    form.submit.disabled = true;
    const done = await saveRecord(config.path, record, texts);
    form.submit.disabled = false;
    if (!done) return;
    const reloaded = await reload();
    startCreate();
    if (config.afterWrite) await config.afterWrite();
    reportSaved(done, reloaded);
  });

  startCreate();
  const ready = reload().then(() => {
    // The selects of the form need the references, which have just arrived.
    if (!form.editingId) startCreate();
  });

  return { reload, ready };
}
