// The figures a row of the teaching load gives the generator, as the load tables show them: the
// office's own where it set one, otherwise the one derived. The derivation is the server's
// (src/timetable/load_rules.hpp) and must stay the same:
//   pairs          = ⌈hours / 2⌉
//   pairs a week   = ⌈pairs / weeks of the semester⌉   (all pairs when the semester has no weeks)
//   theory         = ⌊pairs / 2⌋,  practice = pairs − theory
//   computer room  = the subject's type is 0
//   second teacher = none
import { element } from "/static/js/dom.js";

const AUTO = "авто";

const given = (value) => value !== null && value !== undefined;

// {value, derived} for each figure of `row`; `semester` and `subject` are the records it names
// (undefined when unknown: then what needs them is derived from nothing, as the server would not
// generate from such a row anyway).
export function loadFigures(row, semester, subject) {
  const pairs = Math.ceil((row.Hoursquantity || 0) / 2);
  const theory = Math.floor(pairs / 2);
  const weeks = semester ? semester.Weeksquantity : 0;
  const figure = (value, derive) => (given(value) ? { value, derived: false } : { value: derive(), derived: true });
  return {
    Lessonsperweek: figure(row.Lessonsperweek, () => (weeks ? Math.ceil(pairs / weeks) : pairs)),
    Theorylessons: figure(row.Theorylessons, () => theory),
    Practicelessons: figure(row.Practicelessons, () => pairs - theory),
    IDSecondteacher: figure(row.IDSecondteacher, () => 0),
    Iscomputerpractice: figure(row.Iscomputerpractice, () => Boolean(subject && subject.IDStype === 0)),
  };
}

// A figure for a table cell: its text, and «авто» beside it when it was derived.
export function figureCell({ value, derived }, show = String) {
  const text = document.createTextNode(show(value));
  if (!derived) return text;
  const mark = element("span", { className: "auto-mark", textContent: AUTO });
  mark.title = "вычислено из часов: своё значение не задано";
  return element("span", {}, [text, " ", mark]);
}
