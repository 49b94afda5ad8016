// A record list's page: the table (with its row buttons, its search, filter and archive switch,
// its count and pager), the form beside it and the line that stands in the form's place when
// logged out. It shows what the model holds; what the clerk does with it is list.js's.
//
//   on: {sort(index), edit(record, tr), archive(record, archive), page(n)}

import { element } from "/static/js/dom.js";
import { words } from "/static/js/glossary.js";
import { buildForm } from "/static/js/records/form.js";
import { PAGE_SIZE, countText, pageCount, pageOf } from "/static/js/records/list-rows.js";
import { buildTable, fillRows, link, showPlaceholder, sortableHeaders } from "/static/js/records/table.js";
import { loginLink } from "/static/js/return-address.js";

function filterControl(config, id) {
  const select = element("select", { id });
  const field = element("div", { className: "field" }, [
    element("label", { htmlFor: id, textContent: config.filter.label }),
    select,
  ]);
  return { select, field };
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

export function buildListView(container, config, model, on) {
  const { readOnly } = model;
  const key = config.key;
  const tableId = config.primary ? "records" : `records-${key}`;
  const formId = config.primary ? "record-form" : `record-form-${key}`;
  const view = { formId };

  const dataColumns = model.columns.length;
  const columns = [...model.columns];
  if (!readOnly || config.rowLinks || config.archive) columns.push({ label: "Действия", value: (r) => rowActions(r), className: "actions" });
  const { table, wrap, tbody } = buildTable({ id: tableId, columns });
  const markSorted = sortableHeaders(table, [...Array(dataColumns).keys()], on.sort);

  const note = config.note === undefined ? "" : config.note;
  const form = buildForm({
    formId,
    idPrefix: key,
    fields: config.fields,
    note,
    keepsStored: !config.wholeUpdate,
    validate: config.check ? (record) => config.check(record, model.notArchived()) : null,
  });
  const formTitle = element("h3", { id: `${formId}-title` });
  view.newButton = element("button", { type: "button", className: "secondary", textContent: "Новая запись" });
  if (model.canCreate) form.actions.append(view.newButton);
  else {
    view.cancelButton = element("button", { type: "button", className: "secondary", textContent: "Отмена" });
    form.actions.append(view.cancelButton);
  }
  form.form.setAttribute("aria-labelledby", formTitle.id);
  if (config.primary && !readOnly) skipToForm(form, () => loginLine);

  const toolbar = element("div", { className: "toolbar" });
  const searchId = `${key}-search`;
  const search = element("input", { id: searchId, type: "search", autocomplete: "off", placeholder: "Часть имени, номера, названия" });
  toolbar.append(element("div", { className: "field field-search" }, [element("label", { htmlFor: searchId, textContent: `Поиск: ${config.title}` }), search]));
  let filter = null;
  if (config.filter) {
    filter = filterControl(config, `${key}-filter`);
    toolbar.append(filter.field);
  }
  let showArchive = null;
  if (config.archive) {
    showArchive = element("input", { type: "checkbox", id: `${key}-show-archive` });
    toolbar.append(element("div", { className: "field field-check toolbar-check" }, [
      element("label", { htmlFor: showArchive.id }, [showArchive, element("span", { textContent: `Показать ${words.archive.toLocaleLowerCase("ru")}` })]),
    ]));
  }
  // What narrows the list: every one of them shows the first page again.
  view.narrowing = [[search, "input"], ...(filter ? [[filter.select, "change"]] : []), ...(showArchive ? [[showArchive, "change"]] : [])];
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

  let editingRow = null;

  function rowActions(record) {
    const cell = element("span");
    const isArchived = model.archived.has(record.ID);
    if (isArchived) cell.append(element("span", { className: "archived-mark", textContent: "В архиве" }), " ");
    if (model.canWrite() && !isArchived) {
      const edit = element("button", { type: "button", className: "small secondary", textContent: "Изменить" });
      edit.addEventListener("click", () => on.edit(record, edit.closest("tr")));
      cell.append(edit, " ");
    }
    for (const extra of config.rowLinks || []) {
      cell.append(link(extra.href(record), extra.text), " ");
    }
    if (model.canArchive()) {
      const button = element("button", { type: "button", className: "small secondary", textContent: isArchived ? "Вернуть" : "В архив" });
      button.addEventListener("click", () => on.archive(record, !isArchived));
      cell.append(button, " ");
    }
    return cell;
  }

  function filterValue() {
    return filter ? filter.select.value : "";
  }

  function withArchive() {
    return Boolean(showArchive && showArchive.checked);
  }

  function visibleRows() {
    return model.visibleRows({ query: search.value, filterValue: filterValue(), withArchive: withArchive() });
  }

  function pageButton(text, target, label = "") {
    const button = element("button", { type: "button", className: "small secondary", textContent: text });
    if (label) button.setAttribute("aria-label", label);
    if (target === model.page) button.setAttribute("aria-current", "page");
    button.addEventListener("click", () => on.page(target));
    return button;
  }

  function renderPager(total) {
    const pages = pageCount(total);
    pager.hidden = pages <= 1;
    if (pager.hidden) return pager.replaceChildren();
    const { page } = model;
    const buttons = [];
    if (page > 1) buttons.push(pageButton("← Назад", page - 1, "Предыдущая страница"));
    for (let n = 1; n <= pages; n++) buttons.push(pageButton(String(n), n, `Страница ${n}`));
    if (page < pages) buttons.push(pageButton("Вперёд →", page + 1, "Следующая страница"));
    pager.replaceChildren(...buttons);
  }

  function render() {
    const rows = visibleRows();
    model.page = Math.min(model.page, pageCount(rows.length));
    const shown = pageOf(rows, model.page).map((row) => row.record);
    fillRows(tbody, shown, columns, search.value.trim() ? "Ничего не найдено." : config.emptyText || "Записей нет.");
    for (const tr of tbody.rows) if (model.archived.has(Number(tr.dataset.id))) tr.classList.add("is-archived");
    count.textContent = countText(shown.length, rows.length, model.page, model.total(withArchive()));
    renderPager(rows.length);
    markSorted(model.sortColumn, model.sortDirection);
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
    model.page = Math.floor(index / PAGE_SIZE) + 1;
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

  // The form for a new record, or (a list that only edits) waiting for a row to be chosen.
  function showCreate(presets) {
    markRow(null);
    if (model.canCreate) {
      formTitle.textContent = "Добавление записи";
      form.fill(presets, { modeText: "Заполните поля и нажмите «Сохранить»." });
      form.setEnabled(true);
    } else {
      formTitle.textContent = "Изменение записи";
      form.fill(null, { modeText: "Выберите запись в таблице кнопкой «Изменить»." });
      form.setEnabled(false);
    }
  }

  function showEdit(record, tr) {
    markRow(tr);
    formTitle.textContent = `Изменение записи № ${record.ID}`;
    form.fill(record, { id: record.ID, modeText: "Измените поля и нажмите «Сохранить»." });
    form.setEnabled(true);
    form.form.scrollIntoView({ block: "nearest", behavior: "smooth" });
    form.focusFirst();
  }

  function showAccess() {
    const allowed = model.canWrite();
    formTitle.hidden = !allowed;
    form.form.hidden = !allowed;
    loginLine.hidden = allowed || readOnly;
    section.classList.toggle("no-actions", !allowed && !config.rowLinks && !config.archive);
    render();
  }

  function showLoading() {
    showPlaceholder(tbody, columns.length, "Загрузка…");
  }

  function showNotLoaded() {
    showPlaceholder(tbody, columns.length, "Список не загружен.");
    count.textContent = "";
  }

  // The filter's choices after the references arrived: the one chosen stays, else the one the
  // address asks for (at the first load), else all.
  function fillFilter(options) {
    if (!filter) return;
    const wanted = config.filter.param && new URLSearchParams(location.search).get(config.filter.param);
    const previous = filter.select.options.length ? filterValue() : wanted || "";
    filter.select.replaceChildren(...options.map(([value, text]) => element("option", { value, textContent: text })));
    filter.select.value = options.some(([value]) => value === previous) ? previous : "";
  }

  function rowOf(id) {
    return tbody.querySelector(`tr[data-id="${id}"]`);
  }

  function scrollToTable() {
    table.scrollIntoView({ block: "start" });
  }

  return Object.assign(view, {
    form,
    filterValue,
    render,
    showSaved,
    showCreate,
    showEdit,
    showAccess,
    showLoading,
    showNotLoaded,
    fillFilter,
    rowOf,
    scrollToTable,
  });
}
