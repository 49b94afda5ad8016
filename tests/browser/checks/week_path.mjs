// The clerk's whole way with a week on the demo data: generate it from the database, save it,
// move a lesson into a clash (refused, with the reason shown at the form) and then into a free
// pair, publish it, and find the moved lesson in the teacher's view (from the teacher's card), the
// room's view (from the room list) and the group card's timetable.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import path from "node:path";

import { getJson, logIn } from "./watch.mjs";

const WEEKS = "/api/weeks/";
const TITLE = `Путь клерка ${Date.now() % 100000}`;
const DAY_TITLES = ["Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"];
const ON_DAY = ["в понедельник", "во вторник", "в среду", "в четверг", "в пятницу", "в субботу"];

function teacherShort(t) {
  const initials = [t.Name, t.Patronymic].map((p) => Array.from(String(p ?? "").trim())[0]).filter(Boolean);
  return `${t.Surname} ${initials.map((c) => `${c}.`).join("")}`;
}

function meets(a, b) {
  return a.IDGroup === b.IDGroup && (!a.Subgroup || !b.Subgroup || a.Subgroup === b.Subgroup);
}

// A lesson whose teacher also teaches at another time (the clash to try), in a room with seats
// for it, and a pair where its teacher, its room and its group are all free (the move to make).
function pickMoves(lessons, rooms, groups) {
  const fits = (l) => {
    const students = groups.get(l.IDGroup).Studentsquantity;
    const seats = rooms.get(l.IDClassroom).Placequantity;
    return seats === 0 || seats >= (l.Subgroup ? Math.ceil(students / 2) : students);
  };
  for (const lesson of lessons.filter(fits)) {
    const others = lessons.filter((o) => o.ID !== lesson.ID);
    const busy = others.find((o) => o.IDTeacher === lesson.IDTeacher && (o.Day !== lesson.Day || o.Slot !== lesson.Slot));
    // Two more of the teacher's lessons: one another clerk removes meanwhile, one this clerk removes.
    const spare = others.filter((o) => o.IDTeacher === lesson.IDTeacher && o.ID !== busy?.ID);
    if (!busy || spare.length < 2) continue;
    // The clash found first must be the teacher's: the target pair holds no lesson of the room or the group.
    if (others.some((o) => o.Day === busy.Day && o.Slot === busy.Slot && o.ID !== busy.ID &&
                           (o.IDClassroom === lesson.IDClassroom || meets(o, lesson)))) continue;
    for (let day = 6; day >= 1; day -= 1) {
      for (let slot = 10; slot >= 0; slot -= 1) {
        const taken = others.some((o) => o.Day === day && o.Slot === slot &&
          (o.IDTeacher === lesson.IDTeacher || o.IDClassroom === lesson.IDClassroom || meets(o, lesson)));
        if (!taken) return { lesson, busy, free: { day, slot }, removedElsewhere: spare[0], removedHere: spare[1] };
      }
    }
  }
  throw new Error("the demo week has no lesson to move");
}

// Each sheet's rows of cell texts and how it is set up to print, as openpyxl reads the file
// (Debian's python3, which has python3-openpyxl).
function readWorkbook(file) {
  const script = [
    "import json, sys, openpyxl",
    "book = openpyxl.load_workbook(sys.argv[1])",
    "print(json.dumps({s.title: {'rows': [list(r) for r in s.iter_rows(values_only=True)],",
    "  'landscape': s.page_setup.orientation == 'landscape', 'paper': s.page_setup.paperSize,",
    "  'fitWidth': s.page_setup.fitToWidth or 1, 'fitHeight': s.page_setup.fitToHeight,",
    "  'fitToPage': s.sheet_properties.pageSetUpPr.fitToPage,",
    "  'titles': s.print_title_rows} for s in book.worksheets}))",
  ].join("\n");
  return JSON.parse(execFileSync("/usr/bin/python3", ["-c", script, file], { encoding: "utf8" }));
}

// window.print only counts its calls, so the sheets stay in the page to be read.
function stubPrint() {
  window.__printCalls = 0;
  window.print = () => {
    window.__printCalls += 1;
  };
}

function shownRows(page) {
  return page.locator("#saved-view section.saved-day").evaluateAll((sections) =>
    sections.flatMap((s) => [...s.querySelectorAll("tbody tr")].map((tr) => ({
      day: s.querySelector("h3").textContent,
      lesson: tr.dataset.lesson,
      cells: [...tr.cells].map((td) => td.textContent),
    }))));
}

