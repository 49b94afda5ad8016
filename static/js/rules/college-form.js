// The college's term and day settings on the rules page: shown as a list, and for a clerk who is
// logged in a form that stores them (PUT /api/college/: what is left out keeps its value).
import { api, getToken, showFailure, showFieldProblem, showMessage, whileDisabled } from "/static/js/api.js";
import { element, labelledField } from "/static/js/dom.js";
import { dayShortNames } from "/static/js/glossary.js";
import { loginLink } from "/static/js/return-address.js";
import { buildGrid } from "/static/js/rules/availability-grid.js";
import { COLLEGE_PATH } from "/static/js/rules/college.js";
import { pairsText } from "/static/js/rules/rule-kinds.js";
import { isMonday, russianDate } from "/static/js/schedule/week-save.js";

const HALVES = [
  ["autumn", "осеннее (сентябрь — декабрь)"],
  ["spring", "весеннее (январь — июнь)"],
];
// Every pair the day rules may open, whatever the college's own count.
const WHOLE_WEEK = { Weekdays: 6, Slotsperday: 11, Openslots: null };
const ALL_SLOTS = Array.from({ length: 11 }, (_, i) => i);

// Each number of the settings: its label, bounds and the words of its hint.
const NUMBERS = [
  { key: "Slotsperday", label: "Пар в день", least: 1, most: 11, hint: "Пары с бо́льшими номерами закрыты во все дни." },
  { key: "Splitabove", label: "Делить группу на подгруппы, если студентов больше", least: 1, most: 60, hint: "Практические занятия такая группа проходит подгруппами А и Б." },
  { key: "Windowsweight", label: "Вес окон у преподавателей", least: 0, most: 100, hint: "Чем больше, тем сильнее генератор избегает окон." },
  { key: "Balanceweight", label: "Вес неравномерности дней группы", least: 0, most: 100, hint: "Разница между самым полным и самым пустым днём." },
  { key: "Crowdingweight", label: "Вес повторов дисциплины в день", least: 0, most: 100, hint: "Вторая и следующие пары одной дисциплины в один день." },
];

function openText(college) {
  const days = (college.Openslots || []).map((slots, i) => `${dayShortNames[i]}: ${slots.length ? pairsText(slots) : "нет пар"}`);
  return days.join("; ") || "все пары";
}

function factsOf(college) {
  const half = HALVES.find(([value]) => value === college.Half);
  return [
    ["Начало полугодия", college.Termstart ? russianDate(college.Termstart) : "не задано"],
    ["Конец полугодия", college.Termend ? russianDate(college.Termend) : "не задано"],
    ["Полугодие", half ? half[1] : "не задано"],
    ["Учебных дней в неделе", String(college.Weekdays)],
    ...NUMBERS.map((n) => [n.label, String(college[n.key])]),
    ["Второй преподаватель ведёт вторую подгруппу одновременно", college.Doublestaffing ? "да" : "нет"],
    ["Открытые пары", openText(college)],
  ];
}

// Why the form cannot be sent: {control, text}, or null.
function formProblem(values, controls) {
  if (values.Termstart && !isMonday(values.Termstart)) return { control: controls.Termstart, text: "Начало полугодия должно быть понедельником." };
  if (values.Termstart && values.Termend && values.Termend <= values.Termstart) return { control: controls.Termend, text: "Конец полугодия должен быть позже начала." };
  for (const n of NUMBERS) {
    const value = values[n.key];
    if (!Number.isInteger(value) || value < n.least || value > n.most) {
      return { control: controls[n.key], text: `${n.label}: целое число от ${n.least} до ${n.most}.` };
    }
  }
  return null;
}

