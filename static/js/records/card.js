// One record on its own page: a chooser (also driven by ?id= in the address), its fields with
// referenced records by name, an edit form (PATCH), and lists of related records.
//
//   mountCard(container, {
//     key, path, fields, texts, note?, chooserLabel, recordLabel(record),
//     links?: {fieldKey: id => href},
//     pageLinks?: [{text, href(record)}] — links shown under the record's name,
//     related?: [{title, columns: [{label, value(row)}], emptyText, load: async (record) => rows,
//                 summary?: (rows) => text — a line under the table, when there are rows}],
//     extra?: {panel: Node, show(record)} — a part of the page's own, told which record is shown,
//             or a list of them })

import { loadList, showMessage } from "/static/js/api.js";
import { archivedIds } from "/static/js/archive.js";
import { takeDraft, trackForm } from "/static/js/drafts.js";
import { displayValue, loadRefs } from "/static/js/records/fields.js";
import { element } from "/static/js/dom.js";
import { buildForm } from "/static/js/records/form.js";
import { reportDescribed, saveAndDescribe } from "/static/js/records/save.js";
import { buildTable, fillRows, link, showPlaceholder } from "/static/js/records/table.js";
import { loginLink } from "/static/js/return-address.js";
import { getToken, onSessionChange } from "/static/js/session.js";

