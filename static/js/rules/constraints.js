// The college's rules as the API keeps them (/api/constraints/): read, added, removed, and one
// record's rule of a kind put in the place of the ones it had.
import { api, loadList } from "/static/js/api.js";

export const RULES_PATH = "/api/constraints/";

// The field that names whom a rule concerns, by who it is for.
export const whoField = { teacher: "IDTeacher", group: "IDGroup", room: "IDClassroom" };

export function loadRules() {
  return loadList(RULES_PATH, "правила");
}

// The rules of `kind` that concern record `id` (0: the rule for every one of them).
export function rulesOf(rules, kind, who, id) {
  return (rules || []).filter((r) => r.Kind === kind && r[whoField[who]] === id);
}

// Resolves to {ok, status, text, rule}: the rule as stored, with the ID the server gave it.
export async function addRule(rule) {
  const result = await api("POST", RULES_PATH, rule);
  const id = result.ok && result.data && Number.isInteger(result.data.ID) ? result.data.ID : 0;
  if (result.ok && !id) return { ...result, ok: false, text: "сервер не назвал номер правила" };
  return { ...result, rule: result.ok ? { ...rule, ID: id } : null };
}

export function removeRule(id) {
  return api("DELETE", `${RULES_PATH}${id}`);
}

// Puts `next` (null: nothing) in the place of the rules `old`: the new rule is added first and the
// old ones removed after it, so that a refused rule leaves the old ones standing, never neither.
// Resolves to {ok, status, text, rule}.
export async function replaceRules(old, next) {
  let added = { ok: true, rule: null };
  if (next) {
    added = await addRule(next);
    if (!added.ok) return added;
  }
  for (const rule of old) {
    const removed = await removeRule(rule.ID);
    if (!removed.ok && removed.status !== 404) return { ...removed, rule: added.rule };
  }
  return added;
}
