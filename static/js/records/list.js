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
//
// This file is what happens when the clerk acts and when the records arrive; what the list holds
// is list-model.js's, how it is shown list-view.js's.

import { loadList, showFailure, showMessage } from "/static/js/api.js";
import { archivedIds, setArchived } from "/static/js/archive.js";
import { takeDraft, trackForm } from "/static/js/drafts.js";
import { saved as savedTexts } from "/static/js/glossary.js";
import { loadRefs } from "/static/js/records/fields.js";
import { listModel } from "/static/js/records/list-model.js";
import { buildListView } from "/static/js/records/list-view.js";
import { reportDescribed, saveAndDescribe } from "/static/js/records/save.js";
import { onSessionChange } from "/static/js/session.js";

export function mountRecords(container, config) {
  const createdText = (config.texts && config.texts.created) || "Запись добавлена";
  const archiveTexts = savedTexts[config.key] || { archived: "Запись перенесена в архив", restored: "Запись возвращена из архива" };

  const model = listModel(config);
  const view = buildListView(container, config, model, {
    sort(index) {
      model.sortBy(index);
      view.render();
    },
    edit: startEdit,
    archive: toggleArchived,
    page(target) {
      model.page = target;
      view.render();
      view.scrollToTable();
    },
  });
  const { form, formId } = view;

  for (const [control, event] of view.narrowing) {
    control.addEventListener(event, () => {
      model.page = 1;
      view.render();
    });
  }
  if (view.cancelButton) view.cancelButton.addEventListener("click", () => startCreate());

  function startCreate() {
    view.showCreate(model.presets(view.filterValue()));
  }

  function startEdit(record, tr) {
    view.showEdit(record, tr);
  }

  async function reload() {
    view.showLoading();
    const archiveRead = archivedIds(config.archive);
    model.refs = await loadRefs(config.fields);
    form.setRefs(model.refs);
    if (config.filter) view.fillFilter(model.filterOptions());
    const list = await loadList(config.path, `«${config.title}»`);
    model.archived = await archiveRead;
    if (!list) {
      model.records = [];
      view.showNotLoaded();
      return false;
    }
    model.records = list;
    view.render();
    return true;
  }

  async function toggleArchived(record, archive) {
    const result = await setArchived(config.archive, record.ID, archive);
    if (!result.ok) {
      showFailure(result, archive ? "Не перенесено в архив" : "Не возвращено из архива");
      return;
    }
    model.archived = await archivedIds(config.archive);
    if (form.editingId === record.ID) startCreate();
    view.render();
    if (!archive) view.showSaved(record.ID);
    showMessage(`${archive ? archiveTexts.archived : archiveTexts.restored}: № ${record.ID}.`, "ok");
    if (config.afterWrite) await config.afterWrite();
  }

  onSessionChange(view.showAccess);

  // A form left for the login comes back as it was: the same record, the same changes.
  trackForm(formId, { snapshot: () => ({ editingId: form.editingId, values: form.values() }), isDirty: () => form.isDirty() });
  function restoreDraft() {
    if (!model.canWrite()) return;
    const draft = takeDraft(formId);
    if (!draft) return;
    const record = draft.editingId && model.records.find((r) => r.ID === draft.editingId);
    if (record) startEdit(record, view.rowOf(record.ID));
    else if (!draft.editingId) startCreate();
    else return showMessage(`Запись № ${draft.editingId} больше не найдена: изменения не восстановлены.`, "error");
    form.setValues(draft.values);
    showMessage("Форма восстановлена, как вы её оставили: проверьте поля и нажмите «Сохранить».", "info");
  }

  view.newButton.addEventListener("click", () => {
    startCreate();
    form.focusFirst();
  });

  form.form.addEventListener("submit", async (event) => {
    event.preventDefault();
    const before = form.before;
    const record = form.read();
    if (!record) return;
    if (!record.ID && !model.canCreate) return;
    const known = new Set(model.records.map((r) => r.ID));
    form.submit.disabled = true;
    const done = await saveAndDescribe({ path: config.path, fields: config.fields, createdText }, record, before);
    form.submit.disabled = false;
    if (!done) return;
    const reloaded = await reload();
    startCreate();
    if (config.afterWrite) await config.afterWrite();
    reportDescribed(done, reloaded);
    // The API answers no id for a create: the new record is the one the list did not have.
    const id = done.id || Math.max(0, ...model.records.map((r) => r.ID).filter((x) => !known.has(x)));
    if (reloaded && id) view.showSaved(id);
  });

  startCreate();
  view.showAccess();
  const ready = reload().then(() => {
    // The selects of the form need the references, which have just arrived.
    if (!form.editingId) startCreate();
    restoreDraft();
  });

  return { reload, ready };
}
