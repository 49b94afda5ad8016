// A saved week printed as wall sheets: one A4 landscape page per group, teacher or room, each a
// grid of pairs by days read back against the server's own views of the week, and on paper
// nothing but the sheets, in print that reads at arm's length.
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import path from "node:path";

import { getJson, recordNames } from "./watch.mjs";

const WEEKS = "/api/weeks/";
const MONDAY = "2026-12-14";
const DATES = ["14.12.2026", "15.12.2026", "16.12.2026", "17.12.2026", "18.12.2026", "19.12.2026"];
const DAYS = ["Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"];
const FIELD = { group: "IDGroup", teacher: "IDTeacher", room: "IDClassroom" };
const WORD = { group: "Группа", teacher: "Преподаватель", room: "Аудитория" };
const OTHERS = { group: ["teacher", "room"], teacher: ["group", "room"], room: ["group", "teacher"] };
const MARK = { A: "подгр. А", B: "подгр. Б" };
// 11pt in CSS pixels, less rounding.
const MIN_TEXT_PX = 14.6;

async function send(base, token, method, target, body) {
  const response = await fetch(base + target, {
    method,
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: JSON.stringify(body),
  });
  const text = await response.text();
  assert.ok(response.ok, `${method} ${target}: ${response.status} ${text}`);
  return JSON.parse(text);
}

// A week of its own, so the sheets are compared with a week no other check edits.
async function saveWeek(base, token) {
  const { week } = await send(base, token, "POST", "/api/timetable/generate", { semester: 2, seed: 7 });
  const title = `Печать ${Date.now() % 100000}`;
  const { ID } = await send(base, token, "POST", WEEKS, { title, monday: MONDAY, semester: 2, seed: 7, week });
  return { id: ID, title };
}

// One teacher at every pair of the week that the teacher, a large room and some group have free
// (eleven rows of six lessons): the sheet that most needs to be set tightly to fit its page.
async function crowdATeacher(base, token, weekId) {
  const saved = await getJson(base, `${WEEKS}${weekId}`);
  const rooms = (await getJson(base, "/api/classroom/")).filter((c) => !c.Iscomputer);
  const room = rooms.sort((a, b) => b.Placequantity - a.Placequantity)[0].ID;
  const teacher = saved.Lessons[0].IDTeacher;
  const taken = new Set(saved.Lessons.flatMap((l) =>
    [`t${l.IDTeacher}/${l.Day}/${l.Slot}`, `r${l.IDClassroom}/${l.Day}/${l.Slot}`, `g${l.IDGroup}/${l.Day}/${l.Slot}`]));
  const groups = [...new Set(saved.Lessons.map((l) => l.IDGroup))];
  let version = saved.Version;
  let added = 0;
  for (let day = 1; day <= 6; day++) {
    for (let slot = 0; slot < 11; slot++) {
      if (taken.has(`t${teacher}/${day}/${slot}`) || taken.has(`r${room}/${day}/${slot}`)) continue;
      const group = groups.find((g) => !taken.has(`g${g}/${day}/${slot}`));
      if (group === undefined) continue;
      const lesson = { Version: version, Day: day, Slot: slot, IDGroup: group, Subgroup: "", IDSubject: 1, IDTeacher: teacher, IDClassroom: room };
      ({ Version: version } = await send(base, token, "POST", `${WEEKS}${weekId}/lessons/`, lesson));
      added += 1;
    }
  }
  assert.ok(added > 40, `the teacher's week is crowded (${added} lessons added)`);
  return teacher;
}

// The sheet the server's view should print as: pairs 1 … the last one used, each row the pair's
// number and bell time, then per day the lessons' texts (subject, subgroup, the other two).
function expectedSheet(kind, id, title, lessons, named, bells) {
  const last = Math.max(...lessons.map((l) => l.Slot));
  const rows = [];
  for (let slot = 0; slot <= last; slot++) {
    const bell = bells[slot];
    rows.push({
      pair: [String(slot + 1), ...(bell ? [`${bell.Timestart}–${bell.Timeend}`] : [])],
      days: DAYS.map((_, d) => lessons
        .filter((l) => l.Day === d + 1 && l.Slot === slot)
        .sort((a, b) => a.Subgroup.localeCompare(b.Subgroup) || a.IDGroup - b.IDGroup || a.ID - b.ID)
        .map((l) => [
          named.subject.get(l.IDSubject),
          ...(MARK[l.Subgroup] ? [MARK[l.Subgroup]] : []),
          ...OTHERS[kind].map((o) => named[o].get(l[FIELD[o]])),
        ])),
    });
  }
  return {
    id: String(id),
    whom: `${WORD[kind]} ${named[kind].get(id)}`,
    week: `${title} · с ${DATES[0]} по ${DATES[5]}`,
    head: ["Пара", ...DAYS.map((day, d) => `${day}|${DATES[d]}`)],
    rows,
  };
}

