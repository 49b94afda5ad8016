// The clerk's way from a new group to its week: the group is added on /group/, its load on its
// card, and the week generated from the database shows its lessons and reports, with a reason,
// what it asks for beyond what a week can hold.
import assert from "node:assert/strict";
import path from "node:path";

import { getJson, logIn } from "./watch.mjs";

const ROUTE = "/api/timetable/generate";

// «1 занятие», «3 занятия», «32 занятия», «5 занятий», «11 занятий», «21 занятие».
function lessons(n) {
  const form = n % 100 >= 11 && n % 100 <= 14 ? "занятий" : n % 10 === 1 ? "занятие" : n % 10 >= 2 && n % 10 <= 4 ? "занятия" : "занятий";
  return `${n} ${form}`;
}
// Runs against a server with older data (a person's ./scripts/run) must not meet their own rows.
const GROUP = `ТЕСТ-${Date.now() % 100000}`;
// Past 2^53, where a JavaScript number would round it: the page must carry the digits as they are.
const SEED = "18446744073709551557";

// Demo teachers with little load in semester 2, so that most of the new group's lessons fit.
// A group has at most 3 pairs a day on 6 days: 18 pairs a week of law (the most a row may ask)
// and the others' cannot all be placed.
const LOAD = [
  { subject: "Основы безопасности жизнедеятельности (ОБЖ)", short: "ОБЖ", teacher: "Козлов В.С.", hours: "34", attestation: "Зачёт" },
  { subject: "Физика (Физ.)", short: "Физ.", teacher: "Волков А.М.", hours: "68" },
  { subject: "Основы права (Право)", short: "Право", teacher: "Орлова Ю.Д.", hours: "68", perWeek: "18" },
];

async function addGroup(page, base) {
  await page.goto(base + "/group/", { waitUntil: "networkidle" });
  await page.getByLabel("Номер группы").fill(GROUP);
  await page.getByLabel("Специальность", { exact: true }).selectOption({ label: "09.02.07 Информационные системы и программирование" });
  await page.getByLabel("Количество студентов").fill("25");
  await page.getByRole("button", { name: "Сохранить" }).click();
  const row = page.locator("#records tbody tr", { hasText: GROUP });
  await row.getByRole("link", { name: "Карточка" }).click();
  await page.waitForURL(/\/groupcard\/\?id=\d+$/);
  return Number(new URL(page.url()).searchParams.get("id"));
}

async function addLoad(form, page, { subject, teacher, hours, attestation, perWeek }) {
  await form.getByLabel("Дисциплина", { exact: true }).selectOption({ label: subject });
  await form.getByLabel("Преподаватель", { exact: true }).selectOption({ label: teacher });
  await form.getByLabel("Семестр", { exact: true }).selectOption({ label: "Семестр 2" });
  if (attestation) await form.getByLabel("Аттестация").selectOption({ label: attestation });
  await form.getByLabel("Часов за семестр").fill(hours);
  if (perWeek) await form.getByLabel("Пар в неделю").fill(perWeek);
  await form.getByRole("button", { name: "Сохранить" }).click();
  await page.locator("#message[data-kind=ok]", { hasText: "Нагрузка добавлена." }).waitFor();
  await page.locator("#group-load tbody tr", { hasText: subject }).waitFor();
}

// Per group table of the week: the subjects of its lesson cells.
function subjectsOf(page, group) {
  return page.locator(`#timetable table.group-timetable[data-group="${group}"] .subject`).allTextContents();
}

async function generate(page) {
  const answered = page.waitForResponse((r) => r.url().endsWith(ROUTE));
  await page.getByRole("button", { name: "Сформировать" }).click();
  const reply = await answered;
  assert.equal(reply.status(), 200, `the generation answered ${reply.status()}: ${await reply.text()}`);
  await page.locator("#report-missing li").first().waitFor();
  const raw = await reply.text();
  return { ...JSON.parse(raw), raw };
}

