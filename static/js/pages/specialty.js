import * as kinds from "/static/js/kinds.js";
import { mountRecords } from "/static/js/records/list.js";

mountRecords(document.getElementById("app"), {
  ...kinds.specialty,
  key: "specialty",
  primary: true,
  title: "Список специальностей",
  rowLinks: [{ text: "Группы", href: (s) => `/group/?specialty=${s.ID}` }],
});
