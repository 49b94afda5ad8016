// What a load row or a lesson is of, when it is not the plain whole-group pair: the part of the
// group it is for and how many pairs each of its lessons runs.
import { partText } from "/static/js/glossary.js";
import { countText, PAIRS } from "/static/js/numerals.js";

// «Физика · Б1 · по 2 пары подряд» for lessons of a part or of several pairs; the name alone else.
export function subjectOfPart(name, part, length) {
  const run = length > 1 ? `по ${countText(length, PAIRS)} подряд` : "";
  return [name, part ? partText(part) : "", run].filter(Boolean).join(" · ");
}