export async function clerkPlacesANewGroup({ base, token, artifacts, page }) {
  await page.goto(base + "/groupcard/?id=1", { waitUntil: "networkidle" });
  await page.locator("#group-load").waitFor();
  assert.equal(await page.locator("#load-form").count(), 0, "the load form is offered only after login");

  await logIn(page, base, token);
  const groupId = await addGroup(page, base);
  const form = page.locator("#load-form");
  for (const row of LOAD) await addLoad(form, page, row);

  // Empty optional fields went out as null (derived), the one set by hand as its number.
  const stored = await getJson(base, `/api/subjectofgroup/group/${groupId}`);
  assert.deepEqual(
    stored.map((r) => [r.IDSemester, r.Hoursquantity, r.Lessonsperweek, r.Theorylessons, r.IDSecondteacher, r.Iscomputerpractice]),
    [[2, 34, null, null, null, null], [2, 68, null, null, null, null], [2, 68, 18, null, null, null]]);
  assert.equal(await page.locator("#group-load tbody tr", { hasText: "Физика" }).getByText("авто").count(), 5);

  // An edit goes to the row it started from.
  await page.getByRole("button", { name: `Изменить нагрузку № ${stored[0].ID}` }).click();
  assert.equal(await form.getByLabel("Часов за семестр").inputValue(), "34");
  await form.getByLabel("Часов за семестр").fill("36");
  await form.getByRole("button", { name: "Сохранить" }).click();
  await page.locator("#message[data-kind=ok]", { hasText: `Нагрузка № ${stored[0].ID} изменена.` }).waitFor();
  assert.deepEqual(await getJson(base, `/api/subjectofgroup/${stored[0].ID}`), { ...stored[0], Hoursquantity: 36 });
  await page.screenshot({ path: path.join(artifacts, "groupcard-load.png"), fullPage: true });

  await page.goto(base + "/schedule/", { waitUntil: "networkidle" });
  assert.ok(await page.getByLabel("Из базы данных").isChecked(), "the database is the default source");
  await page.getByLabel("Семестр").selectOption({ label: "Семестр 2 (17 недель)" });
  await page.getByLabel("Номер варианта").fill(SEED);
  const reply = await generate(page);
  assert.match(reply.raw, new RegExp(`"seed":${SEED}[,}]`), "the reply used the seed typed");
  assert.match(await page.locator("#report-seed").textContent(), new RegExp(`Номер варианта: ${SEED}\\b`));

  const shown = await subjectsOf(page, GROUP);
  assert.ok(shown.length > 0, "the new group has lessons in the week");
  assert.deepEqual([...new Set(shown)].filter((s) => !LOAD.some((l) => l.short === s)), [], "only its own subjects");

  // The new group asks 2 + 2 + 18 = 22 pairs a week (ОБЖ is 36 hours now) where 18 fit: it is named once as the cause,
  // before any subject's line, and its subjects' lines point at it rather than at each other.
  const missing = await page.locator("#report-missing li").allTextContents();
  const cause = `${GROUP}: 22 пары в неделю, а в неделе помещается 18`;
  assert.deepEqual(reply.overloaded.filter((o) => o.group === GROUP).map((o) => o.text), [cause]);
  const expected = [
    ...reply.overloaded.map((o) => o.text),
    ...reply.report
      .filter((e) => e.placed < e.asked)
      .map((e) => `Не размещено: ${e.group}, ${e.subject} — ${e.asked - e.placed} из ${e.asked}${e.reason ? ` (${e.reason})` : ""}`),
  ];
  assert.deepEqual(missing, expected, "the over-asked groups first, then one line per entry with lessons missing");
  assert.equal(missing.filter((line) => line.includes(`${GROUP}: `)).length, 1, "the group is named as the cause once");
  assert.ok(
    missing.some((line) => line.startsWith(`Не размещено: ${GROUP}, `) && line.endsWith("(полная неделя невозможна: у группы больше пар, чем помещается в неделю (см. выше))")),
    `the over-asked group's subjects point at the cause: ${JSON.stringify(missing)}`);
  const asked = reply.report.reduce((n, e) => n + e.asked, 0);
  const placed = reply.report.reduce((n, e) => n + e.placed, 0);
  assert.match(await page.locator("#report-summary").textContent(), new RegExp(`^Размещено ${placed} из ${asked} `));

  await page.screenshot({ path: path.join(artifacts, "schedule-database.png") });
  // Beside the week on a wide screen, below it on a narrow one.
  const beside = [await page.locator("#timetable").boundingBox(), await page.locator("#report").boundingBox()];
  assert.ok(beside[1].x > beside[0].x + beside[0].width - 1, "the report stands beside the week");
  await page.setViewportSize({ width: 700, height: 900 });
  const below = [await page.locator("#timetable").boundingBox(), await page.locator("#report").boundingBox()];
  assert.ok(below[1].y >= below[0].y + below[0].height - 1, "on a narrow screen the report is below the week");
  await page.locator("#report").screenshot({ path: path.join(artifacts, "schedule-report-narrow.png") });
  await page.setViewportSize({ width: 1280, height: 900 });

  // The same variant again is the same week.
  const again = await generate(page);
  assert.deepEqual(again.week, reply.week, "the seed repeats the week");

  // The repair search ran and the panel says what it added; turned off, the week is the plain one.
  const { repair } = reply;
  assert.ok(repair && repair.placed >= repair.placedBefore, "the reply says what the repair did");
  assert.equal(await page.locator("#report-repair").textContent(),
    repair.placed === repair.placedBefore && repair.moved === 0
      ? `Поиск полной недели ничего не изменил; окна преподавателей: ${repair.soft.before.teacherWindows} → ${repair.soft.after.teacherWindows}.`
      : `Поиск полной недели разместил ещё ${lessons(repair.placed - repair.placedBefore)} (пропущено было ${repair.asked - repair.placedBefore})` +
        `${repair.moved ? ` и для этого передвинул ${lessons(repair.moved)}` : ", ничего не передвинув"}; ` +
        `окна преподавателей: ${repair.soft.before.teacherWindows} → ${repair.soft.after.teacherWindows}.`);
  await page.getByLabel("Искать полную неделю").uncheck();
  const posted = page.waitForRequest((r) => r.url().endsWith(ROUTE));
  const plain = await generate(page);
  assert.deepEqual((await posted).postDataJSON(), { semester: 2, seed: Number(SEED), repair: false });
  assert.equal(plain.repair, undefined, "no repair without the search");
  assert.match(await page.locator("#report-repair").textContent(), /не запускался/);
}

export async function generationRefusalIsShown({ base, page }) {
  const unknown = JSON.stringify({ semester: 987654 });
  const direct = await fetch(base + ROUTE, { method: "POST", body: unknown });
  assert.equal(direct.status, 400, "the server refuses an unknown semester");
  const { Error: reason } = await direct.json();
  assert.match(reason, /[а-яё]/i, "the refusal is in Russian");

  await page.goto(base + "/schedule/", { waitUntil: "networkidle" });
  await page.route("**" + ROUTE, (route) => route.continue({ postData: unknown }));
  await page.getByRole("button", { name: "Сформировать" }).click();
  const message = page.locator("#message[data-kind=error]");
  await message.waitFor();
  assert.equal(await message.textContent(), `Не удалось сформировать неделю: ${reason}`);
  assert.ok(await page.locator("#report").isHidden(), "no report for a week that was not made");
}
