import * as kinds from "/static/js/kinds.js";
import { mountRecords } from "/static/js/records/list.js";

mountRecords(document.getElementById("app"), {
  ...kinds.group,
  key: "group",
  primary: true,
  title: "Список групп",
  filter: { key: "IDSpecialty", label: "Показать специальность", allLabel: "Все специальности", param: "specialty" },
  rowLinks: [{ text: "Карточка", href: (g) => `/groupcard/?id=${g.ID}` }],
});
