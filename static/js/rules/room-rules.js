// The rooms' grids on the room list: each room folded under a line that says in words when it is
// not available, its grid (saved at each click) opened beneath.
import { getToken, loadList } from "/static/js/api.js";
import { element } from "/static/js/dom.js";
import { loginLink } from "/static/js/return-address.js";
import { classroomName, refs } from "/static/js/references.js";
import { loadCollege } from "/static/js/rules/college.js";
import { loadRules, rulesOf } from "/static/js/rules/constraints.js";
import { availabilityEditor, wholeDayOf } from "/static/js/rules/record-rules.js";
import { slotsText } from "/static/js/rules/rule-kinds.js";

export function mountRoomRules(container) {
  const heading = element("h2", { id: "room-rules-title", textContent: "Когда аудитории недоступны" });
  const list = element("div", { className: "room-grids" });
  const panel = element("section", { className: "panel", id: "room-rules" }, [heading, list]);
  panel.setAttribute("aria-labelledby", heading.id);
  container.append(panel);

  async function reload() {
    list.replaceChildren(element("p", { className: "muted", textContent: "Загрузка…" }));
    const [college, rules, rooms] = await Promise.all([loadCollege(), loadRules(), loadList(refs.classroom.path, "аудитории")]);
    if (!rules || !rooms) {
      list.replaceChildren(element("p", { className: "muted", textContent: "Не загружено." }));
      return;
    }
    const canWrite = Boolean(getToken());
    const state = { rules };
    const summary = (room) => {
      const slots = rulesOf(state.rules, "room-unavailable", "room", room.ID).flatMap((r) => r.Slots || []);
      return slots.length ? `${classroomName(room)}: недоступна ${slotsText(slots, wholeDayOf(college))}` : `${classroomName(room)}: доступна всегда`;
    };
    const sorted = [...rooms].sort((a, b) => classroomName(a).localeCompare(classroomName(b), "ru", { numeric: true }));
    list.replaceChildren(
      element("p", { className: "hint", textContent: "Откройте аудиторию, чтобы увидеть её неделю." }),
      ...sorted.map((room) => {
        const line = element("summary", { textContent: summary(room) });
        const details = element("details", { className: "room-grid", id: `room-${room.ID}` }, [line]);
        details.addEventListener("toggle", () => {
          if (!details.open || details.childElementCount > 1) return;
          // After a save the line says what the room's grid now holds.
          const onSaved = () => (line.textContent = summary(room));
          details.append(availabilityEditor({ who: "room", college, state, record: room, name: classroomName(room), canWrite, idPrefix: `room-${room.ID}-rules`, onSaved }));
        });
        return details;
      }),
      ...(canWrite ? [] : [element("p", { className: "muted" }, ["Чтобы отметить, когда аудитория недоступна, ", loginLink("войдите"), "."])]),
    );
  }

  reload();
  return { reload };
}
