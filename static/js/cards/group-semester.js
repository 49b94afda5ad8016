// A group's current semester on its card (/api/college/semesters/): the one that follows from
// its year of entry and the college's term, or the office's own; for a clerk who is logged in, a
// figure of their own and the way back to the derived one.
import { api, getToken, loadList, showFailure, showMessage } from "/static/js/api.js";
import { element, labelledField } from "/static/js/dom.js";
import { loginLink } from "/static/js/return-address.js";

const PATH = "/api/college/semesters/";
const MOST = 12;

function semesterText(entry) {
  if (!entry || entry.Semester === null || entry.Semester === undefined) {
    return "не определён: задайте начало учебного полугодия на странице «Правила» или год набора группы";
  }
  return entry.Override === null || entry.Override === undefined
    ? `${entry.Semester} (по году набора и учебному полугодию)`
    : `${entry.Semester} (задан вручную)`;
}

export function mountGroupSemester() {
  const canWrite = Boolean(getToken());
  let group = null;
  let entry = null;

  const heading = element("h2", { id: "group-semester-title", textContent: "Текущий семестр" });
  const shown = element("p", { id: "group-semester" });
  const input = element("input", { id: "group-semester-own", type: "text", inputMode: "numeric", autocomplete: "off" });
  const save = element("button", { type: "submit", textContent: "Задать семестр" });
  const derive = element("button", { type: "button", className: "secondary", textContent: "Считать по году набора" });
  const form = element("form", { id: "group-semester-form", className: "toolbar", noValidate: true }, [
    labelledField(input, "Свой семестр группы", `От 1 до ${MOST}. Генератор составляет неделю группы по нагрузке этого семестра.`),
    save,
    derive,
  ]);
  const editor = canWrite ? form : element("p", { className: "muted" }, ["Чтобы задать семестр, ", loginLink("войдите"), "."]);
  const panel = element("section", { className: "panel" }, [heading, shown, editor]);
  panel.setAttribute("aria-labelledby", heading.id);

  function draw() {
    shown.textContent = `Семестр: ${semesterText(entry)}.`;
    input.value = entry && entry.Override ? String(entry.Override) : "";
    derive.disabled = !entry || entry.Override === null || entry.Override === undefined;
  }

  async function put(semester) {
    const target = group;
    save.disabled = true;
    const result = await api("PUT", `${PATH}${target.ID}`, { Semester: semester });
    save.disabled = false;
    if (target !== group) return;
    if (!result.ok) {
      showFailure(result, "Семестр не сохранён");
      draw();
      return;
    }
    entry = result.data;
    draw();
    showMessage(`Семестр группы: ${semesterText(entry)}.`, "ok");
  }

  form.addEventListener("submit", (event) => {
    event.preventDefault();
    const text = input.value.trim();
    input.removeAttribute("aria-invalid");
    if (!/^\d+$/.test(text) || Number(text) < 1 || Number(text) > MOST) {
      input.setAttribute("aria-invalid", "true");
      input.focus();
      showMessage(`Семестр — целое число от 1 до ${MOST}.`, "error");
      return;
    }
    put(Number(text));
  });
  derive.addEventListener("click", () => put(null));

  return {
    panel,
    async show(next) {
      group = next;
      shown.textContent = "Загрузка…";
      const list = await loadList(PATH, "семестры групп");
      if (next !== group) return;
      entry = (list || []).find((e) => e.IDGroup === group.ID) || null;
      draw();
    },
  };
}
