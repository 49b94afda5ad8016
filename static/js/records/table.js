// A plain table of records: columns are {label, value(row) → text or Node, className?}.

import { element } from "/static/js/records/form.js";

export function buildTable({ id, caption, columns }) {
  const head = element("tr", {}, columns.map((c) => {
    const th = element("th", { scope: "col", textContent: c.label });
    if (c.className) th.className = c.className;
    return th;
  }));
  const table = element("table", { id }, [
    ...(caption ? [element("caption", { textContent: caption })] : []),
    element("thead", {}, [head]),
    element("tbody"),
  ]);
  return { table, wrap: element("div", { className: "table-wrap" }, [table]), tbody: table.tBodies[0] };
}

export function showPlaceholder(tbody, columnCount, text) {
  const cell = element("td", { className: "empty", colSpan: columnCount, textContent: text });
  tbody.replaceChildren(element("tr", {}, [cell]));
}

export function fillRows(tbody, rows, columns, emptyText) {
  if (!rows.length) {
    showPlaceholder(tbody, columns.length, emptyText);
    return [];
  }
  const trs = rows.map((row) => {
    const tr = element("tr");
    if (row.ID !== undefined) tr.dataset.id = String(row.ID);
    for (const column of columns) {
      const value = column.value(row);
      const td = element("td");
      if (column.className) td.className = column.className;
      td.append(value instanceof Node ? value : document.createTextNode(value ?? ""));
      tr.append(td);
    }
    return tr;
  });
  tbody.replaceChildren(...trs);
  return trs;
}

export function link(href, text) {
  return element("a", { href, textContent: text });
}
