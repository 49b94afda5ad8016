// The college's rules in words by their ID, for the report and the check that point at them by
// ID: read once, as «Правила» shows them.
import { loadCollege } from "/static/js/rules/college.js";
import { loadRules } from "/static/js/rules/constraints.js";
import { wholeDayOf } from "/static/js/rules/record-rules.js";
import { ruleText } from "/static/js/rules/rule-kinds.js";
import { loadRuleNames } from "/static/js/rules/rule-names.js";

// Resolves to (id) → the rule in words; a rule removed since is named by its number.
export async function loadRuleWords() {
  const [rules, names, college] = await Promise.all([loadRules(), loadRuleNames(), loadCollege()]);
  const wholeDay = wholeDayOf(college);
  const byId = new Map((rules || []).map((rule) => [rule.ID, ruleText(rule, names, wholeDay)]));
  return (id) => byId.get(id) ?? `правило № ${id}`;
}
