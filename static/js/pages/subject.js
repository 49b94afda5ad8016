import * as kinds from "/static/js/kinds.js";
import { mountRecords } from "/static/js/records/list.js";

const app = document.getElementById("app");

const subjects = mountRecords(app, {
  ...kinds.subject,
  key: "subject",
  primary: true,
  title: "Список дисциплин",
  filter: { key: "ID_professionalmodule", label: "Показать модуль", allLabel: "Все модули", param: "module" },
});

mountRecords(app, {
  ...kinds.subjecttype,
  key: "subjecttype",
  title: "Типы дисциплин",
  afterWrite: () => subjects.reload(),
});

mountRecords(app, {
  ...kinds.attestation,
  key: "attestation",
  title: "Формы аттестации",
});
