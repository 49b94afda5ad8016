import { loadList, loadLookup } from "/static/js/api.js";
import { words } from "/static/js/glossary.js";
import * as kinds from "/static/js/kinds.js";
import { element } from "/static/js/dom.js";
import { mountRecords } from "/static/js/records/list.js";
import { buildTable, fillRows, showPlaceholder } from "/static/js/records/table.js";
import { refs } from "/static/js/references.js";

const app = document.getElementById("app");

mountRecords(app, {
  ...kinds.cycle,
  key: "cycle",
  primary: true,
  title: "Циклы",
  afterWrite: () => modules.reload(),
});

const modules = mountRecords(app, {
  ...kinds.module,
  key: "module",
  title: words.modules,
  filter: { key: "IDCycle", label: "Показать цикл", allLabel: "Все циклы", param: "cycle" },
  hint: "Модуль — часть цикла: профессиональный модуль или раздел общеобразовательных дисциплин.",
  afterWrite: () => showModuleSubjects(),
});

// Subjects of one module, as the server selects them by module.
const chooser = element("select", { id: "module-subjects-choice" });
const columns = [
  { label: "№", value: (s) => String(s.ID), className: "num" },
  { label: "Наименование", value: (s) => s.Name },
  { label: "Краткое наименование", value: (s) => s.Shortname },
];
const { wrap, tbody } = buildTable({ id: "module-subjects", columns });
app.append(
  element("section", { className: "records-section" }, [
    element("h2", { textContent: `Дисциплины модуля` }),
    element("div", { className: "panel" }, [
      element("div", { className: "toolbar" }, [
        element("div", { className: "field" }, [
          element("label", { htmlFor: chooser.id, textContent: "Модуль" }),
          chooser,
        ]),
      ]),
      wrap,
    ]),
  ]),
);

async function showModuleSubjects() {
  const previous = chooser.value;
  const names = await loadLookup(refs.module.path, refs.module.label);
  const entries = [...names.entries()].sort((a, b) => a[1].localeCompare(b[1], "ru"));
  chooser.replaceChildren(
    element("option", { value: "", textContent: "— выберите модуль —" }),
    ...entries.map(([id, label]) => element("option", { value: String(id), textContent: label })),
  );
  if (names.has(Number(previous))) chooser.value = previous;
  await fillSubjects();
}

async function fillSubjects() {
  if (!chooser.value) {
    showPlaceholder(tbody, columns.length, "Выберите модуль.");
    return;
  }
  showPlaceholder(tbody, columns.length, "Загрузка…");
  const subjects = await loadList(`/api/subject/module/${chooser.value}`, "дисциплины модуля");
  if (subjects) fillRows(tbody, subjects, columns, "В модуле нет дисциплин.");
  else showPlaceholder(tbody, columns.length, "Не загружено.");
}

chooser.addEventListener("change", fillSubjects);
showModuleSubjects();
