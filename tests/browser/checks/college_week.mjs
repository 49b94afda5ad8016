// The whole college's week on the schedule page: generated in one go (ИС-21 in its 4th semester
// beside the others in their 2nd) from the lesson form of the reply, with no teacher or room at
// two places at once, a brigade's lessons under its part's name and lessons of two pairs in both
// of their pairs, saved without a semester; and the saved week's check of the college's
// rules, which names a rule entered afterwards that the week breaks, refuses an edit that breaks
// it again in the server's words, and is read again after an edit that mends it.
import assert from "node:assert/strict";
import path from "node:path";

import { axeViolations, SIZES } from "./accessibility.mjs";
import { getJson, logIn, recordNames } from "./watch.mjs";

const GENERATE = "/api/timetable/generate";
const WEEKS = "/api/weeks/";
const RULES = "/api/constraints/";
const TITLE = `Колледж ${Date.now() % 100000}`;

// The pairs a lesson of the lesson form takes: one per pair of its length.
function pairsOf(lesson) {
  return Array.from({ length: Math.max(1, lesson.Length ?? 1) }, (_, i) => lesson.Slot + i);
}

// Whether two lessons may share students: any two of one group, to be safe about halves and brigades.
function sameGroup(a, b) {
  return a.IDGroup === b.IDGroup;
}

// "teacher 3 at 2/4" for every teacher or room that stands in two places at one pair.
function clashes(lessons) {
  const seen = new Map();
  const found = [];
  for (const lesson of lessons) {
    for (const slot of pairsOf(lesson)) {
      for (const [kind, id] of [["teacher", lesson.IDTeacher], ["room", lesson.IDClassroom]]) {
        const key = `${kind} ${id} at ${lesson.Day}/${slot}`;
        if (seen.has(key)) found.push(key);
        seen.set(key, lesson);
      }
    }
  }
  return found;
}

// Per group, day and pair the subjects the page shows, and the ones the lessons say.
function shownSubjects(page) {
  return page.locator("#timetable section.day").evaluateAll((days) =>
    days.flatMap((day, d) =>
      [...day.querySelectorAll("table.group-timetable")].flatMap((table) =>
        [...table.tBodies[0].rows].map((row, s) => ({
          key: `${table.dataset.group} ${d + 1}/${s}`,
          subjects: [...row.querySelectorAll(".subject")].map((n) => n.textContent).sort(),
        })))));
}

function expectedSubjects(lessons, named) {
  const byKey = new Map();
  for (const l of lessons)
    for (const slot of pairsOf(l)) {
      const key = `${named.group.get(l.IDGroup)} ${l.Day}/${slot}`;
      byKey.set(key, [...(byKey.get(key) ?? []), named.subject.get(l.IDSubject)]);
    }
  return byKey;
}

