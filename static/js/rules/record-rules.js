// One teacher's, group's or room's own rules: the availability grid, saved at each click as its
// one «…-unavailable» rule, and its limits (pairs a day, days, windows), each saved as its one rule
// of that kind. A record that somehow has several rules of one kind shows them together and gets
// one in their place at the next save.
import { getToken, showFailure, showMessage } from "/static/js/api.js";
import { element, labelledField } from "/static/js/dom.js";
import { everyone, limitLabels, notFree } from "/static/js/glossary.js";
import { buildGrid } from "/static/js/rules/availability-grid.js";
import { daySlots, isOpen, loadCollege } from "/static/js/rules/college.js";
import { loadRules, replaceRules, rulesOf, whoField } from "/static/js/rules/constraints.js";
import { KINDS, ruleText } from "/static/js/rules/rule-kinds.js";
import { loginLink } from "/static/js/return-address.js";

// With no rule for every group, a group sits at most this many pairs a day (the server's default).
export const GROUP_DAY_DEFAULT = 3;

// Whether `slots` of `day` are every pair the college opens that day: «весь день».
export function wholeDayOf(college) {
  return (day, slots) => {
    const open = daySlots(college).filter((s) => isOpen(college, day, s));
    return open.length > 0 && open.every((s) => slots.includes(s));
  };
}

// Hard, unless the rule it replaces was weighed: then it keeps its weight.
function strengthOf(old) {
  const first = old[0];
  return first && first.Hard === false ? { Hard: false, Weight: first.Weight } : { Hard: true };
}

// The grid of one record, saved at each click. `state` holds the page's rules ({rules}) and is
// read again after every save; onSaved() is told afterwards.
export function availabilityEditor({ who, college, state, record, name, canWrite, idPrefix, onSaved }) {
  const kind = `${who}-unavailable`;
  const field = whoField[who];
  const own = () => rulesOf(state.rules, kind, who, record.ID);
  const marked = own().flatMap((r) => r.Slots || []);
  let queue = Promise.resolve();

  const grid = buildGrid({
    id: `${idPrefix}-grid`,
    caption: `${name}: ${notFree[who]} — отмеченные пары`,
    college,
    marked,
    word: notFree[who],
    editable: canWrite,
    onToggle: () => {
      queue = queue.then(save);
    },
  });

  const keys = (slots) => slots.map((x) => `${x.Day}:${x.Slot}`).sort().join(",");
  const same = (a, b) => keys(a) === keys(b);
  async function save() {
    const slots = grid.marked();
    const old = own();
    // Clicks quicker than the saves: a later save may find its grid stored already.
    if (old.length <= 1 && same(slots, old.flatMap((r) => r.Slots || []))) return;
    const next = slots.length ? { Kind: kind, [field]: record.ID, Slots: slots, ...strengthOf(old) } : null;
    grid.busy(true);
    const result = await replaceRules(old, next);
    const rules = await loadRules();
    if (rules) state.rules = rules;
    grid.busy(false);
    onSaved?.();
    if (!result.ok) {
      showFailure(result, "Не сохранено");
      grid.set(own().flatMap((r) => r.Slots || []));
      return;
    }
    showMessage(next ? `Сохранено: ${ruleText(next, { [who]: new Map([[record.ID, name]]) }, wholeDayOf(college))}.` : `Сохранено: ${name} — без отмеченных пар.`, "ok");
  }

  return element("div", { className: "availability-box" }, [
    grid.wrap,
    element("p", { className: "hint" }, [
      canWrite ? `Нажмите на пару, чтобы отметить «${notFree[who]}» или снять отметку; сохраняется сразу. ` : "",
      "Серым — пары, которых в этот день нет по настройкам колледжа.",
    ]),
  ]);
}

