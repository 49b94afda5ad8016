// What the generator could not place: a summary of the coverage and one line per group and
// subject that got fewer lessons than its load asks. Counts are lessons of a subgroup, as the
// generator reports them.

// "94,4 %": rounded down, so that a week with anything missing never reads as 100 %.
export function coverageText(placed, asked) {
  const tenths = Math.floor((placed * 1000) / asked);
  return `${(tenths / 10).toLocaleString("ru-RU", { maximumFractionDigits: 1 })} %`;
}

export function summaryText(report) {
  const asked = report.reduce((sum, entry) => sum + entry.asked, 0);
  const placed = report.reduce((sum, entry) => sum + entry.placed, 0);
  if (asked === 0) return "В семестре нет нагрузки: размещать нечего.";
  return `Размещено ${placed} из ${asked} занятий подгрупп (${coverageText(placed, asked)}).`;
}

export function missingLines(report) {
  return report
    .filter((entry) => entry.placed < entry.asked)
    .map((entry) => {
      const reason = typeof entry.reason === "string" && entry.reason ? ` (${entry.reason})` : "";
      return `Не размещено: ${entry.group}, ${entry.subject} — ${entry.asked - entry.placed} из ${entry.asked}${reason}`;
    });
}

// Fills the report panel's parts: {seed, summary, list} elements.
export function renderReport({ seed, summary, list }, reply) {
  seed.textContent = reply.seed
    ? `Номер варианта: ${reply.seed}. Введите его в поле «Номер варианта», чтобы получить эту неделю снова.`
    : "";
  seed.hidden = !reply.seed;
  summary.textContent = summaryText(reply.report);
  const lines = missingLines(reply.report);
  list.classList.toggle("all-placed", lines.length === 0);
  const items = (lines.length ? lines : ["Всё размещено"]).map((line) => {
    const item = document.createElement("li");
    item.textContent = line;
    return item;
  });
  list.replaceChildren(...items);
}
