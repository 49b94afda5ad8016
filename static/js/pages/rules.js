// The rules page: the college's term and day settings, every rule of the college in words, and
// for a clerk who is logged in, the form that adds a rule and the buttons that remove one.
import { getToken, showFailure, showMessage } from "/static/js/api.js";
import { element } from "/static/js/dom.js";
import { ruleStrength } from "/static/js/glossary.js";
import { buildTable, fillRows, showPlaceholder } from "/static/js/records/table.js";
import { loginLink } from "/static/js/return-address.js";
import { mountCollegeForm } from "/static/js/rules/college-form.js";
import { loadCollege } from "/static/js/rules/college.js";
import { loadRules, removeRule } from "/static/js/rules/constraints.js";
import { GROUP_DAY_DEFAULT, wholeDayOf } from "/static/js/rules/record-rules.js";
import { buildRuleForm } from "/static/js/rules/rule-form.js";
import { KIND_ORDER, kindTitle, ruleText } from "/static/js/rules/rule-kinds.js";
import { loadRuleNames } from "/static/js/rules/rule-names.js";

const app = document.getElementById("app");
const canWrite = Boolean(getToken());
let college = await loadCollege();
const names = await loadRuleNames();
const textOf = (rule) => ruleText(rule, names, wholeDayOf(college));

let ruleForm = null;
const settings = mountCollegeForm(app, {
  onSaved(stored) {
    college = stored;
    loadCollege({ again: true });
    showRules();
    ruleForm?.refresh();
  },
});
settings.show(college);

const columns = [
  { label: "Правило", value: textOf },
  { label: "Вид", value: (r) => kindTitle(r.Kind) },
  { label: "Сила", value: (r) => (r.Hard === false ? `${ruleStrength.soft}, вес ${r.Weight}` : ruleStrength.hard) },
];
if (canWrite) columns.push({ label: "Действия", value: (r) => removeButton(r), className: "actions" });
const table = buildTable({ id: "rules", columns });
const heading = element("h2", { id: "rules-title", textContent: "Правила колледжа" });
const intro = element("p", {
  className: "hint",
  textContent: "Обязательные правила генератор и правки расписания не нарушают; желательные он старается соблюсти, тем сильнее, чем больше их вес. Правила одного преподавателя, группы или аудитории задаются и на их карточках.",
});
// The limit every group has while no rule for every group is stored.
const groupDefault = element("p", { className: "table-summary", hidden: true });
const rulesPanel = element("section", { className: "panel" }, [heading, intro, table.wrap, groupDefault]);
rulesPanel.setAttribute("aria-labelledby", heading.id);
app.append(rulesPanel);

let rules = [];
async function showRules() {
  const list = await loadRules();
  if (!list) {
    showPlaceholder(table.tbody, columns.length, "Не загружено.");
    return;
  }
  const order = (r) => (KIND_ORDER.includes(r.Kind) ? KIND_ORDER.indexOf(r.Kind) : KIND_ORDER.length);
  rules = list.map((r) => ({ ...r, text: textOf(r) })).sort((a, b) => order(a) - order(b) || a.text.localeCompare(b.text, "ru", { numeric: true }));
  fillRows(table.tbody, rules, columns, "Правил нет: действуют только настройки колледжа выше.");
  groupDefault.hidden = rules.some((r) => r.Kind === "group-max-per-day" && r.IDGroup === 0);
  groupDefault.textContent = `Пока правила для всех групп нет, действует: ${textOf({ Kind: "group-max-per-day", IDGroup: 0, Max: GROUP_DAY_DEFAULT, Hard: true })}.`;
}

function removeButton(rule) {
  const text = textOf(rule);
  const button = element("button", { type: "button", className: "small secondary", textContent: "Удалить" });
  button.setAttribute("aria-label", `Удалить правило: ${text}`);
  button.addEventListener("click", async () => {
    if (!window.confirm(`Удалить правило «${text}»?`)) return;
    button.disabled = true;
    const result = await removeRule(rule.ID);
    if (!result.ok) {
      button.disabled = false;
      showFailure(result, "Правило не удалено");
      return;
    }
    await showRules();
    showMessage(`Правило удалено: ${text}.`, "ok");
  });
  return element("span", {}, [button]);
}

if (canWrite) {
  const addHeading = element("h2", { id: "rule-form-title", textContent: "Добавить правило" });
  ruleForm = buildRuleForm({
    names,
    collegeOf: () => college,
    async onAdded(rule) {
      await showRules();
      showMessage(`Правило добавлено: ${textOf(rule)}.`, "ok");
    },
  });
  const { form } = ruleForm;
  form.setAttribute("aria-labelledby", addHeading.id);
  const addPanel = element("section", { className: "panel" }, [addHeading, form]);
  app.append(addPanel);
} else {
  rulesPanel.append(element("p", { className: "muted" }, ["Чтобы добавить или удалить правило, ", loginLink("войдите"), "."]));
}

await showRules();