// The limits of one record: a number per kind, empty for none.
export function limitsEditor({ who, kinds, state, record, canWrite, idPrefix }) {
  const field = whoField[who];
  const figureOf = (kind) => {
    const [rule] = rulesOf(state.rules, kind, who, record.ID);
    return rule ? rule[KINDS[kind].figure] : null;
  };
  const everyText = (kind) => {
    if (!KINDS[kind].every) return "";
    const [rule] = rulesOf(state.rules, kind, who, 0);
    if (rule) return `Для всех: ${KINDS[kind].phrase(rule[KINDS[kind].figure])}.`;
    return kind === "group-max-per-day" ? `${everyone.group}: ${KINDS[kind].phrase(GROUP_DAY_DEFAULT)} (по умолчанию).` : "";
  };

  if (!canWrite) {
    return element("dl", { className: "card facts" }, kinds.flatMap((kind) => {
      const value = figureOf(kind);
      const every = everyText(kind);
      return [
        element("dt", { textContent: limitLabels[kind] }),
        element("dd", { textContent: value === null ? `не задано. ${every}`.trim() : String(value) }),
      ];
    }));
  }

  const inputs = new Map();
  const form = element("form", { className: "limits-form", noValidate: true });
  for (const kind of kinds) {
    const id = `${idPrefix}-${kind}`;
    const input = element("input", { id, name: kind, type: "text", inputMode: "numeric", autocomplete: "off", value: figureOf(kind) ?? "" });
    inputs.set(kind, input);
    form.append(labelledField(input, limitLabels[kind], `Пусто — без ограничения. ${everyText(kind)}`.trim()));
  }
  const submit = element("button", { type: "submit", textContent: "Сохранить ограничения" });
  form.append(element("div", { className: "form-actions" }, [submit]));

  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    const changes = [];
    for (const [kind, input] of inputs) {
      input.removeAttribute("aria-invalid");
      const text = input.value.trim();
      const value = text === "" ? null : Number(text);
      if (value !== null && (!/^\d+$/.test(text) || value < KINDS[kind].least)) {
        input.setAttribute("aria-invalid", "true");
        input.focus();
        showMessage(`${limitLabels[kind]}: нужно целое число не меньше ${KINDS[kind].least} или пустое поле.`, "error");
        return;
      }
      if (value !== figureOf(kind)) changes.push([kind, value]);
    }
    if (!changes.length) {
      showMessage("Ничего не изменено: ограничения те же.", "info");
      return;
    }
    submit.disabled = true;
    for (const [kind, value] of changes) {
      const old = rulesOf(state.rules, kind, who, record.ID);
      const next = value === null ? null : { Kind: kind, [field]: record.ID, [KINDS[kind].figure]: value, ...strengthOf(old) };
      const result = await replaceRules(old, next);
      const rules = await loadRules();
      if (rules) state.rules = rules;
      if (!result.ok) {
        submit.disabled = false;
        inputs.get(kind).setAttribute("aria-invalid", "true");
        inputs.get(kind).focus();
        showFailure(result, `${limitLabels[kind]}: не сохранено`);
        return;
      }
    }
    submit.disabled = false;
    for (const [kind, input] of inputs) input.value = figureOf(kind) ?? "";
    showMessage(`Ограничения сохранены: ${changes.map(([kind, value]) => `${limitLabels[kind].toLowerCase()} — ${value ?? "без ограничения"}`).join("; ")}.`, "ok");
  });
  return form;
}

// The panel of a card: {panel, show(record)}, for mountCard's `extra`.
export function mountRecordRules({ who, title, limits = [], nameOf }) {
  const heading = element("h2", { id: `${who}-rules-title`, textContent: title });
  const body = element("div");
  const panel = element("section", { className: "panel" }, [heading, body]);
  panel.setAttribute("aria-labelledby", heading.id);
  let shown = null;

  return {
    panel,
    async show(record) {
      shown = record;
      body.replaceChildren(element("p", { className: "muted", textContent: "Загрузка…" }));
      const [college, rules] = await Promise.all([loadCollege(), loadRules()]);
      if (shown !== record) return; // another record was chosen meanwhile
      if (!rules) {
        body.replaceChildren(element("p", { className: "muted", textContent: "Не загружено." }));
        return;
      }
      const canWrite = Boolean(getToken());
      const state = { rules };
      const idPrefix = `${who}-rules`;
      body.replaceChildren(
        element("h3", { textContent: "Когда занятия невозможны" }),
        availabilityEditor({ who, college, state, record, name: nameOf(record), canWrite, idPrefix }),
        ...(limits.length ? [element("h3", { textContent: "Ограничения" }), limitsEditor({ who, kinds: limits, state, record, canWrite, idPrefix })] : []),
        ...(canWrite ? [] : [element("p", { className: "muted" }, ["Чтобы изменить правила, ", loginLink("войдите"), "."])]),
      );
    },
  };
}
