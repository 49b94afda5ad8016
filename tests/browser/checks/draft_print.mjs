// «Печать» of a week generated from the database (a draft: nothing saved yet), as Chromium prints
// it to PDF and pdftotext (Debian's poppler-utils) reads it back: the first sheet already holds
// Monday, every teaching day starts a sheet of its own, and the heading «Пара» stays one word.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import path from "node:path";

const DAYS = ["Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"];

export async function draftWeekPrintsADayASheet({ base, artifacts, page }) {
  await page.goto(base + "/schedule/", { waitUntil: "networkidle" });
  await page.getByLabel("Семестр").selectOption({ label: "Семестр 2 (17 недель)" });
  await page.getByLabel("Номер варианта").fill("7");
  await page.getByRole("button", { name: "Сформировать" }).click();
  await page.locator("#timetable section.day").first().waitFor();
  const teaching = await page.locator("#timetable section.day:not(.day-off) h2").allTextContents();

  const pdf = path.join(artifacts, "draft-week.pdf");
  writeFileSync(pdf, await page.pdf({ preferCSSPageSize: true }));
  // Pages are separated by form feeds; -layout keeps each cell's words together.
  const pages = execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" }).split("\f").filter((p) => p.trim());
  const dayOf = (text) => DAYS.find((day) => text.includes(day));
  assert.equal(dayOf(pages[0]), teaching[0], `the first sheet holds ${teaching[0]}: ${JSON.stringify(pages[0].slice(0, 300))}`);
  assert.deepEqual(pages.map(dayOf).filter(Boolean), teaching.filter((d) => DAYS.includes(d)), "a sheet per teaching day, in order");
  for (const [index, text] of pages.entries()) {
    assert.ok(/(^|\s)Пара(\s|$)/.test(text), `sheet ${index + 1} has the heading «Пара» whole`);
    assert.ok(!/(^|\s)Пар(\s|$)/m.test(text), `sheet ${index + 1} breaks «Пара»`);
  }
}
