// What the generator could not place: a summary of the coverage, first the groups whose load
// asks more pairs than their week holds (the cause of what they miss), then one line per group
// and subject that got fewer lessons than its load asks. Counts are lessons of a subgroup, as the
// generator reports them. A line of a college rule's doing names the rule in words, and one that no
// complete week can hold is marked so.
import { el } from "/static/js/dom.js";
import { subjectOfPart } from "/static/js/lesson-part.js";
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

// How the server begins the reason of a lesson no complete week can hold.
const IMPOSSIBLE = "полная неделя невозможна";

// What an entry is of: the subject, and for a part lesson its part and length.
function whatOf(entry) {
  return typeof entry.part === "string" ? subjectOfPart(entry.subject, entry.part, entry.length) : entry.subject;
}

// One line per entry with lessons missing, as nodes' parts: {head, reason, impossible, rule}; `ruleWords(id)`
// gives a stored rule in words.
export function missingItems(report, ruleWords = () => "") {
  return report
    .filter((entry) => entry.placed < entry.asked)
    .map((entry) => {
      const reason = typeof entry.reason === "string" ? entry.reason : "";
      return {
        head: `Не размещено: ${entry.group}, ${whatOf(entry)} — ${entry.asked - entry.placed} из ${entry.asked}`,
        reason,
        impossible: reason.startsWith(IMPOSSIBLE),
        rule: Number.isInteger(entry.rule) && entry.rule > 0 ? ruleWords(entry.rule) : "",
      };
    });
}

function missingNode({ head, reason, impossible, rule }) {
  const item = el("li", impossible ? "impossible" : "");
  item.append(head);
  if (reason) {
    item.append(" (");
    if (impossible) item.append(el("strong", "impossible-mark", IMPOSSIBLE), reason.slice(IMPOSSIBLE.length));
    else item.append(reason);
    item.append(")");
  }
  if (rule) item.append(el("span", "rule-named", ` — правило: «${rule}»`));
  return item;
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

// Fills the report panel's parts: {seed, summary, repair, list} elements; `ruleWords(id)` names
// the college's rules the entries point at.
export function renderReport({ seed, summary, repair, list }, reply, ruleWords) {
  seed.textContent = reply.seed
    ? `Номер варианта: ${reply.seed}. Введите его в поле «Номер варианта», чтобы получить эту неделю снова.`
    : "";
  seed.hidden = !reply.seed;
  summary.textContent = summaryText(reply.report);
  if (repair) repair.textContent = repairText(reply.repair);
  const items = [
    ...overloadLines(reply.overloaded).map((line) => el("li", "", line)),
    ...missingItems(reply.report, ruleWords).map(missingNode),
  ];
  list.classList.toggle("all-placed", items.length === 0);
  list.replaceChildren(...(items.length ? items : [el("li", "", "Всё размещено")]));
}

// Whether any entry of the reply points at a college rule, whose words are then worth reading.
export function namesRules(reply) {
  return reply.report.some((entry) => Number.isInteger(entry.rule) && entry.rule > 0);
}
