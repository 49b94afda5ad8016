// One group's teaching load on its card: the rows of /api/subjectofgroup/group/<id> by name, a
// form that adds a row (POST) or changes one (PATCH), and the removal of a row (DELETE). The five
// figures the generator can derive are null when left empty (also on an edit, which puts them back
// to derived); the table shows the figure the generator will use, «авто» beside a derived one. A
// row may be for a part of the group (a half, or a part of one of its divisions) and its lessons
// two or three pairs long; the subject's cell says so.
import { api, getToken, loadList, loadLookup, showMessage, showUnauthorized } from "/static/js/api.js";
import { archivedIds } from "/static/js/archive.js";
import { figureCell, loadFigures } from "/static/js/cards/load-figures.js";
import { loginLink } from "/static/js/return-address.js";
import { refLabel } from "/static/js/records/fields.js";
import { element } from "/static/js/dom.js";
import { buildTable, fillRows, showPlaceholder } from "/static/js/records/table.js";
import { refs, semesterName, teacherShortName } from "/static/js/references.js";
import { subjectOfPart } from "/static/js/lesson-part.js";
import { DIVISIONS_CHANGED, loadDivisionsOf } from "/static/js/cards/group-divisions.js";

const PATH = "/api/subjectofgroup/";
const AUTO = "авто";

const lookups = {
  subject: { path: refs.subject.path, label: refs.subject.label, archive: "subject" },
  teacher: { path: refs.teacher.path, label: teacherShortName, archive: "teacher" },
  semester: { path: "/api/semester/", label: semesterName },
  attestation: { path: "/api/attestation/", label: (a) => a.Name || a.Shortname || `№ ${a.ID}`, archive: "attestation" },
};

const yesNo = (flag) => (flag ? "да" : "нет");

// The controls, in the order of the form. kind: "ref" (required choice), "choice" (optional
// choice, 0 allowed), "hours" (required count), "count" and "nullref"/"flag" (empty = null).
// `max`: the server's bounds of a load row (what a term and a week hold), told before sending.
const FIELDS = [
  { key: "IDSubject", label: "Дисциплина", kind: "ref", lookup: "subject" },
  { key: "IDTeacher", label: "Преподаватель", kind: "ref", lookup: "teacher" },
  { key: "IDSemester", label: "Семестр", kind: "ref", lookup: "semester" },
  { key: "IDAttestation", label: "Аттестация", kind: "choice", lookup: "attestation" },
  { key: "Hoursquantity", label: "Часов за семестр", kind: "hours", max: 2000 },
  { key: "Lessonsperweek", label: "Пар в неделю", kind: "count", optional: true, max: 18 },
  { key: "Theorylessons", label: "Теоретических пар за семестр", kind: "count", optional: true, max: 1000 },
  { key: "Practicelessons", label: "Практических пар за семестр", kind: "count", optional: true, max: 1000 },
  { key: "IDSecondteacher", label: "Второй преподаватель (подгруппа Б)", kind: "nullref", lookup: "teacher", optional: true },
  { key: "Iscomputerpractice", label: "Практика в компьютерном классе", kind: "flag", optional: true },
  { key: "Part", label: "Часть группы", kind: "part", optional: true, hint: "Вся группа, подгруппа или часть деления группы (бригада)." },
  { key: "Pairslength", label: "Пар подряд", kind: "count", optional: true, least: 1, max: 3, placeholder: "1", hint: "Каждое занятие — столько пар подряд в одной аудитории; пусто — одна." },
];

// The parts a row may be for: the whole group, its halves, and the parts of its divisions.
function partOptions(divisions) {
  return [
    ["", "вся группа"],
    ["A", "подгруппа А"],
    ["B", "подгруппа Б"],
    ...divisions.flatMap((d) => (d.Parts || []).map((part) => [part, `${part} (${d.Name})`])),
  ];
}

function subjectCell(name, row) {
  return subjectOfPart(name, row.Part, row.Pairslength);
}

// Archived records are not offered; a row that points at one gets it back when it is edited.
function sortedOptions(lookup) {
  const archived = lookup.archived || new Set();
  return [...lookup.entries()]
    .filter(([id]) => !archived.has(id))
    .sort((a, b) => String(a[1]).localeCompare(String(b[1]), "ru"))
    .map(([id, label]) => new Option(label, String(id)));
}