function printedSheets(page) {
  return page.locator("#print-sheets .print-sheet").evaluateAll((sheets) => sheets.map((s) => ({
    id: s.dataset.id,
    whom: s.querySelector(".sheet-whom").textContent,
    week: s.querySelector(".sheet-week").textContent,
    head: [...s.querySelectorAll("thead th")].map((th) =>
      th.children.length ? [...th.children].map((c) => c.textContent).join("|") : th.textContent),
    rows: [...s.querySelectorAll("tbody tr")].map((tr) => ({
      pair: [...tr.cells[0].children].map((c) => c.textContent),
      days: [...tr.cells].slice(1).map((td) =>
        [...td.querySelectorAll(".sheet-lesson")].map((b) => [...b.children].map((c) => c.textContent))),
    })),
  })));
}

// window.print only counts its calls, so the sheets stay in the page for the test to read; the
// test ends printing with the afterprint event a browser sends once its dialog is closed.
function stubPrint() {
  window.__printCalls = 0;
  window.print = () => {
    window.__printCalls += 1;
  };
}

async function printAndWait(page, button, calls) {
  await page.locator(button).click();
  await page.waitForFunction((n) => window.__printCalls === n, calls);
  assert.ok(await page.evaluate(() => document.documentElement.classList.contains("printing-sheets")), "printing state on");
}

async function printingEnded(page, why) {
  await page.waitForFunction(() => !document.getElementById("print-sheets") &&
    !document.documentElement.classList.contains("printing-sheets"), null, { timeout: 5000 })
    .catch(() => assert.fail(why));
}

async function pickKind(page, weekId, kind) {
  await page.locator(`#saved-kind input[value=${kind}]`).check();
  const whom = await page.locator("#saved-whom").inputValue();
  await page.locator(`#saved-view[data-shown="${kind}/${whom}/all"]`).waitFor();
  return Number(whom);
}

// Pages of a PDF as Chromium writes it: every page object, and the first one's MediaBox.
function pdfPages(bytes) {
  const text = bytes.toString("latin1");
  const pages = text.match(/\/Type\s*\/Page(?![a-zA-Z])/g) ?? [];
  const box = /\/MediaBox\s*\[\s*([\d.]+)\s+([\d.]+)\s+([\d.]+)\s+([\d.]+)\s*\]/.exec(text);
  return { count: pages.length, width: box ? Number(box[3]) - Number(box[1]) : NaN, height: box ? Number(box[4]) - Number(box[2]) : NaN };
}

