import * as kinds from "/static/js/kinds.js";
import { mountRecords } from "/static/js/records/list.js";
import { mountRoomRules } from "/static/js/rules/room-rules.js";

const app = document.getElementById("app");

mountRecords(app, {
  ...kinds.classroom,
  key: "classroom",
  primary: true,
  title: "Аудитории",
  rowLinks: [{ text: "Расписание", href: (c) => `/schedule/?room=${c.ID}#saved-weeks` }],
  filter: { key: "Iscomputer", label: "Показать", allLabel: "Все аудитории", labels: ["Компьютерные классы", "Лекционные аудитории"] },
});

mountRecords(app, {
  ...kinds.building,
  key: "building",
  title: "Здания",
  readOnly: true,
  emptyText: "Зданий нет. Здания заносятся в базу администратором.",
});

mountRoomRules(app);