function fillSelect(select, field, names) {
  const lookup = names[field.lookup] || new Map();
  if (field.kind === "flag") {
    select.replaceChildren(new Option(`${AUTO} (по типу дисциплины)`, ""), new Option("да", "true"), new Option("нет", "false"));
    return;
  }
  const first =
    field.kind === "nullref" ? new Option("нет второго", "") :
    field.kind === "choice" ? new Option("— не выбрано —", "0") : new Option("— выберите —", "0");
  select.replaceChildren(first, ...sortedOptions(lookup));
}

function buildControl(field, id) {
  if (field.kind === "hours" || field.kind === "count") {
    const input = element("input", { id, name: field.key, type: "text", autocomplete: "off", inputMode: "numeric" });
    if (field.optional) input.placeholder = field.placeholder ?? AUTO;
    return input;
  }
  return element("select", { id, name: field.key });
}

// Sets a control to a stored value; a value the lookup lacks gets an option of its own so that a
// save keeps it.
function setControl(control, field, value, names) {
  if (control.tagName === "INPUT") {
    control.value = value === null || value === undefined || (field.kind === "hours" && !value) ? "" : String(value);
    return;
  }
  let wanted;
  if (field.kind === "part") wanted = value ?? "";
  else if (field.kind === "flag") wanted = value === null || value === undefined ? "" : String(Boolean(value));
  else if (field.kind === "nullref") wanted = value ? String(value) : "";
  else wanted = String(value || 0);
  if (![...control.options].some((o) => o.value === wanted)) {
    control.append(new Option(field.kind === "part" ? wanted : refLabel(names[field.lookup], Number(wanted)), wanted));
  }
  control.value = wanted;
}

// Answers {value} or {error} in Russian.
function readControl(control, field) {
  const text = control.value.trim();
  switch (field.kind) {
    case "ref":
      return Number(text) ? { value: Number(text) } : { error: `Заполните поле «${field.label}».` };
    case "choice":
      return { value: Number(text) || 0 };
    case "nullref":
      return { value: text === "" ? null : Number(text) };
    case "flag":
      return { value: text === "" ? null : text === "true" };
    case "part":
      return { value: text === "" ? null : text };
    default: {
      if (text === "" && field.optional) return { value: null };
      if (!/^\d+$/.test(text) || !Number.isSafeInteger(Number(text))) {
        return { error: `Поле «${field.label}»: нужно целое число не меньше нуля${field.optional ? " или пусто" : ""}.` };
      }
      if (field.kind === "hours" && Number(text) === 0) return { error: `Поле «${field.label}»: нужно больше нуля.` };
      if (field.least !== undefined && Number(text) < field.least) return { error: `Поле «${field.label}»: не меньше ${field.least}${field.optional ? " или пусто" : ""}.` };
      if (field.max !== undefined && Number(text) > field.max) return { error: `Поле «${field.label}»: не больше ${field.max}.` };
      return { value: Number(text) };
    }
  }
}

// The standard routes answer {"Result"} or {"Error"} with status 200, in English: the clerk reads
// what happened in Russian instead; a refusal by the load's rules (400, 404) is Russian already.
function reportWrite(result, isNew, id) {
  if (result.ok) {
    showMessage(isNew ? "Нагрузка добавлена." : `Нагрузка № ${id} изменена.`, "ok");
    return true;
  }
  if (result.status === 401) showUnauthorized();
  else if (result.status === 0) showMessage(`Не сохранено: ${result.text}`, "error");
  else if (result.status === 400 || result.status === 404) {
    // The load's own refusals are in Russian and name the field: «Hoursquantity: не больше 2000 часов».
    showMessage(`${isNew ? "Нагрузка не добавлена" : "Изменение нагрузки не сохранено"}: ${result.text}`, "error");
  } else {
    const what = isNew ? "Нагрузка не добавлена" : "Изменение нагрузки не сохранено";
    const status = result.status === 200 ? "" : ` (ошибка ${result.status})`;
    showMessage(`${what}: сервер отклонил запись${status}. Проверьте поля и попробуйте снова.`, "error");
  }
  return false;
}

