// Which rows of a long list are shown: those matching the search (any shown text, letter case and
// ё/е alike), in the order of the chosen column, a page at a time.

export const PAGE_SIZE = 100;

const collator = new Intl.Collator("ru", { numeric: true, sensitivity: "base" });

// "Ёлкина" and "елкина" search alike.
export function searchText(text) {
  return String(text ?? "").toLocaleLowerCase("ru").replaceAll("ё", "е");
}

// rows: [{record, texts: [shown text per column]}]; query: what the clerk typed.
export function matching(rows, query) {
  const words = searchText(query).split(/\s+/).filter(Boolean);
  if (!words.length) return rows;
  return rows.filter((row) => {
    const haystack = searchText(row.texts.join(" "));
    return words.every((w) => haystack.includes(w));
  });
}

// Sorted by one column, ascending or descending; numeric columns as numbers, the rest in the
// alphabet's order; ties keep the record id's order.
export function sorted(rows, column, numeric, direction) {
  const sign = direction === "descending" ? -1 : 1;
  return [...rows].sort((a, b) => {
    const x = a.texts[column];
    const y = b.texts[column];
    const order = numeric ? (Number(x) || 0) - (Number(y) || 0) : collator.compare(x, y);
    return sign * order || a.record.ID - b.record.ID;
  });
}

export function pageCount(total) {
  return Math.max(1, Math.ceil(total / PAGE_SIZE));
}

// Page numbers 1-based.
export function pageOf(rows, page) {
  return rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);
}

// "Показаны 101–200 из 250", "Записей: 12", "Найдено: 3 из 250".
export function countText(shown, total, page, all) {
  const filtered = total !== all ? `Найдено: ${total} из ${all}` : `Записей: ${total}`;
  if (total <= PAGE_SIZE) return filtered;
  const first = (page - 1) * PAGE_SIZE + 1;
  return `${filtered}; показаны ${first}–${first + shown - 1}`;
}
