// Saved weeks on the schedule page: a week generated from the database is saved under a Monday,
// a teacher's and a room's days of it read as the server lays them out, and a copy joins the
// picker as a draft.
import assert from "node:assert/strict";
import path from "node:path";

import { getJson, logIn, recordNames } from "./watch.mjs";

const GENERATE = "/api/timetable/generate";
const WEEKS = "/api/weeks/";
// Runs against a server with older data must tell this run's week from theirs.
const TITLE = `Проверка ${Date.now() % 100000}`;
const DAYS = ["Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"];
const SUBGROUPS = { A: "А", B: "Б", "": "вся группа" };

// What the page should show for the server's view: per day with lessons, its rows of cell texts.
function expectedView(lessons, named, others) {
  const field = { group: "IDGroup", teacher: "IDTeacher", room: "IDClassroom" };
  return DAYS.map((day, d) => ({
    day,
    rows: lessons
      .filter((l) => l.Day === d + 1)
      .sort((a, b) => a.Slot - b.Slot || a.IDGroup - b.IDGroup || a.Subgroup.localeCompare(b.Subgroup))
      .map((l) => [
        String(l.Slot + 1),
        `${l.Timestart}–${l.Timeend}`,
        named.subject.get(l.IDSubject),
        ...others.map((o) => named[o].get(l[field[o]])),
        SUBGROUPS[l.Subgroup],
      ]),
  }));
}

function shownView(page) {
  return page.locator("#saved-view section.saved-day").evaluateAll((sections) =>
    sections.map((s) => ({
      day: s.querySelector("h3").textContent,
      // The edit buttons of a logged-in clerk are no part of the view.
      rows: [...s.querySelectorAll("tbody tr")].map((tr) => [...tr.cells].filter((td) => !td.classList.contains("actions")).map((td) => td.textContent)),
    })));
}

// Picks the kind and the first one offered, and checks the page against the server's answer.
async function viewMatchesTheApi(page, base, weekId, kind, others, named) {
  await page.locator(`#saved-kind input[value=${kind}]`).check();
  const whom = await page.locator("#saved-whom").inputValue();
  assert.ok(whom, `someone of kind ${kind} has lessons`);
  await page.locator(`#saved-view[data-shown="${kind}/${whom}/all"]`).waitFor();
  const answer = await getJson(base, `${WEEKS}${weekId}/${kind}/${whom}`);
  assert.ok(answer.Lessons.length > 0, `${kind} ${whom} has lessons`);
  assert.deepEqual(await shownView(page), expectedView(answer.Lessons, named, others), `${kind} ${whom}`);
  return { whom, answer };
}

export async function savedWeekIsShownAndCopied({ base, token, artifacts, page }) {
  await page.goto(base + "/schedule/", { waitUntil: "networkidle" });
  await page.locator("#generate").click();
  await page.locator("#report-summary").waitFor();
  assert.ok(await page.locator("#save-form").isHidden(), "saving is offered only after login");

  await logIn(page, base, token);
  await page.goto(base + "/schedule/", { waitUntil: "networkidle" });
  await page.getByLabel("Семестр").selectOption("2");
  await page.getByLabel("Номер варианта").fill("7");
  const generated = page.waitForResponse((r) => r.url().endsWith(GENERATE));
  await page.locator("#generate").click();
  const { lessons } = await (await generated).json();
  await page.locator("#save-form").waitFor();
  assert.match(await page.getByLabel("Название", { exact: true }).inputValue(), /^Неделя с \d\d\.\d\d\.\d{4}$/);

  // A Tuesday never leaves the page.
  const posts = [];
  page.on("request", (r) => r.method() === "POST" && r.url().endsWith(WEEKS) && posts.push(r));
  await page.getByLabel("Понедельник недели").fill("2026-12-15");
  await page.locator("#save-week").click();
  await page.locator("#message[data-kind=error]", { hasText: "понедельником" }).waitFor();
  assert.equal(posts.length, 0, "a date that is no Monday is not sent");

  await page.getByLabel("Название", { exact: true }).fill(TITLE);
  await page.getByLabel("Понедельник недели").fill("2026-12-14");
  const saved = page.waitForResponse((r) => r.request().method() === "POST" && r.url().endsWith(WEEKS));
  await page.locator("#save-week").click();
  const reply = await saved;
  assert.equal(reply.status(), 201, await reply.text());
  assert.deepEqual(posts[0].postDataJSON(), { title: TITLE, monday: "2026-12-14", semester: 2, seed: 7, lessons });
  const { ID: weekId } = await reply.json();
  await page.locator("#message[data-kind=ok]", { hasText: `(№ ${weekId})` }).waitFor();
  await page.locator("#save-form").screenshot({ path: path.join(artifacts, "saved-week-form.png") });
  assert.equal(await page.locator("#saved-week").inputValue(), String(weekId), "the saved week is picked");
  assert.equal(await page.locator("#saved-week option:checked").textContent(), `${TITLE} — с 14.12.2026 — черновик`);

  const named = await recordNames(base);
  const teacher = await viewMatchesTheApi(page, base, weekId, "teacher", ["group", "room"], named);
  await viewMatchesTheApi(page, base, weekId, "room", ["group", "teacher"], named);

  // One day alone: only that day's section.
  await page.locator("#saved-kind input[value=teacher]").check();
  await page.locator("#saved-whom").selectOption(teacher.whom);
  const day = teacher.answer.Lessons[0].Day;
  await page.locator("#saved-day").selectOption(String(day));
  await page.locator(`#saved-view[data-shown="teacher/${teacher.whom}/${day}"]`).waitFor();
  assert.deepEqual(await shownView(page), [expectedView(teacher.answer.Lessons, named, ["group", "room"])[day - 1]]);
  await page.locator("#saved-weeks").screenshot({ path: path.join(artifacts, "saved-week-teacher.png") });

  const copied = page.waitForResponse((r) => r.url().endsWith(`${WEEKS}${weekId}/copy`));
  await page.getByRole("button", { name: "Копировать как черновик" }).click();
  const copy = await copied;
  assert.equal(copy.status(), 201, await copy.text());
  const { ID: copyId } = await copy.json();
  await page.locator("#message[data-kind=ok]", { hasText: "Копия сохранена как черновик" }).waitFor();
  assert.equal(await page.locator("#saved-week").inputValue(), String(copyId), "the copy is picked");
  assert.equal(await page.locator(`#saved-week option[value="${copyId}"]`).textContent(),
    `${TITLE} (копия) — с 14.12.2026 — черновик`);
}