export function mountGroupLoad() {
  const canWrite = Boolean(getToken());
  const figures = (r) => loadFigures(r, records.semester.get(r.IDSemester), records.subject.get(r.IDSubject));
  const teacherOrNone = (id) => (id ? refLabel(names.teacher, id) : "нет");
  const columns = [
    { label: "Семестр", value: (r) => String(r.IDSemester), className: "num" },
    { label: "Дисциплина", value: (r) => subjectCell(refLabel(names.subject, r.IDSubject), r) },
    { label: "Преподаватель", value: (r) => refLabel(names.teacher, r.IDTeacher) },
    { label: "Аттестация", value: (r) => refLabel(names.attestation, r.IDAttestation) },
    { label: "Часов", value: (r) => String(r.Hoursquantity), className: "num" },
    { label: "Пар в неделю", value: (r) => figureCell(figures(r).Lessonsperweek), className: "num" },
    { label: "Теория", value: (r) => figureCell(figures(r).Theorylessons), className: "num" },
    { label: "Практика", value: (r) => figureCell(figures(r).Practicelessons), className: "num" },
    { label: "Второй преподаватель", value: (r) => figureCell(figures(r).IDSecondteacher, teacherOrNone) },
    { label: "Компьютерный класс", value: (r) => figureCell(figures(r).Iscomputerpractice, yesNo) },
  ];
  if (canWrite) columns.push({ label: "Действия", value: (r) => rowActions(r), className: "actions" });
  const table = buildTable({ id: "group-load", columns });

  const formTitle = element("h3", { id: "load-form-title", textContent: "Добавление нагрузки" });
  const form = element("form", { id: "load-form", className: "load-form", noValidate: true });
  form.setAttribute("aria-labelledby", formTitle.id);
  const controls = new Map();
  for (const field of FIELDS) {
    const id = `load-${field.key}`;
    const control = buildControl(field, id);
    if (!field.optional) control.setAttribute("aria-required", "true");
    if (field.optional) control.setAttribute("aria-describedby", field.hint ? `${id}-hint` : "load-derived");
    controls.set(field.key, control);
    if (field.key === "Lessonsperweek") {
      form.append(element("p", {
        id: "load-derived",
        className: "hint load-wide",
        textContent: "Необязательные поля: пусто — вычисляется из часов (значение «авто»).",
      }));
    }
    const hint = field.hint ? [element("p", { id: `${id}-hint`, className: "hint", textContent: field.hint })] : [];
    form.append(element("div", { className: "field" }, [element("label", { htmlFor: id, textContent: field.label }), control, ...hint]));
  }
  const editNote = element("p", {
    className: "hint load-wide",
    hidden: true,
    textContent: "При изменении пустое число, «авто» у компьютерного класса и «нет второго» возвращают поле к «авто»: генератор снова вычислит значение.",
  });
  const submit = element("button", { type: "submit", textContent: "Сохранить" });
  const newButton = element("button", { type: "button", className: "secondary", textContent: "Новая запись" });
  form.append(editNote, element("div", { className: "form-actions load-wide" }, [submit, newButton]));

  const formPart = canWrite
    ? element("div", { className: "load-form-panel" }, [formTitle, form])
    : element("p", { className: "muted" }, [
        "Чтобы добавить или изменить нагрузку, ",
        loginLink("войдите"),
        ".",
      ]);
  const heading = element("h2", { id: "group-load-title", textContent: "Учебная нагрузка" });
  const panel = element("section", { className: "panel" }, [
    heading,
    table.wrap,
    formPart,
  ]);
  panel.setAttribute("aria-labelledby", heading.id);

  let names = {};
  // The semesters' weeks and the subjects' types, which the derived figures depend on.
  const records = { semester: new Map(), subject: new Map() };
  let namesLoaded = null;
  let group = null;
  let rows = [];
  let editingId = 0;

  function loadNames() {
    namesLoaded ??= Promise.all(
      Object.entries(lookups).map(async ([key, { path, label, archive }]) => {
        const [lookup, archived] = await Promise.all([loadLookup(path, label), archivedIds(archive)]);
        lookup.archived = archived;
        return [key, lookup];
      }),
    ).then(async (entries) => {
      names = Object.fromEntries(entries);
      const [semesters, subjects] = await Promise.all([loadList("/api/semester/", "семестры"), loadList(refs.subject.path, "дисциплины")]);
      for (const s of semesters || []) records.semester.set(s.ID, s);
      for (const s of subjects || []) records.subject.set(s.ID, s);
      // The parts are the shown group's own (showParts).
      for (const field of FIELDS) if (controls.get(field.key).tagName === "SELECT" && field.kind !== "part") fillSelect(controls.get(field.key), field, names);
    });
    return namesLoaded;
  }

  function startCreate({ keepSemester = false } = {}) {
    const semester = controls.get("IDSemester").value;
    editingId = 0;
    formTitle.textContent = "Добавление нагрузки";
    editNote.hidden = true;
    for (const field of FIELDS) setControl(controls.get(field.key), field, null, names);
    if (keepSemester) controls.get("IDSemester").value = semester;
    for (const tr of table.tbody.querySelectorAll("tr.is-editing")) tr.classList.remove("is-editing");
  }

  function startEdit(row, tr) {
    editingId = row.ID;
    formTitle.textContent = `Изменение нагрузки № ${row.ID}`;
    editNote.hidden = false;
    for (const field of FIELDS) setControl(controls.get(field.key), field, row[field.key], names);
    for (const other of table.tbody.querySelectorAll("tr.is-editing")) other.classList.remove("is-editing");
    tr.classList.add("is-editing");
    form.scrollIntoView({ block: "nearest", behavior: "smooth" });
    controls.get("IDSubject").focus();
  }

  function rowActions(row) {
    const edit = element("button", { type: "button", className: "small secondary", textContent: "Изменить" });
    edit.setAttribute("aria-label", `Изменить нагрузку № ${row.ID}`);
    edit.addEventListener("click", () => startEdit(row, edit.closest("tr")));
    const remove = element("button", { type: "button", className: "small secondary", textContent: "Удалить" });
    remove.setAttribute("aria-label", `Удалить нагрузку № ${row.ID}`);
    remove.addEventListener("click", () => removeRow(row));
    return element("span", {}, [edit, remove]);
  }

  async function removeRow(row) {
    const what = `${refLabel(names.subject, row.IDSubject)}, ${refLabel(names.semester, row.IDSemester).toLowerCase()}`;
    if (!window.confirm(`Удалить нагрузку № ${row.ID} (${what})? Вернуть её можно будет, только добавив заново.`)) return;
    const result = await api("DELETE", `${PATH}${row.ID}`);
    if (!result.ok) {
      if (result.status === 401) showUnauthorized();
      else showMessage(`Нагрузка № ${row.ID} не удалена: ${result.text}`, "error");
      // A row someone else removed meanwhile goes from the list all the same.
      if (result.status === 404) await showRows();
      return;
    }
    if (editingId === row.ID) startCreate({ keepSemester: true });
    const reloaded = await showRows();
    showMessage(reloaded ? `Нагрузка № ${row.ID} удалена.` : "Нагрузка удалена, но список не обновился: обновите страницу.",
      reloaded ? "ok" : "error");
  }

  // The part select offers the parts of the shown group's divisions.
  async function showParts() {
    const shown = group;
    const divisions = await loadDivisionsOf(shown);
    if (shown !== group) return;
    const select = controls.get("Part");
    const value = select.value;
    select.replaceChildren(...partOptions(divisions || []).map(([part, text]) => new Option(text, part)));
    setControl(select, FIELDS.find((f) => f.key === "Part"), value, names);
  }
  document.addEventListener(DIVISIONS_CHANGED, () => group && showParts());

  async function showRows() {
    showPlaceholder(table.tbody, columns.length, "Загрузка…");
    await loadNames();
    const shown = group;
    const list = await loadList(`${PATH}group/${shown.ID}`, "нагрузку группы");
    if (shown !== group) return true; // another group was chosen meanwhile; its rows are coming
    if (!list) {
      showPlaceholder(table.tbody, columns.length, "Не загружено.");
      return false;
    }
    const subjectName = (r) => refLabel(names.subject, r.IDSubject);
    rows = [...list].sort((a, b) => a.IDSemester - b.IDSemester || subjectName(a).localeCompare(subjectName(b), "ru"));
    fillRows(table.tbody, rows, columns, "Нагрузки у группы нет.");
    return true;
  }

  form.addEventListener("submit", async (event) => {
    event.preventDefault();
    if (!group) return;
    const record = editingId ? { ID: editingId } : {};
    for (const field of FIELDS) {
      const control = controls.get(field.key);
      const { value, error } = readControl(control, field);
      if (error) {
        control.setAttribute("aria-invalid", "true");
        showMessage(error, "error");
        control.focus();
        return;
      }
      control.removeAttribute("aria-invalid");
      record[field.key] = value;
    }
    record.IDGroup = group.ID;
    const isNew = !editingId;
    submit.disabled = true;
    const result = await api(isNew ? "POST" : "PATCH", PATH, record);
    submit.disabled = false;
    if (!reportWrite(result, isNew, editingId)) return;
    const reloaded = await showRows();
    startCreate({ keepSemester: true });
    if (!reloaded) showMessage("Запись сохранена, но список нагрузки не обновился: обновите страницу.", "error");
  });

  newButton.addEventListener("click", () => {
    startCreate();
    controls.get("IDSubject").focus();
  });

  return {
    panel,
    async show(next) {
      const changed = !group || group.ID !== next.ID;
      group = next;
      await loadNames();
      if (changed) startCreate();
      // The parts arrive while the clerk may be filling the form already: they keep its choice.
      await Promise.all([showParts(), showRows()]);
    },
  };
}
