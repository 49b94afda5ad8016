import * as kinds from "/static/js/kinds.js";
import { mountRecords } from "/static/js/records/list.js";

const app = document.getElementById("app");

mountRecords(app, {
  ...kinds.studyplan,
  key: "studyplan",
  primary: true,
  title: "Планы по специальностям",
  rowLinks: [{ text: "Дисциплины плана", href: (p) => `/plan/?plan=${p.ID}#subjectofplan-heading` }],
  afterWrite: () => subjects.reload(),
});

const subjects = mountRecords(app, {
  ...kinds.subjectofplan,
  key: "subjectofplan",
  title: "Дисциплины учебных планов",
  filter: { key: "IDPlan", label: "Показать план", allLabel: "Все планы", param: "plan" },
});
