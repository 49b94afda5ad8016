// The form that adds one rule of the college, its fields those of the kind chosen: whom it
// concerns (or everyone, where the kind allows), the subject, the figure or the pairs of the week,
// and whether it must hold or is weighed.
import { showFailure, showFieldProblem, whileDisabled } from "/static/js/api.js";
import { element, labelledField as labelled } from "/static/js/dom.js";
import { everyone, limitLabels, notFree, words } from "/static/js/glossary.js";
import { buildGrid } from "/static/js/rules/availability-grid.js";
import { addRule, whoField } from "/static/js/rules/constraints.js";
import { KIND_ORDER, KINDS, kindTitle } from "/static/js/rules/rule-kinds.js";

const WHO_LABEL = { teacher: words.teacher, group: words.group, room: words.classroom };
const WEIGHT = { least: 1, most: 100 };

// A select of [value, text] options, by name unless `keepOrder`.
function select(id, options, first, keepOrder = false) {
  const control = element("select", { id });
  const listed = keepOrder ? [...options] : [...options].sort((a, b) => String(a[1]).localeCompare(String(b[1]), "ru", { numeric: true }));
  control.append(
    ...(first ? [element("option", { value: first[0], textContent: first[1] })] : []),
    ...listed.map(([value, text]) => element("option", { value: String(value), textContent: text })),
  );
  return control;
}

// {form, refresh}; collegeOf() answers the college's settings as they are now (the grid's days and
// pairs), onAdded(rule) is told of each rule the server took.
export function buildRuleForm({ names, collegeOf, onAdded }) {
  const kindChoice = select("rule-kind", KIND_ORDER.map((k) => [k, kindTitle(k)]), null, true);
  const fields = element("div", { className: "load-wide rule-fields" });
  const hard = element("input", { id: "rule-hard", type: "checkbox", checked: true });
  const weight = element("input", { id: "rule-weight", type: "text", inputMode: "numeric", autocomplete: "off", value: "10", disabled: true });
  const submit = element("button", { type: "submit", textContent: "Добавить правило" });
  const form = element("form", { id: "rule-form", className: "load-form", noValidate: true }, [
    labelled(kindChoice, "Вид правила"),
    fields,
    element("div", { className: "field field-check load-wide" }, [element("label", { htmlFor: hard.id }, [hard, element("span", { textContent: "Обязательное: расписание его не нарушает" })])]),
    labelled(weight, `Вес желательного правила (${WEIGHT.least}–${WEIGHT.most})`, "Чем больше вес, тем сильнее генератор старается его соблюсти."),
    element("div", { className: "form-actions load-wide" }, [submit]),
  ]);
  hard.addEventListener("change", () => (weight.disabled = hard.checked));

  let controls = {};
  function showKind() {
    const kind = KINDS[kindChoice.value];
    controls = {};
    const parts = [];
    const every = kind.every ? ["0", everyone[kind.who]] : ["", "— выберите —"];
    controls.who = select("rule-who", names[kind.who], every);
    parts.push(labelled(controls.who, WHO_LABEL[kind.who]));
    if (kind.subject) {
      controls.subject = select("rule-subject", names.subject, ["0", `Все (${everyone.subject})`]);
      parts.push(labelled(controls.subject, words.subject));
    }
    if (kind.figure) {
      controls.figure = element("input", { id: "rule-figure", type: "text", inputMode: "numeric", autocomplete: "off" });
      const label = limitLabels[kindChoice.value] || "Через сколько дней, не раньше";
      parts.push(labelled(controls.figure, label, kind.subject ? "1 — не в один день; 2 — через день и реже." : ""));
    }
    if (kind.slots) {
      controls.grid = buildGrid({ id: "rule-grid", caption: `Отмеченные пары: ${notFree[kind.who]}`, college: collegeOf(), word: notFree[kind.who], editable: true });
      parts.push(element("div", {}, [element("p", { className: "field-label", textContent: "Пары недели" }), controls.grid.wrap]));
    }
    fields.replaceChildren(...parts);
  }
  kindChoice.addEventListener("change", showKind);
  showKind();

  // The rule the form holds, or {problem: {control, text}}.
  function read() {
    const kindName = kindChoice.value;
    const kind = KINDS[kindName];
    const rule = { Kind: kindName, Hard: hard.checked };
    if (controls.who.value === "") return { problem: { control: controls.who, text: `Выберите: ${WHO_LABEL[kind.who].toLowerCase()}.` } };
    rule[whoField[kind.who]] = Number(controls.who.value);
    if (controls.subject) rule.IDSubject = Number(controls.subject.value);
    if (controls.figure) {
      const text = controls.figure.value.trim();
      if (!/^\d+$/.test(text) || Number(text) < kind.least) return { problem: { control: controls.figure, text: `Нужно целое число не меньше ${kind.least}.` } };
      rule[kind.figure] = Number(text);
    }
    if (controls.grid) {
      rule.Slots = controls.grid.marked();
      if (!rule.Slots.length) return { problem: { control: controls.grid.wrap.querySelector("button"), text: "Отметьте хотя бы одну пару." } };
    }
    if (!hard.checked) {
      const text = weight.value.trim();
      if (!/^\d+$/.test(text) || Number(text) < WEIGHT.least || Number(text) > WEIGHT.most) {
        return { problem: { control: weight, text: `Вес — целое число от ${WEIGHT.least} до ${WEIGHT.most}.` } };
      }
      rule.Weight = Number(text);
    }
    return { rule };
  }

  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    for (const control of form.querySelectorAll("[aria-invalid]")) control.removeAttribute("aria-invalid");
    const { rule, problem } = read();
    if (problem) return showFieldProblem(problem.control, problem.text);
    const result = await whileDisabled(submit, () => addRule(rule));
    if (!result.ok) {
      showFailure(result, "Правило не добавлено");
      return;
    }
    // Ready for the next rule: its fields empty, a rule that must hold.
    showKind();
    hard.checked = true;
    weight.disabled = true;
    await onAdded(result.rule);
  });

  // refresh(): the kind's fields again, for settings that changed the week's days or pairs.
  return { form, refresh: showKind };
}
