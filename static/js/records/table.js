// A plain table of records: columns are {label, value(row) → text or Node, className?}.

import { element } from "/static/js/dom.js";

// A table wider than its box says so above itself, since a phone shows no scroll bar until the
// table is touched.
function watchOverflow(wrap, cue) {
  const update = () => {
    const wider = wrap.scrollWidth > wrap.clientWidth + 1;
    cue.hidden = !wider;
    wrap.classList.toggle("is-scrollable", wider);
    // A box that scrolls is reached by the keyboard too, even when its rows hold no buttons.
    if (wider) wrap.tabIndex = 0;
    else wrap.removeAttribute("tabindex");
  };
  if (typeof ResizeObserver === "function") {
    const observer = new ResizeObserver(update);
    observer.observe(wrap);
    if (wrap.firstElementChild) observer.observe(wrap.firstElementChild);
  }
  return update;
}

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
  const scroller = element("div", { className: "table-wrap" }, [table]);
  const cue = element("p", { className: "scroll-cue", hidden: true, textContent: "Таблица шире экрана: прокрутите её вбок →" });
  const wrap = element("div", { className: "table-box" }, [cue, scroller]);
  watchOverflow(scroller, cue);
  return { table, wrap, tbody: table.tBodies[0] };
}

// Turns the headings of the columns given by index into sort buttons; `choose(index)` is told of
// a press. Answers show(index, direction), which marks the sorted column with aria-sort.
export function sortableHeaders(table, indexes, choose) {
  const ths = [...table.tHead.rows[0].cells];
  for (const index of indexes) {
    const th = ths[index];
    const button = element("button", { type: "button", className: "sort-button", textContent: th.textContent });
    button.append(element("span", { className: "sort-mark", ariaHidden: "true" }));
    button.addEventListener("click", () => choose(index));
    th.replaceChildren(button);
  }
  return (sortedIndex, direction) => {
    for (const index of indexes) {
      if (index === sortedIndex) ths[index].setAttribute("aria-sort", direction);
      else ths[index].removeAttribute("aria-sort");
    }
  };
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
      if (column.label) td.dataset.label = column.label;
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
