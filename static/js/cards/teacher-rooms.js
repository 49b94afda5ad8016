// One teacher's rooms in order of preference on the teacher's card: the list of
// /api/teacherroom/teacher/<id> by room name (the teacher's own room when no list is kept), and for
// a clerk who is logged in, adding, removing and moving rooms, saved as a whole by PUT.
import { api, getToken, loadList, loadLookup, showFailure, showMessage } from "/static/js/api.js";
import { loginLink } from "/static/js/return-address.js";
import { refLabel } from "/static/js/records/fields.js";
import { element } from "/static/js/dom.js";
import { buildTable, fillRows, showPlaceholder } from "/static/js/records/table.js";
import { classroomName, refs } from "/static/js/references.js";

const PATH = "/api/teacherroom/teacher/";
// The server keeps this many places per teacher.
const MAX_ROOMS = 16;

function smallButton(text, label, onClick) {
  const button = element("button", { type: "button", className: "small secondary", textContent: text });
  button.setAttribute("aria-label", label);
  button.addEventListener("click", onClick);
  return button;
}

export function mountTeacherRooms() {
  const canWrite = Boolean(getToken());
  let rooms = new Map(); // id → classroom record
  let buildings = new Map();
  let namesLoaded = null;
  let teacher = null;
  let saved = []; // the ids as the server last answered them
  let list = []; // the ids as shown, edits included
  let ownRoomOnly = false; // the server answered the teacher's own room: no list is kept

  const roomName = (id) => (rooms.has(id) ? classroomName(rooms.get(id)) : refLabel(rooms, id));
  const changed = () => list.length !== saved.length || list.some((id, i) => id !== saved[i]);

  const columns = [
    { label: "Порядок", value: (r) => String(r.order), className: "num" },
    { label: "Аудитория", value: (r) => roomName(r.ID) },
    { label: "Мест", value: (r) => (rooms.has(r.ID) ? String(rooms.get(r.ID).Placequantity) : ""), className: "num" },
    { label: "Компьютерный класс", value: (r) => (rooms.has(r.ID) ? (rooms.get(r.ID).Iscomputer ? "да" : "нет") : "") },
    { label: "Здание", value: (r) => (rooms.has(r.ID) ? refLabel(buildings, rooms.get(r.ID).IDBuilding) : "") },
  ];
  if (canWrite) columns.push({ label: "Действия", value: (r) => rowActions(r), className: "actions" });
  const table = buildTable({ id: "teacher-rooms", columns });

  const status = element("p", { id: "teacher-rooms-status", className: "hint" });
  const heading = element("h2", { id: "teacher-rooms-title", textContent: "Аудитории преподавателя" });
  const intro = element("p", {
    className: "hint",
    textContent: "Генератор расписания пробует аудитории в этом порядке: сначала первую, затем следующие.",
  });

  const choice = element("select", { id: "teacher-rooms-choice" });
  const add = element("button", { type: "button", className: "secondary", textContent: "Добавить" });
  const save = element("button", { type: "button", textContent: "Сохранить список" });
  const undo = element("button", { type: "button", className: "secondary", textContent: "Отменить изменения" });
  const editor = canWrite
    ? element("div", { className: "toolbar" }, [
        element("div", { className: "field" }, [
          element("label", { htmlFor: choice.id, textContent: "Добавить аудиторию" }),
          choice,
        ]),
        add,
        save,
        undo,
      ])
    : element("p", { className: "muted" }, [
        "Чтобы изменить список аудиторий, ",
        loginLink("войдите"),
        ".",
      ]);

  const panel = element("section", { className: "panel" }, [heading, intro, table.wrap, status, editor]);
  panel.setAttribute("aria-labelledby", heading.id);

  function rowActions(row) {
    const name = roomName(row.ID);
    const at = row.order - 1;
    const up = smallButton("Выше", `Поднять ${name} выше`, () => move(at, -1));
    const down = smallButton("Ниже", `Опустить ${name} ниже`, () => move(at, 1));
    const remove = smallButton("Убрать", `Убрать ${name} из списка`, () => {
      list.splice(at, 1);
      draw();
    });
    up.disabled = at === 0;
    down.disabled = at === list.length - 1;
    return element("span", {}, [up, down, remove]);
  }

  function move(at, step) {
    const to = at + step;
    if (to < 0 || to >= list.length) return;
    [list[at], list[to]] = [list[to], list[at]];
    draw();
  }

  function fillChoice() {
    const taken = new Set(list);
    const free = [...rooms.values()]
      .filter((r) => !taken.has(r.ID))
      .sort((a, b) => classroomName(a).localeCompare(classroomName(b), "ru", { numeric: true }));
    choice.replaceChildren(
      element("option", { value: "0", textContent: "— выберите —" }),
      ...free.map((r) => element("option", { value: String(r.ID), textContent: classroomName(r) })),
    );
  }

  function draw() {
    fillRows(table.tbody, list.map((ID, i) => ({ ID, order: i + 1 })), columns, "Аудитории не назначены.");
    if (changed()) status.textContent = "Есть несохранённые изменения.";
    else if (ownRoomOnly) status.textContent = "Свой список не задан: показана собственная аудитория преподавателя.";
    else status.textContent = "";
    if (!canWrite) return;
    fillChoice();
    const full = list.length >= MAX_ROOMS;
    add.disabled = full;
    choice.disabled = full;
    if (full) status.textContent += ` В списке не больше ${MAX_ROOMS} аудиторий.`;
    save.disabled = !changed();
    undo.disabled = !changed();
  }

  // Takes a list the server answered as the saved one.
  function take(places) {
    ownRoomOnly = places.length === 1 && places[0].ID === 0;
    saved = places.map((p) => p.IDClassroom);
    list = [...saved];
    draw();
  }

  function loadNames() {
    namesLoaded ??= Promise.all([
      loadList(refs.classroom.path, "аудитории"),
      loadLookup(refs.building.path, refs.building.label),
    ]).then(([classrooms, buildingNames]) => {
      rooms = new Map((classrooms || []).map((r) => [r.ID, r]));
      buildings = buildingNames;
    });
    return namesLoaded;
  }

  add.addEventListener("click", () => {
    const id = Number(choice.value);
    if (!id) {
      showMessage("Выберите аудиторию, которую нужно добавить.", "error");
      choice.focus();
      return;
    }
    if (list.length >= MAX_ROOMS || list.includes(id)) return;
    list.push(id);
    draw();
    choice.focus();
  });

  undo.addEventListener("click", () => {
    list = [...saved];
    draw();
  });

  save.addEventListener("click", async () => {
    if (!teacher) return;
    const shown = teacher;
    save.disabled = true;
    const result = await api("PUT", `${PATH}${shown.ID}`, list);
    if (shown.ID !== teacher.ID) return; // another teacher was chosen meanwhile
    if (!result.ok || !Array.isArray(result.data)) {
      showFailure(result.ok ? { ...result, text: "ответ сервера — не список" } : result, "Список аудиторий не сохранён");
      save.disabled = !changed();
      return;
    }
    take(result.data);
    showMessage("Список аудиторий сохранён.", "ok");
  });

  return {
    panel,
    async show(next) {
      teacher = next;
      showPlaceholder(table.tbody, columns.length, "Загрузка…");
      status.textContent = "";
      await loadNames();
      const places = await loadList(`${PATH}${next.ID}`, "аудитории преподавателя");
      if (next.ID !== teacher.ID) return; // another teacher was chosen meanwhile
      if (!places) {
        showPlaceholder(table.tbody, columns.length, "Не загружено.");
        return;
      }
      take(places);
    },
  };
}