export async function savedWeekPrintsOneSheetEach({ base, token, artifacts, page }) {
  const week = await saveWeek(base, token);
  const crowded = await crowdATeacher(base, token, week.id);
  const saved = await getJson(base, `${WEEKS}${week.id}`);
  const named = await recordNames(base);
  const bells = [...(await getJson(base, "/api/bellschedule/"))].sort((a, b) => a.ID - b.ID);
  const views = new Map();
  const view = async (kind, id) => {
    const key = `${kind}/${id}`;
    if (!views.has(key)) views.set(key, (await getJson(base, `${WEEKS}${week.id}/${key}`)).Lessons);
    return views.get(key);
  };

  // No login: printing is reading, open to anyone who may look at the week.
  await page.addInitScript(stubPrint);
  let inFlight = 0;
  let mostInFlight = 0;
  const isView = (r) => new RegExp(`${WEEKS}${week.id}/(group|teacher|room)/\\d+$`).test(r.url());
  page.on("request", (r) => isView(r) && (mostInFlight = Math.max(mostInFlight, ++inFlight)));
  for (const done of ["requestfinished", "requestfailed"]) page.on(done, (r) => isView(r) && inFlight--);

  await page.goto(`${base}/schedule/?week=${week.id}`, { waitUntil: "networkidle" });
  assert.equal(await page.locator("#saved-week").inputValue(), String(week.id), "the week of the address is picked");
  await pickKind(page, week.id, "group");
  for (const button of ["#saved-print-one", "#saved-print-all"]) {
    assert.ok(await page.locator(button).isEnabled(), `${button} is offered once a week is picked`);
  }

  // One of each kind: the sheet of the one chosen, with that kind's two other names in the cells.
  let calls = 0;
  for (const kind of ["teacher", "room", "group"]) {
    const whom = await pickKind(page, week.id, kind);
    await printAndWait(page, "#saved-print-one", ++calls);
    assert.deepEqual(await printedSheets(page),
      [expectedSheet(kind, whom, week.title, await view(kind, whom), named, bells)], `${kind} ${whom}`);
    await page.evaluate(() => window.dispatchEvent(new Event("afterprint")));
    await printingEnded(page, "afterprint removes the sheets");
  }

  // Every group, teacher and room that has lessons in the week, in the order the picker names
  // them, each on a page of its own.
  for (const kind of ["group", "teacher", "room"]) {
    await pickKind(page, week.id, kind);
    const ids = [...new Set(saved.Lessons.map((l) => l[FIELD[kind]]))]
      .map((id) => [id, named[kind].get(id)])
      .sort((a, b) => a[1].localeCompare(b[1], "ru"))
      .map(([id]) => id);
    assert.ok(ids.length > 1, `the week has several of kind ${kind}`);
    mostInFlight = 0;
    await printAndWait(page, "#saved-print-all", ++calls);
    const expected = [];
    for (const id of ids) expected.push(expectedSheet(kind, id, week.title, await view(kind, id), named, bells));
    assert.deepEqual(await printedSheets(page), expected, `one sheet per ${kind} with lessons`);
    if (kind === "teacher") {
      const rows = await page.locator(`#print-sheets .print-sheet[data-id="${crowded}"] tbody tr`).count();
      assert.equal(rows, 11, "the crowded teacher's sheet has every pair");
    }
    assert.ok(mostInFlight >= 1 && mostInFlight <= 4, `views are fetched a few at a time, not all at once (${mostInFlight})`);
    await page.locator("#message[data-kind=ok]", { hasText: `Печать недели «${week.title}»` }).waitFor();

    // On paper: the sheets alone, black on white, ruled, and large enough to read from a step away.
    await page.emulateMedia({ media: "print" });
    const stray = await page.evaluate(() => {
      const sheets = document.getElementById("print-sheets");
      return [...document.body.querySelectorAll("*")]
        .filter((e) => !sheets.contains(e) && !e.contains(sheets) && e.checkVisibility())
        .map((e) => `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ""}`);
    });
    assert.deepEqual(stray, [], "nothing but the sheets is printed");
    assert.ok(await page.locator("#print-sheets .print-sheet").evaluateAll((s) =>
      s.every((e) => e.checkVisibility({ visibilityProperty: true }))), "every sheet is printed");
    const look = await page.evaluate(() => {
      const px = (e, p) => parseFloat(getComputedStyle(e)[p]);
      const texts = [...document.querySelectorAll("#print-sheets td.sheet-cell, #print-sheets .sheet-lesson > *")];
      const cells = [...document.querySelectorAll("#print-sheets td.sheet-cell")];
      const landscape = [...document.styleSheets].flatMap((s) => [...s.cssRules])
        .some((r) => r instanceof CSSPageRule && /A4/i.test(r.style.size) && /landscape/.test(r.style.size));
      return {
        smallest: Math.min(...texts.map((e) => px(e, "fontSize"))),
        heading: Math.min(...[...document.querySelectorAll("#print-sheets .sheet-whom")].map((e) => px(e, "fontSize"))),
        colours: [...new Set(cells.map((e) => `${getComputedStyle(e).color} on ${getComputedStyle(e).backgroundColor}`))],
        borders: Math.min(...cells.map((e) => px(e, "borderTopWidth"))),
        borderColours: [...new Set(cells.map((e) => getComputedStyle(e).borderTopColor))],
        landscape,
      };
    });
    assert.ok(look.smallest >= MIN_TEXT_PX, `lesson text at least 11pt (${look.smallest}px)`);
    assert.ok(look.heading > look.smallest * 1.2, `headings larger than the lessons (${look.heading}px)`);
    assert.deepEqual(look.colours, ["rgb(0, 0, 0) on rgb(255, 255, 255)"], "black on white");
    assert.ok(look.borders >= 1, "cells are ruled");
    assert.deepEqual(look.borderColours, ["rgb(0, 0, 0)"], "in black");
    assert.ok(look.landscape, "@page is A4 landscape");

    // The sheet as paper shows it: 277 mm wide, the page inside its margins.
    const viewport = page.viewportSize();
    await page.setViewportSize({ width: 1047, height: 718 });
    const shown = kind === "teacher" ? `[data-id="${crowded}"]` : ":first-child";
    await page.locator(`#print-sheets .print-sheet${shown}`).screenshot({ path: path.join(artifacts, `week-print-${kind}.png`) });
    await page.setViewportSize(viewport);

    // The printer's view: one A4 landscape page per sheet, not one more. Chromium prints the PDF
    // as it would for the dialog, afterprint included, and that ends the printing state.
    const pdf = await page.pdf({ preferCSSPageSize: true });
    writeFileSync(path.join(artifacts, `week-print-${kind}.pdf`), pdf);
    const pages = pdfPages(pdf);
    assert.equal(pages.count, ids.length, `one page per ${kind}`);
    assert.ok(Math.abs(pages.width - 842) <= 2 && Math.abs(pages.height - 595) <= 2, `A4 landscape (${pages.width}×${pages.height})`);
    await printingEnded(page, "the browser's afterprint removes the sheets");
    await page.emulateMedia({ media: "screen" });
    assert.ok(await page.locator("#saved-view").isVisible(), "the page is back as it was");
  }

  // A browser that never says printing is over: the clerk's next key press clears the sheets.
  await printAndWait(page, "#saved-print-one", ++calls);
  await page.keyboard.press("Shift");
  await printingEnded(page, "a key press after the dialog removes the sheets");
}
