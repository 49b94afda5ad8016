import { words } from "/static/js/glossary.js";
import * as kinds from "/static/js/kinds.js";
import { mountRecords } from "/static/js/records/list.js";

mountRecords(document.getElementById("app"), {
  ...kinds.lesson,
  key: "lesson",
  primary: true,
  title: `${words.lessons} (№ — номер пары в расписании)`,
});
