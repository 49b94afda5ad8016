// One kind of record on a page: its table (referenced records shown by name) and a form that
// creates records (POST) and changes them (PATCH). Pages only describe their records.
//
//   mountRecords(container, {
//     key, primary?, title, path, fields, texts: {created}, canCreate?, readOnly?,
//     archive?: the kind's name in /api/archive/, so that records can be put aside,
//     wholeUpdate?: the kind's update stores every field, so an edit may empty one,
//     check?(record, records): a problem of the whole record, {key, text}, or null,
//     note?,            // shown while editing
//     hint?,            // a line under the list's heading
//     filter?: {key, label, allLabel, labels?: [trueLabel, falseLabel], param?: URL query name},
//     rowLinks?: [{text, href(record)}], emptyText?, afterWrite?() })
//   → { reload(), ready }
//
// Long lists have a search box, sortable columns (the first text column by default) and pages of
// PAGE_SIZE rows; after a save the saved row is shown, marked for a moment and focused.

import { loadList, showFailure, showMessage } from "/static/js/api.js";
import { archivedIds, setArchived } from "/static/js/archive.js";
import { takeDraft, trackForm } from "/static/js/drafts.js";
import { saved as savedTexts, words } from "/static/js/glossary.js";
import { displayValue, loadRefs } from "/static/js/records/fields.js";
import { buildForm, element } from "/static/js/records/form.js";
import { PAGE_SIZE, countText, matching, pageCount, pageOf, sorted } from "/static/js/records/list-view.js";
import { reportDescribed, saveAndDescribe } from "/static/js/records/save.js";
import { buildTable, fillRows, link, showPlaceholder, sortableHeaders } from "/static/js/records/table.js";
import { loginLink } from "/static/js/return-address.js";
import { getToken, onSessionChange } from "/static/js/session.js";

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

// The link at the top of the page that takes a keyboard straight to the form, past the list;
// logged out, to the line that stands in the form's place (`loginLine()`), and its link.
function skipToForm(form, loginLine) {
  const skip = element("a", { className: "skip-link skip-to-form", href: `#${form.form.id}`, textContent: "К форме записи" });
  skip.addEventListener("click", (event) => {
    event.preventDefault();
    if (form.form.hidden) {
      loginLine().scrollIntoView({ block: "start" });
      loginLine().querySelector("a").focus();
      return;
    }
    form.form.scrollIntoView({ block: "start" });
    form.focusFirst();
  });
  const first = document.querySelector(".skip-link");
  if (first) first.after(skip);
  else document.body.prepend(skip);
}

