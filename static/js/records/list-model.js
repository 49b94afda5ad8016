// What a record list knows, apart from its page: the records, which are archived, the references
// they point at, the columns and how they are sorted and paged, and whether the clerk may write.

import { displayValue } from "/static/js/records/fields.js";
import { matching, sorted } from "/static/js/records/list-rows.js";
import { getToken } from "/static/js/session.js";

function matchesFilter(record, key, value) {
  if (value === "") return true;
  return String(record[key]) === value;
}

export function listModel(config) {
  const readOnly = Boolean(config.readOnly);
  const listed = config.fields.filter((f) => f.list !== false);

  const model = {
    readOnly,
    canCreate: !readOnly && config.canCreate !== false,
    records: [],
    archived: new Set(),
    refs: new Map(),
    page: 1,
    sortDirection: "ascending",
    // The shown columns; the page adds its actions after them.
    columns: [
      { label: "№", value: (r) => String(r.ID), className: "num", numeric: true },
      ...listed.map((f) => ({ label: f.column || f.label, value: (r) => displayValue(f, r, model.refs), className: f.type === "number" ? "num" : "", numeric: f.type === "number" })),
    ],
  };
  // Alphabetical by the first text column, else by the first column after the number.
  const firstText = listed.findIndex((f) => f.type === "text");
  model.sortColumn = firstText >= 0 ? firstText + 1 : Math.min(1, model.columns.length - 1);

  // Asked at each use: a login or logout in another tab changes it.
  model.canWrite = () => !readOnly && Boolean(getToken());
  model.canArchive = () => Boolean(config.archive) && model.canWrite();

  // A heading chosen again turns the order round; another one sorts ascending from the first page.
  model.sortBy = (index) => {
    model.sortDirection = index === model.sortColumn && model.sortDirection === "ascending" ? "descending" : "ascending";
    model.sortColumn = index;
    model.page = 1;
  };

  model.notArchived = () => model.records.filter((r) => !model.archived.has(r.ID));

  // How many records the list holds with the archive shown or not, before search and filter.
  model.total = (withArchive) => model.records.filter((r) => withArchive || !model.archived.has(r.ID)).length;

  // Every row the filters let through, sorted, before paging.
  model.visibleRows = ({ query, filterValue, withArchive }) => {
    const rows = model.records
      .filter((r) => !config.filter || matchesFilter(r, config.filter.key, filterValue))
      .filter((r) => withArchive || !model.archived.has(r.ID))
      .map((record) => ({ record, texts: model.columns.map((c) => c.value(record)) }));
    return sorted(matching(rows, query), model.sortColumn, model.columns[model.sortColumn].numeric, model.sortDirection);
  };

  // The filter's choices: all, then yes and no for a flag, else the referenced records by name.
  model.filterOptions = () => {
    const filter = config.filter;
    const fieldDef = config.fields.find((f) => f.key === filter.key);
    const options = [["", filter.allLabel || "Все"]];
    if (fieldDef.type === "bool") {
      const [yes, no] = filter.labels || ["да", "нет"];
      options.push(["true", yes], ["false", no]);
    } else {
      const lookup = model.refs.get(fieldDef.key) || new Map();
      const entries = [...lookup.entries()].sort((a, b) => String(a[1]).localeCompare(String(b[1]), "ru"));
      for (const [id, label] of entries) options.push([String(id), label]);
    }
    return options;
  };

  // A new record starts with the value the list is filtered by.
  model.presets = (filterValue) => {
    const presets = {};
    if (config.filter && filterValue !== "") {
      const def = config.fields.find((f) => f.key === config.filter.key);
      presets[def.key] = def.type === "bool" ? filterValue === "true" : Number(filterValue);
    }
    return presets;
  };

  return model;
}