export async function clerkCorrectsAndPublishesAWeek({ base, token, artifacts, page }) {
  await logIn(page, base, token);
  await page.goto(base + "/schedule/", { waitUntil: "networkidle" });
  await page.getByLabel("Семестр").selectOption("2");
  await page.getByLabel("Номер варианта").fill("11");
  await page.getByRole("button", { name: "Сформировать" }).click();
  await page.locator("#save-form").waitFor();
  await page.getByLabel("Название", { exact: true }).fill(TITLE);
  await page.getByLabel("Понедельник недели").fill("2027-01-11");
  const saved = page.waitForResponse((r) => r.request().method() === "POST" && r.url().endsWith(WEEKS));
  await page.getByRole("button", { name: "Сохранить неделю" }).click();
  const { ID: weekId } = await (await saved).json();
  await page.locator("#message[data-kind=ok]", { hasText: `(№ ${weekId})` }).waitFor();

  const week = await getJson(base, `${WEEKS}${weekId}`);
  const rooms = new Map((await getJson(base, "/api/classroom/")).map((r) => [r.ID, r]));
  const groups = new Map((await getJson(base, "/api/group/")).map((g) => [g.ID, g]));
  const teachers = new Map((await getJson(base, "/api/teacher/")).map((t) => [t.ID, t]));
  const { lesson, busy, free, removedElsewhere, removedHere } = pickMoves(week.Lessons, rooms, groups);
  const teacherName = teacherShort(teachers.get(lesson.IDTeacher));

  // The teacher's own view of the saved week, with the lesson's row and its buttons.
  await page.locator("#saved-kind input[value=teacher]").check();
  await page.locator("#saved-whom").selectOption(String(lesson.IDTeacher));
  await page.locator(`#saved-view[data-shown="teacher/${lesson.IDTeacher}/all"]`).waitFor();
  const row = page.locator(`#saved-view tr[data-lesson="${lesson.ID}"]`);
  await row.getByRole("button", { name: "Изменить" }).click();
  const form = page.locator("#lesson-form");
  await form.waitFor();
  assert.equal(await form.getByLabel("Преподаватель").inputValue(), String(lesson.IDTeacher));

  // Into the pair where the teacher is busy: refused, the week untouched, the reason at the form.
  await form.getByLabel("День").selectOption({ value: String(busy.Day) });
  await form.getByLabel("Пара").selectOption({ value: String(busy.Slot) });
  const clash = page.waitForResponse((r) => r.request().method() === "PATCH");
  await form.getByRole("button", { name: "Сохранить" }).click();
  assert.equal((await clash).status(), 409);
  const reason = `преподаватель ${teacherName} уже ведёт ${groups.get(busy.IDGroup).Groupnumber} ${ON_DAY[busy.Day - 1]}, ${busy.Slot + 1} пара`;
  await page.locator("#lesson-error", { hasText: reason }).waitFor();
  assert.match(await page.locator("#message[data-kind=error]").textContent(), new RegExp(reason.replace(/[.()]/g, "\\$&")));
  assert.equal((await getJson(base, `${WEEKS}${weekId}`)).Version, week.Version, "a refused edit changes nothing");
  await page.screenshot({ path: path.join(artifacts, "week-edit-refused.png"), fullPage: false });

  // Into a free pair: saved, the row stands on its new day and pair, the history says who did it.
  await form.getByLabel("День").selectOption({ value: String(free.day) });
  await form.getByLabel("Пара").selectOption({ value: String(free.slot) });
  const moved = page.waitForResponse((r) => r.request().method() === "PATCH");
  await form.getByRole("button", { name: "Сохранить" }).click();
  const movedReply = await moved;
  assert.equal(movedReply.status(), 200, await movedReply.text());
  await page.locator("#message[data-kind=ok]", { hasText: "Занятие изменено" }).waitFor();
  assert.ok(await form.isHidden(), "the form closes after a save");
  const after = await getJson(base, `${WEEKS}${weekId}`);
  assert.equal(after.Version, week.Version + 1);
  const stored = after.Lessons.find((l) => l.ID === lesson.ID);
  assert.deepEqual([stored.Day, stored.Slot], [free.day, free.slot]);
  const rowAfter = (await shownRows(page)).find((r) => r.lesson === String(lesson.ID));
  assert.equal(rowAfter.day, DAY_TITLES[free.day - 1]);
  assert.equal(rowAfter.cells[0], String(free.slot + 1));
  const history = page.locator("#saved-history tbody tr").first();
  await history.filter({ hasText: `изменено занятие №${lesson.ID}` }).waitFor();
  assert.equal(await history.locator("td").nth(0).textContent(), String(week.Version + 1));
  assert.equal(await history.locator("td").nth(2).textContent(), "tests", "the history names the token (the test server lists it as \"tests\")");

  // Another clerk removes a lesson meanwhile: this page's removal, made on the old version, is
  // refused, the page reads the week again (the other removal shows), and the removal made again goes through.
  const elsewhere = await fetch(`${base}${WEEKS}${weekId}/lessons/${removedElsewhere.ID}`, {
    method: "DELETE",
    headers: { Authorization: `Bearer ${token}` },
    body: JSON.stringify({ Version: after.Version }),
  });
  assert.equal(elsewhere.status, 200, await elsewhere.text());
  page.once("dialog", (dialog) => dialog.accept());
  await page.locator(`#saved-view tr[data-lesson="${removedHere.ID}"]`).getByRole("button", { name: "Убрать" }).click();
  await page.locator("#message[data-kind=error]", { hasText: "Неделю за это время изменили" }).waitFor();
  await page.locator(`#saved-view tr[data-lesson="${removedElsewhere.ID}"]`).waitFor({ state: "detached" });
  assert.equal(await page.locator(`#saved-view tr[data-lesson="${removedHere.ID}"]`).count(), 1, "the stale removal did nothing");
  page.once("dialog", (dialog) => dialog.accept());
  await page.locator(`#saved-view tr[data-lesson="${removedHere.ID}"]`).getByRole("button", { name: "Убрать" }).click();
  await page.locator("#message[data-kind=ok]", { hasText: "Занятие убрано" }).waitFor();
  await page.locator(`#saved-view tr[data-lesson="${removedHere.ID}"]`).waitFor({ state: "detached" });
  assert.equal((await getJson(base, `${WEEKS}${weekId}`)).Version, after.Version + 2);

  // The removed lesson added back by hand where it stood.
  await page.getByRole("button", { name: "Добавить занятие" }).click();
  assert.equal(await form.getByLabel("Преподаватель").inputValue(), String(lesson.IDTeacher), "the teacher shown is the default");
  await form.getByLabel("Группа", { exact: true }).selectOption({ value: String(removedHere.IDGroup) });
  await form.getByLabel("Подгруппа").selectOption({ value: removedHere.Subgroup });
  await form.getByLabel("Дисциплина").selectOption({ value: String(removedHere.IDSubject) });
  await form.getByLabel("Аудитория").selectOption({ value: String(removedHere.IDClassroom) });
  await form.getByLabel("День").selectOption({ value: String(removedHere.Day) });
  await form.getByLabel("Пара").selectOption({ value: String(removedHere.Slot) });
  const added = page.waitForResponse((r) => r.request().method() === "POST" && r.url().endsWith("/lessons/"));
  await form.getByRole("button", { name: "Сохранить" }).click();
  const addedReply = await added;
  assert.equal(addedReply.status(), 201, await addedReply.text());
  const { Lesson: back } = await addedReply.json();
  await page.locator(`#saved-view tr[data-lesson="${back.ID}"]`).waitFor();
  await page.locator("#message[data-kind=ok]", { hasText: "Занятие добавлено" }).waitFor();

  // Publish: the week becomes the current one.
  page.once("dialog", (dialog) => dialog.accept());
  await page.getByRole("button", { name: "Опубликовать" }).click();
  await page.locator("#message[data-kind=ok]", { hasText: "опубликована" }).waitFor();
  assert.equal((await getJson(base, `${WEEKS}current`)).ID, weekId);
  assert.match(await page.locator("#saved-week option:checked").textContent(), /— опубликована$/);
  await page.locator("#saved-weeks").screenshot({ path: path.join(artifacts, "week-published.png") });

  // The teacher's card leads to the teacher's view of the published week.
  await page.goto(`${base}/teachercard/?id=${lesson.IDTeacher}`, { waitUntil: "networkidle" });
  await page.getByRole("link", { name: "Расписание преподавателя на неделю" }).click();
  await page.waitForURL(/\/schedule\/\?teacher=\d+#saved-weeks$/);
  await page.locator(`#saved-view[data-shown="teacher/${lesson.IDTeacher}/all"]`).waitFor();
  assert.equal(await page.locator("#saved-week").inputValue(), String(weekId), "the published week is shown");
  const inTeacherView = (await shownRows(page)).find((r) => r.lesson === String(lesson.ID));
  assert.deepEqual([inTeacherView.day, inTeacherView.cells[0]], [DAY_TITLES[free.day - 1], String(free.slot + 1)]);

  // The room list leads to the room's view.
  await page.goto(`${base}/classroom/`, { waitUntil: "networkidle" });
  const roomName = rooms.get(lesson.IDClassroom).Name;
  const roomRow = page.locator("#records tbody tr").filter({ has: page.getByRole("cell", { name: roomName, exact: true }) }).first();
  await roomRow.getByRole("link", { name: "Расписание" }).click();
  await page.waitForURL(/\/schedule\/\?room=\d+#saved-weeks$/);
  await page.locator(`#saved-view[data-shown="room/${lesson.IDClassroom}/all"]`).waitFor();
  const inRoomView = (await shownRows(page)).find((r) => r.lesson === String(lesson.ID));
  assert.deepEqual([inRoomView.day, inRoomView.cells[0]], [DAY_TITLES[free.day - 1], String(free.slot + 1)]);

  // The group card shows the published week's entries, the moved lesson on its new day.
  await page.goto(`${base}/groupcard/?id=${lesson.IDGroup}`, { waitUntil: "networkidle" });
  const entries = page.locator("section.panel", { has: page.getByRole("heading", { name: "Расписание занятий" }) }).locator("tbody tr");
  await entries.first().waitFor();
  const subject = (await getJson(base, `/api/subject/${lesson.IDSubject}`));
  const subjectLabel = subject.Name && subject.Shortname && subject.Shortname !== subject.Name ? `${subject.Name} (${subject.Shortname})` : subject.Name || subject.Shortname;
  const onNewDay = await entries.filter({ hasText: DAY_TITLES[free.day - 1] }).filter({ hasText: subjectLabel }).count();
  assert.ok(onNewDay > 0, "the group card shows the moved lesson on its new day");
  const published = (await getJson(base, `${WEEKS}${weekId}`)).Lessons.filter((l) => l.IDGroup === lesson.IDGroup);
  assert.equal(await entries.count(), published.length, "one entry per lesson of the published week");
  // With its teacher, and no odd or even week the published week does not know.
  const movedRow = entries.filter({ hasText: DAY_TITLES[free.day - 1] }).filter({ hasText: subjectLabel }).first();
  assert.ok((await movedRow.locator("td").allTextContents()).includes(teacherShort(teachers.get(lesson.IDTeacher))), "the entry names its teacher");
  const panelText = await page.locator("section.panel", { has: page.getByRole("heading", { name: "Расписание занятий" }) }).textContent();
  assert.ok(!/нечётная|чётная/.test(panelText), "no week parity the published week never had");
  await page.screenshot({ path: path.join(artifacts, "groupcard-published.png"), fullPage: true });

  // The group's printed sheet holds the moved lesson in its new day and pair.
  const groupName = groups.get(lesson.IDGroup).Groupnumber;
  await page.addInitScript(stubPrint);
  await page.goto(`${base}/schedule/?group=${lesson.IDGroup}#saved-weeks`, { waitUntil: "networkidle" });
  await page.locator(`#saved-view[data-shown="group/${lesson.IDGroup}/all"]`).waitFor();
  await page.getByRole("button", { name: "Печать: выбранный" }).click();
  await page.waitForFunction(() => window.__printCalls === 1);
  const sheet = page.locator(`#print-sheets .print-sheet[data-kind=group][data-id="${lesson.IDGroup}"]`);
  assert.equal(await sheet.locator(".sheet-whom").textContent(), `Группа ${groupName}`);
  assert.match(await sheet.locator(".sheet-week").textContent(), /с 11\.01\.2027 по 16\.01\.2027/);
  const printedCell = sheet.locator(`tr[data-slot="${free.slot}"] td`).nth(free.day - 1);
  assert.equal(await printedCell.locator(`.sheet-lesson[data-lesson="${lesson.ID}"]`).count(), 1, "the moved lesson is printed in its new pair");
  await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));

  // The workbook of the groups: a sheet per group, set up for landscape A4, the moved lesson in its cell.
  const downloaded = page.waitForEvent("download");
  await page.getByRole("button", { name: "Скачать XLSX" }).last().click();
  const download = await downloaded;
  const file = path.join(artifacts, "week-groups.xlsx");
  await download.saveAs(file);
  await page.locator("#message[data-kind=ok]", { hasText: "сохранён" }).waitFor();
  const book = readWorkbook(file);
  const weekGroups = [...new Set((await getJson(base, `${WEEKS}${weekId}`)).Lessons.map((l) => groups.get(l.IDGroup).Groupnumber))];
  assert.deepEqual(Object.keys(book).sort(), weekGroups.sort(), "one sheet per group of the week");
  const groupSheet = book[groupName];
  // One page wide (1 is the file's default when the attribute is left out), as many pages long as it takes.
  assert.deepEqual([groupSheet.landscape, groupSheet.paper, groupSheet.fitWidth, groupSheet.fitHeight, groupSheet.fitToPage],
    [true, 9, 1, 0, true]);
  assert.ok(groupSheet.titles, "the heading rows repeat on every page");
  const header = groupSheet.rows.findIndex((r) => r[0] === "Пара");
  const pairRow = groupSheet.rows[header + 1 + free.slot];
  assert.equal(String(pairRow[0]), String(free.slot + 1));
  assert.match(String(pairRow[2 + free.day - 1]), new RegExp(subject.Shortname.replace(/[.()]/g, "\\$&")), "the moved lesson's cell");
}