export function mountCard(container, config) {
  const chooserId = `${config.key}-choice`;
  const chooser = element("select", { id: chooserId });
  const toolbar = element("div", { className: "toolbar" }, [
    element("div", { className: "field" }, [
      element("label", { htmlFor: chooserId, textContent: config.chooserLabel }),
      chooser,
    ]),
  ]);

  const heading = element("h2", { id: `${config.key}-title` });
  const pageLinks = element("p", { className: "card-links" });
  const details = element("dl", { className: "card", id: "card" });
  const form = buildForm({ formId: "record-form", idPrefix: config.key, fields: config.fields, note: config.note, keepsStored: !config.wholeUpdate });
  const formTitle = element("h3", { id: "record-form-title", textContent: "Изменение записи" });
  form.form.setAttribute("aria-labelledby", formTitle.id);

  // Logged out, the form gives way to a line that leads to the login and back.
  const loginLine = element("p", { className: "muted login-needed" }, [
    loginLink("Войдите"),
    ", чтобы добавлять и изменять записи.",
  ]);

  const extras = [].concat(config.extra || []);
  const relatedParts = (config.related || []).map((part, index) => {
    const table = buildTable({ id: `${config.key}-related-${index}`, columns: part.columns });
    const summary = element("p", { className: "table-summary", hidden: true });
    const panel = element("section", { className: "panel" }, [element("h2", { textContent: part.title }), table.wrap, summary]);
    return { part, panel, tbody: table.tbody, summary };
  });

  const body = element("div", { hidden: true }, [
    element("div", { className: "layout-records" }, [
      element("section", { className: "panel" }, [heading, pageLinks, details]),
      element("div", { className: "panel form-panel" }, [formTitle, form.form, loginLine]),
    ]),
    ...extras.map((extra) => extra.panel),
    ...relatedParts.map((r) => r.panel),
  ]);
  body.setAttribute("aria-live", "polite");
  container.append(toolbar, body);

  let records = [];
  let refs = new Map();
  let current = null;

  function fieldValue(field, record) {
    const text = displayValue(field, record, refs);
    const href = config.links && config.links[field.key];
    return href && record[field.key] ? link(href(record[field.key]), text) : document.createTextNode(text);
  }

  async function showRelated(record) {
    await Promise.all(
      relatedParts.map(async ({ part, tbody, summary }) => {
        showPlaceholder(tbody, part.columns.length, "Загрузка…");
        summary.hidden = true;
        const rows = await part.load(record);
        if (rows === null) showPlaceholder(tbody, part.columns.length, "Не загружено.");
        else fillRows(tbody, rows, part.columns, part.emptyText || "Записей нет.");
        if (rows && rows.length && part.summary) {
          summary.textContent = part.summary(rows);
          summary.hidden = false;
        }
      }),
    );
  }

  function show(id) {
    current = records.find((r) => r.ID === id) || null;
    chooser.value = String(current ? current.ID : 0);
    const url = new URL(location.href);
    if (current) url.searchParams.set("id", String(current.ID));
    else url.searchParams.delete("id");
    history.replaceState(null, "", url);
    body.hidden = !current;
    if (!current) return;
    heading.textContent = config.recordLabel(current);
    pageLinks.replaceChildren(...(config.pageLinks || []).flatMap((l, i) => [...(i ? [" · "] : []), link(l.href(current), l.text)]));
    pageLinks.hidden = !(config.pageLinks || []).length;
    details.replaceChildren(
      element("dt", { textContent: "№ записи" }),
      element("dd", { textContent: String(current.ID) }),
      ...config.fields.flatMap((f) => [element("dt", { textContent: f.label }), element("dd", {}, [fieldValue(f, current)])]),
    );
    form.fill(current, { id: current.ID, modeText: "Измените поля и нажмите «Сохранить»." });
    showRelated(current);
    for (const extra of extras) extra.show(current);
  }

  async function reload(wantedId) {
    refs = await loadRefs(config.fields);
    form.setRefs(refs);
    const list = await loadList(config.path, "записи");
    if (!list) return false;
    records = [...list].sort((a, b) => config.recordLabel(a).localeCompare(config.recordLabel(b), "ru"));
    // An archived record is not offered, but one named in the address is still shown, marked.
    const archived = await archivedIds(config.archive);
    chooser.replaceChildren(
      element("option", { value: "0", textContent: "— выберите —" }),
      ...records
        .filter((r) => !archived.has(r.ID) || r.ID === wantedId)
        .map((r) => element("option", { value: String(r.ID), textContent: archived.has(r.ID) ? `${config.recordLabel(r)} (в архиве)` : config.recordLabel(r) })),
    );
    show(wantedId);
    if (!current && wantedId) showMessage(`Запись № ${wantedId} не найдена.`, "error");
    return true;
  }

  function showAccess() {
    const allowed = Boolean(getToken());
    formTitle.hidden = !allowed;
    form.form.hidden = !allowed;
    loginLine.hidden = allowed;
  }
  onSessionChange(showAccess);
  showAccess();

  // The edit left for the login comes back as it was, on the same record (its ?id= is in the
  // address the login returns to).
  trackForm("record-form", { snapshot: () => ({ id: current && current.ID, values: form.values() }), isDirty: () => form.isDirty() });
  function restoreDraft() {
    if (!getToken()) return;
    const draft = takeDraft("record-form");
    if (!draft || !current || draft.id !== current.ID) return;
    form.setValues(draft.values);
    showMessage("Форма восстановлена, как вы её оставили: проверьте поля и нажмите «Сохранить».", "info");
  }

  chooser.addEventListener("change", () => {
    showMessage("");
    show(Number(chooser.value));
  });

  form.form.addEventListener("submit", async (event) => {
    event.preventDefault();
    const before = form.before;
    const record = form.read();
    if (!record || !record.ID) return;
    form.submit.disabled = true;
    const done = await saveAndDescribe({ path: config.path, fields: config.fields, createdText: config.texts.created }, record, before);
    form.submit.disabled = false;
    if (done) reportDescribed(done, await reload(record.ID));
  });

  const fromAddress = Number(new URLSearchParams(location.search).get("id")) || 0;
  if (!fromAddress) showMessage(`${config.chooserLabel}: выберите запись из списка.`, "info");
  return {
    ready: reload(fromAddress).then((loaded) => {
      if (loaded) restoreDraft();
      return loaded;
    }),
  };
}
