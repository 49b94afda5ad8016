// A group's divisions beyond its halves (brigades «Б1», «Б2», «Б3», …) on the group's card: the
// list of /api/divisions/ for the group, and for a clerk who is logged in, adding one with its
// parts and removing one.
import { api, getToken, loadList, showFailure, showFieldProblem, showMessage, whileDisabled } from "/static/js/api.js";
import { element, labelledField } from "/static/js/dom.js";
import { buildTable, fillRows, showPlaceholder } from "/static/js/records/table.js";
import { loginLink } from "/static/js/return-address.js";

const PATH = "/api/divisions/";
// Told on the document when a division is added or removed, for the parts the load form offers.
export const DIVISIONS_CHANGED = "timetable:divisions-changed";

// The group's divisions by name, or null after reporting why there are none.
export async function loadDivisionsOf(group) {
  const list = await loadList(PATH, "деления групп");
  return list && list.filter((d) => d.IDGroup === group.ID).sort((a, b) => a.Name.localeCompare(b.Name, "ru"));
}
// What the server keeps: parts a division, divisions a group; the halves' own names.
const PARTS = { least: 2, most: 8 };
const MOST_DIVISIONS = 3;
const HALVES = ["A", "B", "А", "Б"];

// The parts as typed: separated by commas or blanks.
export function partsOf(text) {
  return text.split(/[,\s]+/).map((p) => p.trim()).filter(Boolean);
}

// Why a division cannot be added, or "".
export function divisionProblem(name, parts, divisions) {
  if (!name) return { field: "name", text: "Введите название деления, например «Бригады»." };
  if (divisions.some((d) => d.Name === name)) return { field: "name", text: `У группы уже есть деление «${name}».` };
  if (divisions.length >= MOST_DIVISIONS) return { field: "name", text: `У группы не больше ${MOST_DIVISIONS} делений.` };
  if (parts.length < PARTS.least || parts.length > PARTS.most) return { field: "parts", text: `Частей в делении от ${PARTS.least} до ${PARTS.most}.` };
  if (new Set(parts).size !== parts.length) return { field: "parts", text: "Названия частей не должны повторяться." };
  const half = parts.find((p) => HALVES.includes(p));
  if (half) return { field: "parts", text: `«${half}» — название подгруппы: части деления называются иначе, например Б1, Б2.` };
  const taken = parts.find((p) => divisions.some((d) => (d.Parts || []).includes(p)));
  if (taken) return { field: "parts", text: `Часть «${taken}» уже есть в другом делении группы.` };
  return null;
}

export function mountGroupDivisions() {
  const canWrite = Boolean(getToken());
  let group = null;
  let divisions = [];

  const columns = [
    { label: "Деление", value: (d) => d.Name },
    { label: "Части", value: (d) => (d.Parts || []).join(", ") },
  ];
  if (canWrite) columns.push({ label: "Действия", value: (d) => removeButton(d), className: "actions" });
  const table = buildTable({ id: "group-divisions", columns });
  const heading = element("h2", { id: "group-divisions-title", textContent: "Деления группы" });
  const intro = element("p", {
    className: "hint",
    textContent:
      "Подгруппы А и Б есть у каждой большой группы; здесь — другие деления, например бригады. Части одного деления могут заниматься одновременно, части разных делений — нет: в них одни и те же студенты.",
  });

  const name = element("input", { id: "division-name", type: "text", autocomplete: "off", placeholder: "Бригады" });
  const parts = element("input", { id: "division-parts", type: "text", autocomplete: "off", placeholder: "Б1, Б2, Б3" });
  const submit = element("button", { type: "submit", textContent: "Добавить деление" });
  const form = element("form", { id: "division-form", className: "load-form", noValidate: true }, [
    labelledField(name, "Название деления"),
    labelledField(parts, "Части", `Через запятую, от ${PARTS.least} до ${PARTS.most} частей.`),
    element("div", { className: "form-actions" }, [submit]),
  ]);
  const editor = canWrite ? form : element("p", { className: "muted" }, ["Чтобы добавить или удалить деление, ", loginLink("войдите"), "."]);

  const panel = element("section", { className: "panel" }, [heading, intro, table.wrap, editor]);
  panel.setAttribute("aria-labelledby", heading.id);

  function removeButton(division) {
    const button = element("button", { type: "button", className: "small secondary", textContent: "Удалить" });
    button.setAttribute("aria-label", `Удалить деление ${division.Name}`);
    button.addEventListener("click", async () => {
      if (!window.confirm(`Удалить деление «${division.Name}» (${(division.Parts || []).join(", ")})?`)) return;
      button.disabled = true;
      const result = await api("DELETE", `${PATH}${division.ID}`);
      if (!result.ok) {
        button.disabled = false;
        showFailure(result, "Деление не удалено");
        return;
      }
      await reload();
      document.dispatchEvent(new CustomEvent(DIVISIONS_CHANGED));
      showMessage(`Деление «${division.Name}» удалено.`, "ok");
    });
    return element("span", {}, [button]);
  }

  async function reload() {
    const shown = group;
    const list = await loadDivisionsOf(shown);
    if (shown !== group) return;
    if (!list) {
      showPlaceholder(table.tbody, columns.length, "Не загружено.");
      return;
    }
    divisions = list;
    fillRows(table.tbody, divisions, columns, "Других делений нет.");
  }

  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    for (const input of [name, parts]) input.removeAttribute("aria-invalid");
    const division = { IDGroup: group.ID, Name: name.value.trim(), Parts: partsOf(parts.value) };
    const problem = divisionProblem(division.Name, division.Parts, divisions);
    if (problem) return showFieldProblem(problem.field === "name" ? name : parts, problem.text);
    const result = await whileDisabled(submit, () => api("POST", PATH, division));
    if (!result.ok) {
      showFailure(result, "Деление не добавлено");
      return;
    }
    form.reset();
    await reload();
    document.dispatchEvent(new CustomEvent(DIVISIONS_CHANGED));
    showMessage(`Деление «${division.Name}» добавлено: ${division.Parts.join(", ")}.`, "ok");
  });

  return {
    panel,
    async show(next) {
      group = next;
      showPlaceholder(table.tbody, columns.length, "Загрузка…");
      await reload();
    },
  };
}
