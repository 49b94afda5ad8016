import * as kinds from "/static/js/kinds.js";
import { mountRecords } from "/static/js/records/list.js";

mountRecords(document.getElementById("app"), {
  ...kinds.teacher,
  key: "teacher",
  primary: true,
  title: "Список преподавателей",
  rowLinks: [{ text: "Карточка", href: (t) => `/teachercard/?id=${t.ID}` }],
});
