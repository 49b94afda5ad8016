// What the generator could not place: a summary of the coverage, first the groups whose load
// asks more pairs than their week holds (the cause of what they miss), then one line per group
// and subject that got fewer lessons than its load asks. Counts are lessons of a subgroup, as the
// generator reports them.
import { countText, formAfter, LESSONS } from "/static/js/numerals.js";

// After «из N»: «из 21 занятия», «из 5 занятий».
const LESSONS_AFTER_OF = ["занятия", "занятий", "занятий"];

// "94,4 %": rounded down, so that a week with anything missing never reads as 100 %.
export function coverageText(placed, asked) {
  const tenths = Math.floor((placed * 1000) / asked);
  return `${(tenths / 10).toLocaleString("ru-RU", { maximumFractionDigits: 1 })} %`;
}

export function summaryText(report) {
  const asked = report.reduce((sum, entry) => sum + entry.asked, 0);
  const placed = report.reduce((sum, entry) => sum + entry.placed, 0);
  if (asked === 0) return "В семестре нет нагрузки: размещать нечего.";
  return `Размещено ${placed} из ${asked} ${formAfter(asked, LESSONS_AFTER_OF)} подгрупп (${coverageText(placed, asked)}).`;
}

// The server's own lines for the groups that ask more than their week holds.
export function overloadLines(overloaded) {
  return (overloaded || []).map((entry) => entry.text);
}

export function missingLines(report) {
  return report
    .filter((entry) => entry.placed < entry.asked)
    .map((entry) => {
      const reason = typeof entry.reason === "string" && entry.reason ? ` (${entry.reason})` : "";
      return `Не размещено: ${entry.group}, ${entry.subject} — ${entry.asked - entry.placed} из ${entry.asked}${reason}`;
    });
}

// What the repair search added to the day-by-day placement, in lessons of a group half or of the
// whole group (its own count), and how the teachers' windows changed.
export function repairText(repair) {
  if (!repair) return "Поиск полной недели не запускался: показана неделя, как её разместили день за днём.";
  const added = repair.placed - repair.placedBefore;
  const windows = `окна преподавателей: ${repair.soft.before.teacherWindows} → ${repair.soft.after.teacherWindows}`;
  if (added === 0 && repair.moved === 0) return `Поиск полной недели ничего не изменил; ${windows}.`;
  const moved = repair.moved ? ` и для этого передвинул ${countText(repair.moved, LESSONS)}` : ", ничего не передвинув";
  return `Поиск полной недели разместил ещё ${countText(added, LESSONS)} (пропущено было ${repair.asked - repair.placedBefore})` +
    `${moved}; ${windows}.`;
}

// Fills the report panel's parts: {seed, summary, repair, list} elements.
export function renderReport({ seed, summary, repair, list }, reply) {
  seed.textContent = reply.seed
    ? `Номер варианта: ${reply.seed}. Введите его в поле «Номер варианта», чтобы получить эту неделю снова.`
    : "";
  seed.hidden = !reply.seed;
  summary.textContent = summaryText(reply.report);
  if (repair) repair.textContent = repairText(reply.repair);
  const lines = [...overloadLines(reply.overloaded), ...missingLines(reply.report)];
  list.classList.toggle("all-placed", lines.length === 0);
  const items = (lines.length ? lines : ["Всё размещено"]).map((line) => {
    const item = document.createElement("li");
    item.textContent = line;
    return item;
  });
  list.replaceChildren(...items);
}
