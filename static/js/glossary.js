// The office's words: one word for each thing, everywhere a clerk reads it, and what the pages say
// after a record is written. Pages take their words from here rather than writing their own, so
// that a bell is never a «урок» on one page and a «пара» on the next.
//
// The workbook's captions are laid out by the server and keep their own.

export const words = {
  teacher: "Преподаватель",
  group: "Группа",
  specialty: "Специальность",
  classroom: "Аудитория",
  building: "Здание",
  subject: "Дисциплина",
  subjecttype: "Тип дисциплины",
  attestation: "Форма аттестации",
  cycle: "Цикл",
  // A part of a cycle: a professional module, or a section of general subjects.
  module: "Модуль",
  modules: "Модули циклов",
  studyplan: "Учебный план",
  subjectofplan: "Дисциплина плана",
  // One place in the bell schedule; the generated week numbers its slots the same way.
  lesson: "Пара",
  lessons: "Пары",
  bells: "Звонки",
  semester: "Семестр",
  load: "Нагрузка",
  studyPeriod: "Срок обучения",
  sampleWeek: "Пример недели",
  archive: "Архив",
};

// Words that name a thing the glossary calls otherwise; no page shows them.
export const avoided = [
  ["Урок", words.lesson],
  ["Кабинет", words.classroom],
  ["Предмет", words.subject],
  ["Профессиональные модули", words.modules],
  ["Срок обучения (код)", words.studyPeriod],
];

// What a page says once a record of each kind is written, put into the archive or taken out.
export const saved = {
  teacher: { created: "Преподаватель добавлен", archived: "Преподаватель перенесён в архив", restored: "Преподаватель возвращён из архива" },
  group: { created: "Группа добавлена", archived: "Группа перенесена в архив", restored: "Группа возвращена из архива" },
  specialty: { created: "Специальность добавлена", archived: "Специальность перенесена в архив", restored: "Специальность возвращена из архива" },
  lesson: { created: "Пара добавлена", archived: "Пара перенесена в архив", restored: "Пара возвращена из архива" },
  classroom: { created: "Аудитория добавлена", archived: "Аудитория перенесена в архив", restored: "Аудитория возвращена из архива" },
  subject: { created: "Дисциплина добавлена", archived: "Дисциплина перенесена в архив", restored: "Дисциплина возвращена из архива" },
  subjecttype: { created: "Тип дисциплины добавлен", archived: "Тип дисциплины перенесён в архив", restored: "Тип дисциплины возвращён из архива" },
  attestation: { created: "Форма аттестации добавлена", archived: "Форма аттестации перенесена в архив", restored: "Форма аттестации возвращена из архива" },
  cycle: { created: "Цикл добавлен", archived: "Цикл перенесён в архив", restored: "Цикл возвращён из архива" },
  module: { created: "Модуль добавлен", archived: "Модуль перенесён в архив", restored: "Модуль возвращён из архива" },
  studyplan: { created: "Учебный план добавлен", archived: "Учебный план перенесён в архив", restored: "Учебный план возвращён из архива" },
  subjectofplan: { created: "Дисциплина добавлена в план", archived: "Дисциплина плана перенесена в архив", restored: "Дисциплина плана возвращена из архива" },
};

// After an edit the page reads the record back and names what changed.
export const changes = {
  changed: "Изменено",
  nothing: "Ничего не изменено: сохранённые значения те же",
  notWritten: "Не записано",
};

// A kind whose update writes only the fields that carry a value cannot have one cleared.
export const cannotClear = "Очистить поле или снять флажок при изменении нельзя: пустое значение не записывается.";

// The study periods of a specialty, by the code stored with it.
export const studyPeriods = new Map([
  [1, "2 года 10 месяцев"],
  [2, "3 года 10 месяцев"],
  [3, "1 год 10 месяцев"],
  [4, "4 года 10 месяцев"],
]);

// The days of the week as a saved week numbers them (1 Monday … 6 Saturday, index 0 here is
// Monday), short for the heads of a grid, and as a rule says «не может в понедельник».
export const dayNames = ["Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"];
export const dayShortNames = ["Пн", "Вт", "Ср", "Чт", "Пт", "Сб"];
export const onDay = ["в понедельник", "во вторник", "в среду", "в четверг", "в пятницу", "в субботу"];

// The college's rules as the office names them: each kind's title, and who «every» is.
export const ruleKinds = {
  "teacher-unavailable": "Преподаватель не может",
  "group-unavailable": "Группа недоступна",
  "room-unavailable": "Аудитория недоступна",
  "teacher-max-per-day": "Преподаватель: не больше пар в день",
  "teacher-min-per-day": "Преподаватель: не меньше пар в день",
  "teacher-max-days": "Преподаватель: не больше дней в неделю",
  "teacher-max-windows": "Преподаватель: не больше окон в неделю",
  "group-max-per-day": "Группа: не больше пар в день",
  "subject-days-apart": "Дисциплина: занятия в разные дни",
};
export const everyone = { teacher: "Все преподаватели", group: "Все группы", subject: "все дисциплины" };
// What a marked pair of the availability grid says, by whom the grid is for.
export const notFree = { teacher: "не может", group: "недоступна", room: "недоступна" };
// A rule that must hold, and one that is weighed.
export const ruleStrength = { hard: "обязательное", soft: "желательное" };
// The limits a teacher's or group's card sets, each the figure of its kind's one rule.
export const limitLabels = {
  "teacher-max-per-day": "Не больше пар в день",
  "teacher-min-per-day": "Не меньше пар в день (в дни занятий)",
  "teacher-max-days": "Не больше дней в неделю",
  "teacher-max-windows": "Не больше окон в неделю",
  "group-max-per-day": "Не больше пар в день",
};

// A part of a group as a lesson names it: "" the whole group, "A"/"B" its halves, else the name of
// a part of one of its divisions as the office gave it («Б1»).
export const partWords = { "": "вся группа", A: "подгруппа А", B: "подгруппа Б" };
export function partText(part) {
  return partWords[part ?? ""] ?? String(part);
}