async function send(base, token, method, target, body) {
  const response = await fetch(base + target, {
    method,
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  assert.ok(response.ok, `${method} ${target}: ${response.status} ${text}`);
  return JSON.parse(text);
}

// A pair of `lesson`'s day, open in the college's day rules, where its teacher, its room and its
// group are free, other than the pairs in `avoid`.
function freePair(lesson, lessons, college, avoid = []) {
  const open = college.Openslots?.[lesson.Day - 1] ?? [];
  const others = lessons.filter((o) => o.ID !== lesson.ID && o.Day === lesson.Day);
  return open.find((slot) => slot < college.Slotsperday && slot !== lesson.Slot &&
    !avoid.includes(slot) &&
    !others.some((o) => o.Slot === slot &&
      (o.IDTeacher === lesson.IDTeacher || o.IDClassroom === lesson.IDClassroom || sameGroup(o, lesson))));
}

// ИС-23's brigades, and two of its rows of the 2nd semester (its current one) made lessons of two
// pairs: one for its brigade Б1, one for the whole group. The week it asks stays as full as it was.
const LONG_ROWS = [{ ID: 25, Part: "Б1" }, { ID: 21, Part: null }];

async function addBrigadeRows(base, token) {
  const division = (await send(base, token, "POST", "/api/divisions/", { IDGroup: 3, Name: "Бригады", Parts: ["Б1", "Б2", "Б3"] })).ID;
  const before = [];
  for (const { ID, Part } of LONG_ROWS) {
    const row = await getJson(base, `/api/subjectofgroup/${ID}`);
    before.push(row);
    await send(base, token, "PATCH", "/api/subjectofgroup/", { ...row, Part, Pairslength: 2 });
  }
  return { division, before };
}

// Per lesson of several pairs or of a division's part, what its cells show in each of its pairs.
function partCells(page, lesson, group) {
  return page.locator(`#timetable section.day[data-day="${lesson.Day - 1}"] table.group-timetable[data-group="${group}"]`)
    .evaluate((table, slots) => slots.map((s) => [...table.tBodies[0].rows[s].querySelectorAll("td")]
      .flatMap((td) => [...(td.querySelector(".part-lesson") ? td.querySelectorAll(".part-lesson") : [td])])
      .map((n) => ({ part: n.querySelector(".subgroup-mark")?.textContent ?? "", subject: n.querySelector(".subject")?.textContent ?? "", run: n.querySelector(".run-mark")?.textContent ?? "" }))),
    pairsOf(lesson));
}

export async function wholeCollegeWeekIsGeneratedSavedAndChecked({ base, token, artifacts, page }) {
  const brigades = await addBrigadeRows(base, token);
  try {
    await generateSaveAndCheck({ base, token, artifacts, page });
  } finally {
    for (const row of brigades.before) await send(base, token, "PATCH", "/api/subjectofgroup/", { ...row, Part: null, Pairslength: 1 });
    await send(base, token, "DELETE", `/api/divisions/${brigades.division}`);
  }
}

async function generateSaveAndCheck({ base, token, artifacts, page }) {
  await logIn(page, base, token);
  await page.goto(base + "/schedule/", { waitUntil: "networkidle" });
  const semester = page.getByLabel("Семестр");
  assert.equal(await semester.locator("option").first().textContent(), "Весь колледж", "the whole college is the first choice");
  assert.equal(await semester.inputValue(), "college", "and the one chosen while the college has a term");

  await page.getByLabel("Номер варианта").fill("5");
  const asked = page.waitForRequest((r) => r.url().endsWith(GENERATE));
  const answered = page.waitForResponse((r) => r.url().endsWith(GENERATE));
  await page.getByRole("button", { name: "Сформировать" }).click();
  assert.deepEqual((await asked).postDataJSON(), { seed: 5 }, "no semester: every group in its current semester");
  const reply = await (await answered).json();
  await page.locator("#report-summary").waitFor();

  // ИС-21 (4th semester) and ИС-22 (2nd) in one week, no one in two places at once.
  const named = await recordNames(base);
  const groups = new Set(reply.lessons.map((l) => named.group.get(l.IDGroup)));
  assert.ok(groups.has("ИС-21") && groups.has("ИС-22"), `both semesters' groups: ${[...groups]}`);
  assert.deepEqual(clashes(reply.lessons), [], "no teacher or room clash across semesters");
  for (const group of ["ИС-21", "ИС-22"])
    assert.ok(await page.locator(`#timetable table.group-timetable[data-group="${group}"]`).count() > 0, `${group} is shown`);

  // The tables are the reply's lessons: each pair shows the subjects of the lessons that cover it.
  const expected = expectedSubjects(reply.lessons, named);
  const shown = await shownSubjects(page);
  for (const { key, subjects } of shown) assert.deepEqual(subjects, (expected.get(key) ?? []).sort(), key);
  assert.ok(shown.some((s) => s.subjects.length > 0), "the week has lessons");
  // The brigade's lessons under its part's name, each lesson of two pairs in both, saying which.
  const long = reply.lessons.filter((l) => l.IDGroup === 3 && l.Length === 2);
  assert.ok(long.some((l) => l.Subgroup === "Б1") && long.some((l) => l.Subgroup === ""), `two-pair lessons of Б1 and of the whole group: ${JSON.stringify(long)} ${JSON.stringify(reply.report.filter((e) => "part" in e))} ${JSON.stringify(reply.repair)}`);
  for (const lesson of long) {
    const cells = await partCells(page, lesson, "ИС-23");
    const run = `пары ${lesson.Slot + 1}–${lesson.Slot + 2}`;
    for (const [i, inPair] of cells.entries())
      assert.ok(inPair.some((c) => c.subject === named.subject.get(lesson.IDSubject) && c.run === run && c.part === lesson.Subgroup),
        `${JSON.stringify(lesson)}, pair ${i + 1} of 2: ${JSON.stringify(inPair)}`);
  }
  const brigade = long.find((l) => l.Subgroup === "Б1");
  await page.locator(`#timetable section.day[data-day="${brigade.Day - 1}"] table.group-timetable[data-group="ИС-23"]`)
    .screenshot({ path: path.join(artifacts, "college-week-brigade.png") });
  const lines = await page.locator("#report-missing li").allTextContents();
  assert.ok(lines.length > 0, "the report says what it placed");
  await page.screenshot({ path: path.join(artifacts, "college-week.png"), fullPage: true });

  // Saved without a semester, from its lessons.
  await page.getByLabel("Название", { exact: true }).fill(TITLE);
  await page.getByLabel("Понедельник недели").fill("2027-01-18");
  const posted = page.waitForRequest((r) => r.method() === "POST" && r.url().endsWith(WEEKS));
  const saved = page.waitForResponse((r) => r.request().method() === "POST" && r.url().endsWith(WEEKS));
  await page.getByRole("button", { name: "Сохранить неделю" }).click();
  assert.deepEqual((await posted).postDataJSON(), { title: TITLE, monday: "2027-01-18", seed: 5, lessons: reply.lessons });
  const savedReply = await saved;
  assert.equal(savedReply.status(), 201, await savedReply.text());
  const { ID: weekId } = await savedReply.json();
  await page.locator("#message[data-kind=ok]", { hasText: `(№ ${weekId})` }).waitFor();
  const check = page.locator("#saved-check");
  await check.getByText("Все правила соблюдены").waitFor();
  assert.deepEqual(await getJson(base, `${WEEKS}${weekId}/check`), { hard: [], soft: [] });

  // A rule entered afterwards that the week breaks: a teacher away at a pair where they teach (and
  // at a free pair another of their lessons could move to), and a weighed limit of one pair a day.
  const week = await getJson(base, `${WEEKS}${weekId}`);
  const college = await getJson(base, "/api/college/");
  const teacherOf = (id) => week.Lessons.filter((l) => l.IDTeacher === id);
  let plan = null;
  // ИС-23's runs of two pairs stay where they are: moving one pair of a run would break its length.
  for (const first of week.Lessons.filter((l) => l.IDGroup !== 3)) {
    for (const other of teacherOf(first.IDTeacher).filter((l) => l.ID !== first.ID && l.Day !== first.Day && l.IDGroup !== 3)) {
      const target = freePair(other, week.Lessons, college);
      if (target === undefined) continue;
      const mend = freePair(first, week.Lessons, college, [target]);
      if (mend !== undefined) plan = { first, other, target, mend };
      break;
    }
    if (plan) break;
  }
  assert.ok(plan, "the week has a teacher with lessons on two days and free pairs");
  const { first, other, target, mend } = plan;
  const away = { Kind: "teacher-unavailable", Hard: true, IDTeacher: first.IDTeacher,
    Slots: [{ Day: first.Day, Slot: first.Slot }, { Day: other.Day, Slot: target }] };
  const limit = { Kind: "teacher-max-per-day", Hard: false, Weight: 7, IDTeacher: 0, Max: 1 };
  const added = [];
  try {
    for (const rule of [away, limit]) added.push((await send(base, token, "POST", RULES, rule)).ID);
    await page.goto(`${base}/schedule/?week=${weekId}`, { waitUntil: "networkidle" });
    const breaches = await getJson(base, `${WEEKS}${weekId}/check`);
    assert.ok(breaches.hard.length > 0 && breaches.soft.length > 0, JSON.stringify(breaches));
    await check.locator(".check-hard li").first().waitFor();
    assert.deepEqual(await check.locator(".check-hard li").allTextContents(), breaches.hard.map((b) => b.text));
    const times = (n) => (n % 100 >= 11 && n % 100 <= 14 ? "раз" : n % 10 >= 2 && n % 10 <= 4 ? "раза" : "раз");
    assert.deepEqual(await check.locator(".check-soft li").allTextContents(),
      breaches.soft.map((b) => `${b.rule} — вес ${b.weight}, нарушено ${b.count} ${times(b.count)}`));
    assert.ok(breaches.hard.some((b) => b.ID === added[0]), "the teacher's rule is among the hard breaches");
    await check.screenshot({ path: path.join(artifacts, "college-week-check.png") });

    // Moving another of the teacher's lessons into a pair they are away: refused, its reason at the form.
    await page.locator("#saved-kind input[value=teacher]").check();
    await page.locator("#saved-whom").selectOption(String(first.IDTeacher));
    await page.locator(`#saved-view[data-shown="teacher/${first.IDTeacher}/all"]`).waitFor();
    const form = page.locator("#lesson-form");
    await page.locator(`#saved-view tr[data-lesson="${other.ID}"]`).getByRole("button", { name: "Изменить" }).click();
    await form.getByLabel("Пара").selectOption({ value: String(target) });
    const refused = page.waitForResponse((r) => r.request().method() === "PATCH");
    await form.getByRole("button", { name: "Сохранить" }).click();
    const refusal = await refused;
    assert.equal(refusal.status(), 409);
    const { Error: reason } = await refusal.json();
    assert.ok(reason, "the refusal has its text");
    await page.locator("#lesson-error", { hasText: reason }).waitFor();
    await form.getByRole("button", { name: "Отмена" }).click();

    // Moving the lesson at the teacher's away pair to a free one mends it; the panel is read again.
    await page.locator(`#saved-view tr[data-lesson="${first.ID}"]`).getByRole("button", { name: "Изменить" }).click();
    await form.getByLabel("Пара").selectOption({ value: String(mend) });
    const moved = page.waitForResponse((r) => r.request().method() === "PATCH");
    await form.getByRole("button", { name: "Сохранить" }).click();
    assert.equal((await moved).status(), 200);
    await page.locator("#message[data-kind=ok]", { hasText: "Занятие изменено" }).waitFor();
    const after = await getJson(base, `${WEEKS}${weekId}/check`);
    assert.ok(!after.hard.some((b) => b.ID === added[0]), JSON.stringify(after.hard));
    await check.locator(".check-hard li").first().waitFor({ state: after.hard.length ? "attached" : "detached" });
    assert.deepEqual(await check.locator(".check-hard li").allTextContents(), after.hard.map((b) => b.text), "read again after the edit");

    // A lesson added by hand may be given to a brigade: the group's parts are offered with its halves.
    await page.locator("#saved-add").click();
    await form.locator("#lesson-group").selectOption("3");
    await form.locator('#lesson-subgroup option[value="Б2"]').waitFor({ state: "attached" });
    assert.deepEqual(
      await form.locator("#lesson-subgroup option").evaluateAll((options) => options.map((o) => o.value)),
      ["", "A", "B", "Б1", "Б2", "Б3"],
    );
    await form.getByRole("button", { name: "Отмена" }).click();

    // Readable on a phone, and clean for axe at both sizes.
    for (const size of SIZES) {
      await page.setViewportSize(size);
      const box = await check.boundingBox();
      assert.ok(box.x >= 0 && box.x + box.width <= size.width + 0.5, `the check fits ${size.width} px: ${JSON.stringify(box)}`);
      assert.deepEqual(await axeViolations(page), [], `axe at ${size.width}×${size.height}`);
    }
    await check.screenshot({ path: path.join(artifacts, "college-week-check-390.png") });
  } finally {
    for (const id of added) await send(base, token, "DELETE", `${RULES}${id}`);
  }

  // A hard rule no complete week can keep: the busiest teacher at most one pair a day. The report
  // puts their lessons down to it, in words, and marks them impossible.
  const load = new Map();
  for (const l of reply.lessons) load.set(l.IDTeacher, (load.get(l.IDTeacher) ?? 0) + pairsOf(l).length);
  const [busiest] = [...load.entries()].sort((x, y) => y[1] - x[1])[0];
  assert.ok(load.get(busiest) > 6, "the busiest teacher has more pairs than days");
  const { ID: tight } = await send(base, token, "POST", RULES, { Kind: "teacher-max-per-day", Hard: true, IDTeacher: busiest, Max: 1 });
  try {
    await page.goto(base + "/schedule/", { waitUntil: "networkidle" });
    await page.getByLabel("Номер варианта").fill("5");
    const again = page.waitForResponse((r) => r.url().endsWith(GENERATE));
    await page.getByRole("button", { name: "Сформировать" }).click();
    const limited = await (await again).json();
    await page.locator("#report-missing li.impossible").first().waitFor();
    const named = limited.report.filter((e) => e.rule === tight);
    assert.ok(named.length > 0, `entries put down to the rule: ${JSON.stringify(limited.report)}`);
    const words = `${(await recordNames(base)).teacher.get(busiest)}: не больше 1 пары в день`;
    const shownLines = await page.locator("#report-missing li.impossible").allTextContents();
    for (const entry of named) {
      assert.ok(entry.reason.startsWith("полная неделя невозможна"), entry.reason);
      assert.ok(shownLines.some((line) => line.includes(`${entry.group}, ${entry.subject}`) && line.includes(`(${entry.reason})`) &&
        line.endsWith(` — правило: «${words}»`)), `${JSON.stringify(entry)} in ${JSON.stringify(shownLines)}`);
    }
    await page.locator("#report").screenshot({ path: path.join(artifacts, "college-week-report-rule.png") });
  } finally {
    await send(base, token, "DELETE", `${RULES}${tight}`);
  }

  // Logged out: the check is there, no form.
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${base}/schedule/?week=${weekId}`, { waitUntil: "networkidle" });
  await check.getByRole("heading", { name: "Проверка правил" }).waitFor();
  assert.ok(await page.locator("#save-form").isHidden(), "no saving without a login");
  assert.equal(await page.getByRole("button", { name: "Изменить" }).count(), 0, "no edits without a login");
}
