// A week as a grid of days across and pairs down, for one teacher, group or room (or the college's
// own day settings): a marked cell is a pair they are not free at. Editable, each cell is a toggle
// button (aria-pressed) named by its day and pair; read-only, it is text.
//
//   buildGrid({ id, caption, college, marked: [{Day, Slot}], word, editable, onToggle(day, slot, on) })
//   → { wrap, marked(): [{Day, Slot}], set(marked), busy(on) }
import { element } from "/static/js/dom.js";
import { dayNames, dayShortNames } from "/static/js/glossary.js";
import { buildTable } from "/static/js/records/table.js";
import { daySlots, isOpen, weekDays } from "/static/js/rules/college.js";

const key = (day, slot) => `${day}:${slot}`;

export function buildGrid({ id, caption, college, marked = [], word, editable, onToggle }) {
  const days = weekDays(college);
  const slots = daySlots(college);
  const columns = [{ label: "Пара" }, ...days.map((d) => ({ label: dayShortNames[d - 1], className: "grid-day" }))];
  const { table, wrap, tbody } = buildTable({ id, caption, columns });
  table.classList.add("availability");
  [...table.tHead.rows[0].cells].forEach((th, i) => {
    if (i) th.title = dayNames[days[i - 1] - 1];
  });

  let chosen = new Set(marked.map((m) => key(m.Day, m.Slot)));
  const cells = new Map();

  function paint(day, slot) {
    const cell = cells.get(key(day, slot));
    const on = chosen.has(key(day, slot));
    cell.classList.toggle("is-marked", on);
    if (editable) {
      const button = cell.firstChild;
      button.setAttribute("aria-pressed", on ? "true" : "false");
      button.lastChild.textContent = on ? word : "—";
    } else {
      cell.textContent = on ? word : "—";
    }
  }

  tbody.replaceChildren(
    ...slots.map((slot) =>
      element("tr", {}, [
        element("th", { scope: "row", textContent: String(slot + 1) }),
        ...days.map((day) => {
          const td = element("td", { className: isOpen(college, day, slot) ? "grid-cell" : "grid-cell is-closed" });
          if (editable) {
            // Named by its day and pair, which a toggle keeps whatever its state (aria-pressed);
            // the word it shows is for the eye only.
            const button = element("button", { type: "button", className: "grid-toggle" }, [
              element("span", { className: "visually-hidden", textContent: `${dayNames[day - 1]}, пара ${slot + 1}` }),
              element("span", { ariaHidden: "true" }),
            ]);
            button.addEventListener("click", () => {
              const on = !chosen.has(key(day, slot));
              if (on) chosen.add(key(day, slot));
              else chosen.delete(key(day, slot));
              paint(day, slot);
              onToggle?.(day, slot, on);
            });
            td.append(button);
          } else {
            td.dataset.label = `${dayNames[day - 1]}, пара ${slot + 1}`;
          }
          cells.set(key(day, slot), td);
          return td;
        }),
      ]),
    ),
  );
  const paintAll = () => days.forEach((d) => slots.forEach((s) => paint(d, s)));
  paintAll();

  return {
    wrap,
    // The marked pairs of the days and slots the grid shows, by day and slot.
    marked: () =>
      [...chosen]
        .map((k) => k.split(":").map(Number))
        .sort((a, b) => a[0] - b[0] || a[1] - b[1])
        .map(([Day, Slot]) => ({ Day, Slot })),
    set(next) {
      chosen = new Set(next.map((m) => key(m.Day, m.Slot)));
      paintAll();
    },
    busy(on) {
      wrap.setAttribute("aria-busy", on ? "true" : "false");
    },
  };
}
