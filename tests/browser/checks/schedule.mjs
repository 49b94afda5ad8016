// The schedule page: the generated week as the server answered it, laid out per day and group,
// and the workbook of exactly that week.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";

const GENERATE = "/api/schedule/generate";
const XLSX = "/api/schedule/xlsx";

// Generates a week from the sample files on the page and gives the JSON the page received.
async function generateWeek(page, base) {
  await page.goto(base + "/schedule/", { waitUntil: "networkidle" });
  assert.ok(await page.locator("#download-xlsx").isDisabled(), "nothing to download before a week exists");
  await page.getByLabel("Пример недели").check();
  const answered = page.waitForResponse((r) => r.url().endsWith(GENERATE));
  await page.locator("#generate").click();
  const week = JSON.parse(await (await answered).text());
  await page.locator("#timetable section.day").nth(6).waitFor();
  return week;
}

// What the grid shows: per day, per group table, per slot the texts of its lesson cells.
function readGrid(page) {
  return page.locator("#timetable section.day").evaluateAll((days) =>
    days.map((day) =>
      [...day.querySelectorAll("table.group-timetable")].map((table) => ({
        caption: table.caption?.textContent ?? "",
        slots: [...table.tBodies[0].rows].map((row) => [...row.querySelectorAll("td")].map((td) => td.textContent)),
      }))));
}

function lessonText(row, i) {
  return [row.Subject[i], row.Teacher[i], row.Cabinet[i] ? `ауд. ${row.Cabinet[i]}` : ""].join("");
}

export async function scheduleShowsTheWeek({ base, repo, artifacts, page }) {
  const week = await generateWeek(page, base);
  assert.equal(week.length, 7, "the generator answers seven days");
  const grid = await readGrid(page);

  const groups = JSON.parse(readFileSync(path.join(repo, "input", "groups.json"), "utf8")).map((g) => g.name);
  const monday = grid[0].map((t) => t.caption);
  assert.deepEqual(monday, [...new Set(groups)].sort().map((g) => `Группа ${g}`), "Monday shows every demo group");
  assert.deepEqual(grid[6], [], "Sunday has no tables");

  let lessons = 0;
  week.forEach((day, d) => {
    if (!day || grid[d].length === 0) return;
    day.forEach((schedule, g) => {
      const table = grid[d][g];
      assert.equal(table.caption, `Группа ${schedule.Group}`);
      assert.equal(table.slots.length, 11, `${schedule.Group}, day ${d}: eleven slots`);
      schedule.Table.forEach((row, s) => {
        const a = lessonText(row, 0);
        const b = lessonText(row, 1);
        const where = `${schedule.Group}, day ${d}, slot ${s + 1}`;
        const cells = table.slots[s];
        if (a === b) {
          assert.equal(cells.length, 1, `${where}: one lesson for the whole group`);
          assert.equal(cells[0], a, where);
        } else {
          assert.deepEqual(cells, [a ? `А${a}` : "", b ? `Б${b}` : ""], `${where}: subgroups side by side`);
        }
        if (a) lessons += 1;
      });
    });
  });
  assert.ok(lessons > 0, "the demo week has lessons");

  await page.screenshot({ path: path.join(artifacts, "schedule-week.png"), fullPage: true });
  await page.emulateMedia({ media: "print" });
  assert.ok(await page.locator("nav.site-nav").isHidden(), "print leaves the navigation out");
  assert.ok(await page.locator("#generate").isHidden(), "print leaves the buttons out");
  await page.screenshot({ path: path.join(artifacts, "schedule-print.png"), fullPage: true });
}

// Sheet name → rows of cell texts, as openpyxl reads the file. Debian's python3 is the one that has
// python3-openpyxl, whatever else is first on the PATH.
function readWorkbook(file) {
  const script = [
    "import json, sys, openpyxl",
    "book = openpyxl.load_workbook(sys.argv[1])",
    "print(json.dumps({s.title: [[c for c in r] for r in s.iter_rows(values_only=True)] for s in book.worksheets}))",
  ].join("\n");
  return JSON.parse(execFileSync("/usr/bin/python3", ["-c", script, file], { encoding: "utf8" }));
}

export async function xlsxDownload({ base, artifacts, page }) {
  const week = await generateWeek(page, base);
  const posted = page.waitForRequest((r) => r.url().endsWith(XLSX));
  const downloaded = page.waitForEvent("download");
  await page.locator("#download-xlsx").click();
  assert.deepEqual((await posted).postDataJSON(), week, "the page posts exactly the week it shows");
  // A refusal shows on the page at once; waiting out the download would hide why.
  const refused = page.locator("#message[data-kind=error]").waitFor().then(async () => {
    throw new Error(`the page reports: ${await page.locator("#message").textContent()}`);
  });
  refused.catch(() => {}); // once the download won, the page's closing ends this wait
  const download = await Promise.race([downloaded, refused]);
  assert.equal(download.suggestedFilename(), "timetable.xlsx");
  const file = path.join(artifacts, "timetable.xlsx");
  await download.saveAs(file);

  const bytes = readFileSync(file);
  assert.equal(bytes.subarray(0, 4).toString("latin1"), "PK\u0003\u0004", "the file is a zip");
  assert.ok(bytes.includes(Buffer.from("xl/workbook.xml")), "the zip holds xl/workbook.xml");

  const texts = Object.values(readWorkbook(file)).flat(2).filter((c) => typeof c === "string");
  for (const group of new Set(week.flatMap((day) => (day ?? []).map((s) => s.Group))))
    assert.ok(texts.includes(`Группа ${group}`), `the workbook lays out group ${group}`);
  await page.locator("#message[data-kind=ok]").waitFor();
}

export async function xlsxRefusalIsShown({ base, page }) {
  const notAWeek = JSON.stringify({ Day: 1 });
  const direct = await fetch(base + XLSX, { method: "POST", body: notAWeek });
  assert.equal(direct.status, 400, "the server refuses a body that is not a week");
  const { Error: reason } = await direct.json();
  assert.ok(reason, "the refusal is an ErrorReply");

  await generateWeek(page, base);
  await page.route("**" + XLSX, (route) => route.continue({ postData: notAWeek }));
  await page.locator("#download-xlsx").click();
  const message = page.locator("#message[data-kind=error]");
  await message.waitFor();
  assert.equal(await message.textContent(), `Не удалось скачать XLSX: ${reason}`);
}