export function mountRecords(container, config) {
  const readOnly = Boolean(config.readOnly);
  const canCreate = !readOnly && config.canCreate !== false;
  const key = config.key;
  const tableId = config.primary ? "records" : `records-${key}`;
  const formId = config.primary ? "record-form" : `record-form-${key}`;
  const listed = config.fields.filter((f) => f.list !== false);
  const createdText = (config.texts && config.texts.created) || "Запись добавлена";
  const archiveTexts = savedTexts[key] || { archived: "Запись перенесена в архив", restored: "Запись возвращена из архива" };
  // Asked at each use: a login or logout in another tab changes it.
  const canWrite = () => !readOnly && Boolean(getToken());
  const canArchive = () => Boolean(config.archive) && canWrite();

  let records = [];
  let archived = new Set();
  let refs = new Map();
  let editingRow = null;
  let page = 1;

  const columns = [
    { label: "№", value: (r) => String(r.ID), className: "num", numeric: true },
    ...listed.map((f) => ({ label: f.column || f.label, value: (r) => displayValue(f, r, refs), className: f.type === "number" ? "num" : "", numeric: f.type === "number" })),
  ];
  const dataColumns = columns.length;
  if (!readOnly || config.rowLinks || config.archive) columns.push({ label: "Действия", value: (r) => rowActions(r), className: "actions" });
  const { table, wrap, tbody } = buildTable({ id: tableId, columns });

  // Alphabetical by the first text column, else by the first column after the number.
  const firstText = listed.findIndex((f) => f.type === "text");
  let sortColumn = firstText >= 0 ? firstText + 1 : Math.min(1, dataColumns - 1);
  let sortDirection = "ascending";
  const markSorted = sortableHeaders(table, [...Array(dataColumns).keys()], (index) => {
    sortDirection = index === sortColumn && sortDirection === "ascending" ? "descending" : "ascending";
    sortColumn = index;
    page = 1;
    render();
  });

  const note = config.note === undefined ? "" : config.note;
  const form = buildForm({
    formId,
    idPrefix: key,
    fields: config.fields,
    note,
    keepsStored: !config.wholeUpdate,
    validate: config.check ? (record) => config.check(record, records.filter((r) => !archived.has(r.ID))) : null,
  });
  const formTitle = element("h3", { id: `${formId}-title` });
  const newButton = element("button", { type: "button", className: "secondary", textContent: "Новая запись" });
  if (canCreate) form.actions.append(newButton);
  else {
    const cancel = element("button", { type: "button", className: "secondary", textContent: "Отмена" });
    cancel.addEventListener("click", () => startCreate());
    form.actions.append(cancel);
  }
  form.form.setAttribute("aria-labelledby", formTitle.id);
  if (config.primary && !readOnly) skipToForm(form, () => loginLine);

  const toolbar = element("div", { className: "toolbar" });
  const searchId = `${key}-search`;
  const search = element("input", { id: searchId, type: "search", autocomplete: "off", placeholder: "Часть имени, номера, названия" });
  toolbar.append(element("div", { className: "field field-search" }, [element("label", { htmlFor: searchId, textContent: `Поиск: ${config.title}` }), search]));
  search.addEventListener("input", () => {
    page = 1;
    render();
  });
  let filter = null;
  if (config.filter) {
    filter = filterControl(config, `${key}-filter`);
    filter.select.addEventListener("change", () => {
      page = 1;
      render();
    });
    toolbar.append(filter.field);
  }
  let showArchive = null;
  if (config.archive) {
    showArchive = element("input", { type: "checkbox", id: `${key}-show-archive` });
    showArchive.addEventListener("change", () => {
      page = 1;
      render();
    });
    toolbar.append(element("div", { className: "field field-check toolbar-check" }, [
      element("label", { htmlFor: showArchive.id }, [showArchive, element("span", { textContent: `Показать ${words.archive.toLocaleLowerCase("ru")}` })]),
    ]));
  }
  const count = element("p", { className: "list-count", id: `${key}-count` });
  count.setAttribute("aria-live", "polite");
  const pager = element("nav", { className: "pager", hidden: true });
  pager.setAttribute("aria-label", `Страницы списка «${config.title}»`);

  // Logged out, the form gives way to a line that leads to the login and back.
  const loginLine = element("p", { className: "muted login-needed" }, [
    loginLink("Войдите"),
    ", чтобы добавлять и изменять записи.",
  ]);

  const headingId = `${key}-heading`;
  const listPanel = element("div", { className: "panel" }, [toolbar, count, wrap, pager]);
  const section = element("section", { className: "records-section" }, [
    element("h2", { id: headingId, textContent: config.title }),
    ...(config.hint ? [element("p", { className: "hint section-hint", textContent: config.hint })] : []),
    readOnly
      ? listPanel
      : element("div", { className: "layout-records" }, [
          listPanel,
          element("div", { className: "panel form-panel" }, [formTitle, form.form, loginLine]),
        ]),
  ]);
  section.setAttribute("aria-labelledby", headingId);
  container.append(section);

  function rowActions(record) {
    const cell = element("span");
    const isArchived = archived.has(record.ID);
    if (isArchived) cell.append(element("span", { className: "archived-mark", textContent: "В архиве" }), " ");
    if (canWrite() && !isArchived) {
      const edit = element("button", { type: "button", className: "small secondary", textContent: "Изменить" });
      edit.addEventListener("click", () => startEdit(record, edit.closest("tr")));
      cell.append(edit, " ");
    }
    for (const extra of config.rowLinks || []) {
      cell.append(link(extra.href(record), extra.text), " ");
    }
    if (canArchive()) {
      const button = element("button", { type: "button", className: "small secondary", textContent: isArchived ? "Вернуть" : "В архив" });
      button.addEventListener("click", () => toggleArchived(record, !isArchived));
      cell.append(button, " ");
    }
    return cell;
  }

  function filterValue() {
    return filter ? filter.select.value : "";
  }

  // Every row the filters let through, sorted, before paging.
  function visibleRows() {
    const withArchive = showArchive && showArchive.checked;
    const rows = records
      .filter((r) => !filter || matchesFilter(r, config.filter.key, filterValue()))
      .filter((r) => withArchive || !archived.has(r.ID))
      .map((record) => ({ record, texts: columns.slice(0, dataColumns).map((c) => c.value(record)) }));
    return sorted(matching(rows, search.value), sortColumn, columns[sortColumn].numeric, sortDirection);
  }

  function pageButton(text, target, label = "") {
    const button = element("button", { type: "button", className: "small secondary", textContent: text });
    if (label) button.setAttribute("aria-label", label);
    if (target === page) button.setAttribute("aria-current", "page");
    button.addEventListener("click", () => {
      page = target;
      render();
      table.scrollIntoView({ block: "start" });
    });
    return button;
  }

  function renderPager(total) {
    const pages = pageCount(total);
    pager.hidden = pages <= 1;
    if (pager.hidden) return pager.replaceChildren();
    const buttons = [];
    if (page > 1) buttons.push(pageButton("← Назад", page - 1, "Предыдущая страница"));
    for (let n = 1; n <= pages; n++) buttons.push(pageButton(String(n), n, `Страница ${n}`));
    if (page < pages) buttons.push(pageButton("Вперёд →", page + 1, "Следующая страница"));
    pager.replaceChildren(...buttons);
  }

  function render() {
    const rows = visibleRows();
    page = Math.min(page, pageCount(rows.length));
    const shown = pageOf(rows, page).map((row) => row.record);
    fillRows(tbody, shown, columns, search.value.trim() ? "Ничего не найдено." : config.emptyText || "Записей нет.");
    for (const tr of tbody.rows) if (archived.has(Number(tr.dataset.id))) tr.classList.add("is-archived");
    const all = records.filter((r) => (showArchive && showArchive.checked) || !archived.has(r.ID)).length;
    count.textContent = countText(shown.length, rows.length, page, all);
    renderPager(rows.length);
    markSorted(sortColumn, sortDirection);
    if (editingRow) {
      editingRow = tbody.querySelector(`tr[data-id="${form.editingId}"]`);
      if (editingRow) editingRow.classList.add("is-editing");
    }
  }

  // Brings the row of the record into view (its page, and the search cleared when it hides the
  // row), marks it for a moment and puts the focus on it.
  function showSaved(id) {
    let rows = visibleRows();
    if (!rows.some((r) => r.record.ID === id)) {
      search.value = "";
      if (filter) filter.select.value = "";
      rows = visibleRows();
    }
    const index = rows.findIndex((r) => r.record.ID === id);
    if (index < 0) return;
    page = Math.floor(index / PAGE_SIZE) + 1;
    render();
    const tr = tbody.querySelector(`tr[data-id="${id}"]`);
    if (!tr) return;
    tr.tabIndex = -1;
    tr.classList.add("is-saved");
    tr.scrollIntoView({ block: "center" });
    tr.focus({ preventScroll: true });
    setTimeout(() => tr.classList.remove("is-saved"), 4000);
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
    const archiveRead = archivedIds(config.archive);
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
    archived = await archiveRead;
    if (!list) {
      records = [];
      showPlaceholder(tbody, columns.length, "Список не загружен.");
      count.textContent = "";
      return false;
    }
    records = list;
    render();
    return true;
  }

  async function toggleArchived(record, archive) {
    const result = await setArchived(config.archive, record.ID, archive);
    if (!result.ok) {
      showFailure(result, archive ? "Не перенесено в архив" : "Не возвращено из архива");
      return;
    }
    archived = await archivedIds(config.archive);
    if (form.editingId === record.ID) startCreate();
    render();
    if (!archive) showSaved(record.ID);
    showMessage(`${archive ? archiveTexts.archived : archiveTexts.restored}: № ${record.ID}.`, "ok");
    if (config.afterWrite) await config.afterWrite();
  }

  function showAccess() {
    const allowed = canWrite();
    formTitle.hidden = !allowed;
    form.form.hidden = !allowed;
    loginLine.hidden = allowed || readOnly;
    section.classList.toggle("no-actions", !allowed && !config.rowLinks && !config.archive);
    render();
  }
  onSessionChange(showAccess);

  // A form left for the login comes back as it was: the same record, the same changes.
  trackForm(formId, { snapshot: () => ({ editingId: form.editingId, values: form.values() }), isDirty: () => form.isDirty() });
  function restoreDraft() {
    if (!canWrite()) return;
    const draft = takeDraft(formId);
    if (!draft) return;
    const record = draft.editingId && records.find((r) => r.ID === draft.editingId);
    if (record) startEdit(record, tbody.querySelector(`tr[data-id="${record.ID}"]`));
    else if (!draft.editingId) startCreate();
    else return showMessage(`Запись № ${draft.editingId} больше не найдена: изменения не восстановлены.`, "error");
    form.setValues(draft.values);
    showMessage("Форма восстановлена, как вы её оставили: проверьте поля и нажмите «Сохранить».", "info");
  }

  newButton.addEventListener("click", () => {
    startCreate();
    form.focusFirst();
  });

  form.form.addEventListener("submit", async (event) => {
    event.preventDefault();
    const before = form.before;
    const record = form.read();
    if (!record) return;
    if (!record.ID && !canCreate) return;
    const known = new Set(records.map((r) => r.ID));
    form.submit.disabled = true;
    const done = await saveAndDescribe({ path: config.path, fields: config.fields, createdText }, record, before);
    form.submit.disabled = false;
    if (!done) return;
    const reloaded = await reload();
    startCreate();
    if (config.afterWrite) await config.afterWrite();
    reportDescribed(done, reloaded);
    // The API answers no id for a create: the new record is the one the list did not have.
    const id = done.id || Math.max(0, ...records.map((r) => r.ID).filter((x) => !known.has(x)));
    if (reloaded && id) showSaved(id);
  });

  startCreate();
  showAccess();
  const ready = reload().then(() => {
    // The selects of the form need the references, which have just arrived.
    if (!form.editingId) startCreate();
    restoreDraft();
  });

  return { reload, ready };
}
