// Every kind of the college's rules as the pages know it: whom it concerns, the figure it
// carries, and the rule in words («Петров П.П.: не больше 4 пар в день»).
import { everyone, notFree, onDay, ruleKinds } from "/static/js/glossary.js";
import { countOfText, countText, DAYS, DAYS_OF, PAIRS_OF, WINDOWS_OF } from "/static/js/numerals.js";
import { whoField } from "/static/js/rules/constraints.js";

// who: the record it concerns; every: 0 stands for all of them; figure: its Max or Min with the
// smallest value that makes sense; slots: it lists pairs of the week; phrase(n): the figure in words.
export const KINDS = {
  "teacher-unavailable": { who: "teacher", slots: true },
  "group-unavailable": { who: "group", slots: true },
  "room-unavailable": { who: "room", slots: true },
  "teacher-max-per-day": { who: "teacher", every: true, figure: "Max", least: 1, phrase: (n) => `не больше ${countOfText(n, PAIRS_OF)} в день` },
  "teacher-min-per-day": { who: "teacher", figure: "Min", least: 1, phrase: (n) => `не меньше ${countOfText(n, PAIRS_OF)} в день, когда есть занятия` },
  "teacher-max-days": { who: "teacher", figure: "Max", least: 1, phrase: (n) => `не больше ${countOfText(n, DAYS_OF)} в неделю` },
  "teacher-max-windows": { who: "teacher", figure: "Max", least: 0, phrase: (n) => (n === 0 ? "без окон" : `не больше ${countOfText(n, WINDOWS_OF)} в неделю`) },
  "group-max-per-day": { who: "group", every: true, figure: "Max", least: 1, phrase: (n) => `не больше ${countOfText(n, PAIRS_OF)} в день` },
  "subject-days-apart": {
    who: "group",
    every: true,
    subject: true,
    figure: "Min",
    least: 1,
    phrase: (n) => (n === 1 ? "занятия дисциплины не в один день" : `следующее занятие дисциплины не раньше чем через ${countText(n, DAYS)}`),
  },
};

export const KIND_ORDER = Object.keys(KINDS);

export function kindTitle(kind) {
  return ruleKinds[kind] || `Правило «${kind}»`;
}

// Pair numbers as a clerk reads them: slots 0, 1, 2, 4 → «пары 1–3, 5».
export function pairsText(slots) {
  const pairs = [...new Set(slots)].sort((a, b) => a - b).map((s) => s + 1);
  const runs = [];
  for (const pair of pairs) {
    const last = runs[runs.length - 1];
    if (last && pair === last[1] + 1) last[1] = pair;
    else runs.push([pair, pair]);
  }
  const text = runs.map(([from, to]) => (from === to ? String(from) : `${from}–${to}`)).join(", ");
  return `${pairs.length === 1 ? "пара" : "пары"} ${text}`;
}

// «в понедельник (весь день), во вторник (пары 1–2)»; `wholeDay(day, slots)` says whether the
// slots are every pair the day has.
export function slotsText(slots, wholeDay = () => false) {
  const byDay = new Map();
  for (const { Day, Slot } of slots || []) byDay.set(Day, [...(byDay.get(Day) || []), Slot]);
  return [...byDay.keys()]
    .sort((a, b) => a - b)
    .map((day) => `${onDay[day - 1] || `в день ${day}`} (${wholeDay(day, byDay.get(day)) ? "весь день" : pairsText(byDay.get(day))})`)
    .join(", ");
}

// Whom the rule concerns, by name; names: {teacher, group, room, subject}: Maps id → name.
export function whoText(rule, names) {
  const kind = KINDS[rule.Kind];
  if (!kind) return "";
  const id = rule[whoField[kind.who]];
  const name = id === 0 && kind.every ? everyone[kind.who] : names[kind.who]?.get(id) ?? `№ ${id}`;
  const who = kind.who === "room" ? `Аудитория ${name}` : name;
  if (!kind.subject) return who;
  const subject = rule.IDSubject === 0 ? everyone.subject : names.subject?.get(rule.IDSubject) ?? `дисциплина № ${rule.IDSubject}`;
  return `${who}, ${subject}`;
}

// The rule in words, and «(желательное, вес 5)» after a rule that is weighed.
export function ruleText(rule, names, wholeDay) {
  const kind = KINDS[rule.Kind];
  if (!kind) return `${kindTitle(rule.Kind)}`;
  const what = kind.slots ? `${notFree[kind.who]} ${slotsText(rule.Slots, wholeDay)}` : kind.phrase(rule[kind.figure]);
  const weight = rule.Hard === false ? ` (желательно, вес ${rule.Weight})` : "";
  return `${whoText(rule, names)}: ${what}${weight}`;
}