export function mountCollegeForm(container, { onSaved } = {}) {
  const heading = element("h2", { id: "college-title", textContent: "Учебное полугодие и дни" });
  const body = element("div");
  const panel = element("section", { className: "panel", id: "college" }, [heading, body]);
  panel.setAttribute("aria-labelledby", heading.id);
  container.append(panel);

  function showFacts(college) {
    body.replaceChildren(
      element("dl", { className: "card facts", id: "college-facts" }, factsOf(college).flatMap(([dt, dd]) => [element("dt", { textContent: dt }), element("dd", { textContent: dd })])),
      element("p", { className: "muted" }, ["Чтобы изменить настройки, ", loginLink("войдите"), "."]),
    );
  }

  function showForm(college) {
    const controls = {
      Termstart: element("input", { id: "college-termstart", type: "date", value: college.Termstart || "" }),
      Termend: element("input", { id: "college-termend", type: "date", value: college.Termend || "" }),
      Half: element("select", { id: "college-half" }, HALVES.map(([value, text]) => element("option", { value, textContent: text }))),
      Weekdays: element("select", { id: "college-weekdays" }, [5, 6].map((n) => element("option", { value: String(n), textContent: n === 5 ? "5 (без субботы)" : "6" }))),
      Doublestaffing: element("input", { id: "college-doublestaffing", type: "checkbox", checked: Boolean(college.Doublestaffing) }),
    };
    controls.Half.value = college.Half || "spring";
    controls.Weekdays.value = String(college.Weekdays === 5 ? 5 : 6);
    for (const n of NUMBERS) controls[n.key] = element("input", { id: `college-${n.key.toLowerCase()}`, type: "text", inputMode: "numeric", autocomplete: "off", value: String(college[n.key] ?? "") });
    const closed = (college.Openslots || []).flatMap((open, i) => ALL_SLOTS.filter((s) => !open.includes(s)).map((Slot) => ({ Day: i + 1, Slot })));
    const grid = buildGrid({ id: "college-open-slots", caption: "Закрытые пары: в них занятий не бывает", college: WHOLE_WEEK, marked: closed, word: "закрыта", editable: true });

    const submit = element("button", { type: "submit", textContent: "Сохранить настройки" });
    const form = element("form", { id: "college-form", className: "load-form", noValidate: true }, [
      labelledField(controls.Termstart, "Начало полугодия (понедельник)", "По нему и году набора считается текущий семестр каждой группы."),
      labelledField(controls.Termend, "Конец полугодия"),
      labelledField(controls.Half, "Полугодие"),
      labelledField(controls.Weekdays, "Учебных дней в неделе"),
      ...NUMBERS.map((n) => labelledField(controls[n.key], n.label, n.hint)),
      element("div", { className: "field field-check load-wide" }, [
        element("label", { htmlFor: controls.Doublestaffing.id }, [controls.Doublestaffing, element("span", { textContent: "Второй преподаватель ведёт вторую подгруппу одновременно" })]),
      ]),
      element("div", { className: "load-wide" }, [element("h3", { textContent: "Открытые пары" }), grid.wrap, element("p", { className: "hint", textContent: "Нажмите на пару, чтобы закрыть или открыть её; сохраняется вместе с формой." })]),
      element("div", { className: "form-actions load-wide" }, [submit]),
    ]);
    body.replaceChildren(form);

    form.addEventListener("submit", async (event) => {
      event.preventDefault();
      for (const control of Object.values(controls)) control.removeAttribute("aria-invalid");
      const values = {
        Half: controls.Half.value,
        Weekdays: Number(controls.Weekdays.value),
        Doublestaffing: controls.Doublestaffing.checked,
      };
      for (const key of ["Termstart", "Termend"]) if (controls[key].value) values[key] = controls[key].value;
      for (const n of NUMBERS) values[n.key] = /^\d+$/.test(controls[n.key].value.trim()) ? Number(controls[n.key].value.trim()) : NaN;
      const shut = grid.marked();
      values.Openslots = [1, 2, 3, 4, 5, 6].map((day) => ALL_SLOTS.filter((s) => !shut.some((c) => c.Day === day && c.Slot === s)));
      const problem = formProblem(values, controls);
      if (problem) return showFieldProblem(problem.control, problem.text);
      const result = await whileDisabled(submit, () => api("PUT", COLLEGE_PATH, values));
      if (!result.ok) {
        showFailure(result, "Настройки не сохранены");
        return;
      }
      showForm(result.data);
      showMessage("Настройки колледжа сохранены.", "ok");
      onSaved?.(result.data);
    });
  }

  return {
    show(college) {
      if (getToken()) showForm(college);
      else showFacts(college);
    },
  };
}
