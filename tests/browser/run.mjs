// Drives the office's pages in Debian's headless Chromium against a running server.
//   BASE_URL      the server, e.g. http://127.0.0.1:8080
//   WRITE_TOKEN   a token listed in the server's tokens.json
//   ARTIFACTS_DIR where screenshots and the downloaded workbook go
//   REPO_DIR      the repository (for input/groups.json and the route table)
//   CHECK_FILE    optional: run only the checks of checks/<CHECK_FILE>.mjs (each file is a ctest
//                 test of its own, browser.<CHECK_FILE>, so that a failure names the page)
//   ONLY          optional: run only the checks whose names match this regular expression
// Exits 0 when every check passed, 2 when CHECK_FILE names no check of the table below.

import assert from "node:assert/strict";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

import { pagesLoadCleanly } from "./checks/pages.mjs";
import { pagesSendTheProtectiveHeaders, reportPolicyViolations, watchPolicy } from "./checks/policy.mjs";
import { apiPageDocumentsEveryRoute } from "./checks/api_page.mjs";
import { teacherFormWrites, teacherRoomsAreEditedOnTheCard, writeWithoutTokenIsRefused } from "./checks/teacher.mjs";
import { scheduleShowsTheWeek, xlsxDownload, xlsxRefusalIsShown } from "./checks/schedule.mjs";
import { clerkPlacesANewGroup, generationRefusalIsShown } from "./checks/clerk_path.mjs";
import { loadRowsShowWhatTheGeneratorUses } from "./checks/load_rows.mjs";
import { draftWeekPrintsADayASheet } from "./checks/draft_print.mjs";
import { rowButtonsAreInViewAt1366 } from "./checks/wide_tables.mjs";
import { savedWeekIsShownAndCopied } from "./checks/saved_weeks.mjs";
import { clerkCorrectsAndPublishesAWeek } from "./checks/week_path.mjs";
import { wholeCollegeWeekIsGeneratedSavedAndChecked } from "./checks/college_week.mjs";
import { savedWeekPrintsOneSheetEach } from "./checks/week_print.mjs";
import { listsSearchAndSort, longListsArePagedAndTheSavedRowIsFocused, skipLinkReachesTheForm } from "./checks/lists.mjs";
import { editsSayWhatReallyChanged } from "./checks/honest_saves.mjs";
import { impossibleValuesAreRefusedAtTheField } from "./checks/bounds.mjs";
import { pagesSpeakTheGlossary } from "./checks/language.mjs";
import { recordsAreArchivedAndRestored } from "./checks/archive.mjs";
import { phonePagesFoldTheMenuAndCueWideTables } from "./checks/phone.mjs";
import { pagesPassAxe } from "./checks/accessibility.mjs";
import { teacherAvailabilityAndLimitsAreRules } from "./checks/teachercard.mjs";
import { groupDivisionsSemesterAndRules } from "./checks/groupcard.mjs";
import { roomsHaveAGridEach } from "./checks/classroom.mjs";
import { rulesAreAddedAndRemovedOnTheRulesPage } from "./checks/rules.mjs";
import {
  formsAreOfferedOnlyWhenLoggedIn,
  leavingAChangedFormAsksFirst,
  loginChecksTheToken,
  loginHoldsAcrossTabsUntilLogout,
  loginReturnsWhereTheClerkCameFrom,
  refusedSaveReturnsWithTheForm,
} from "./checks/login_session.mjs";

function required(name) {
  const value = process.env[name];
  if (!value) {
    console.error(`run.mjs: ${name} is not set`);
    process.exit(2);
  }
  return value;
}

const env = {
  base: required("BASE_URL").replace(/\/$/, ""),
  token: required("WRITE_TOKEN"),
  artifacts: required("ARTIFACTS_DIR"),
  repo: required("REPO_DIR"),
};

const checks = [
  ["every page loads without console errors or failed requests", pagesLoadCleanly],
  ["every page sends the protective headers, and the policy blocks inline code", pagesSendTheProtectiveHeaders],
  ["the API page names every /api route of the route table", apiPageDocumentsEveryRoute],
  ["the login asks the server, refuses a wrong token and any character a header cannot carry, in Russian", loginChecksTheToken],
  ["the login returns to the page the clerk came from, and only to a page of this site", loginReturnsWhereTheClerkCameFrom],
  ["a login holds in every tab until a logout in any of them or its time runs out", loginHoldsAcrossTabsUntilLogout],
  ["record forms are offered only to a logged-in clerk, with a line to the login in their place", formsAreOfferedOnlyWhenLoggedIn],
  ["after a refused save the clerk logs in again and finds the page and the form as they left them", refusedSaveReturnsWithTheForm],
  ["leaving a changed form asks first; an untouched, reset or saved one does not", leavingAChangedFormAsksFirst],
  ["a teacher is created and edited through the form", teacherFormWrites],
  ["a write with a token the server no longer accepts is refused and the page says so", writeWithoutTokenIsRefused],
  ["a teacher's rooms are edited, saved and read back on the card", teacherRoomsAreEditedOnTheCard],
  ["the schedule page shows a generated week", scheduleShowsTheWeek],
  ["the shown week downloads as a workbook", xlsxDownload],
  ["a workbook the server refuses shows its error", xlsxRefusalIsShown],
  ["a new group gets its load on its card and its lessons in the generated week", clerkPlacesANewGroup],
  ["a generation the server refuses shows its error", generationRefusalIsShown],
  ["a generated week prints a day a sheet from the first sheet on, «Пара» whole", draftWeekPrintsADayASheet],
  ["at 1366 pixels every row's buttons are in view without scrolling the table", rowButtonsAreInViewAt1366],
  ["a generated week is saved, read per teacher and room, and copied as a draft", savedWeekIsShownAndCopied],
  ["a saved week is corrected by hand (a clash refused, a move saved), published, read by teacher, room and group, printed and downloaded", clerkCorrectsAndPublishesAWeek],
  ["a saved week prints one A4 landscape sheet per group, teacher or room, and nothing else", savedWeekPrintsOneSheetEach],
  // The checks below add records of their own; they come after the ones that read the demo college as it is.
  ["the load table shows the figures the generator uses, a figure goes back to «авто», a row is deleted after a question, the teacher card sums pairs a week", loadRowsShowWhatTheGeneratorUses],
  ["a teacher's grid saves each click as the teacher's one rule, told in words on «Правила»; the card's limits are rules too", teacherAvailabilityAndLimitsAreRules],
  ["a group's divisions are added and removed, its semester set and derived again, its grid and daily limit saved", groupDivisionsSemesterAndRules],
  ["every room on the room list has its grid, saved at each click and told in words", roomsHaveAGridEach],
  ["«Правила» shows the college's settings and every rule in words; a clerk stores the settings, adds rules of each kind and removes them", rulesAreAddedAndRemovedOnTheRulesPage],
  ["the whole college's week is generated at once from its lessons (a brigade's and two-pair lessons among them), saved without a semester, and its check names a rule it breaks, refreshed after an edit", wholeCollegeWeekIsGeneratedSavedAndChecked],
  ["every list searches, sorts by its headings and starts alphabetical", listsSearchAndSort],
  ["a link at the top of a list page takes the keyboard to the form", skipLinkReachesTheForm],
  ["a long list is paged, and a saved row is shown, marked and focused", longListsArePagedAndTheSavedRowIsFocused],
  ["an edit that would empty a field is refused at the field, and a saved edit names what changed", editsSayWhatReallyChanged],
  ["impossible times and numbers are refused at the field before sending", impossibleValuesAreRefusedAtTheField],
  ["every page speaks the glossary's Russian", pagesSpeakTheGlossary],
  ["a record is archived from its page, hidden from lists and pickers, and restored", recordsAreArchivedAndRestored],
  ["on a phone the menu folds, wide tables say so and words are hyphenated", phonePagesFoldTheMenuAndCueWideTables],
  ["every page at both sizes has no serious accessibility violation, and is left as screenshots", pagesPassAxe],
];

// Which file of checks/ each check comes from: a file's checks run on their own under CHECK_FILE.
async function checkFiles() {
  const dir = path.join(path.dirname(fileURLToPath(import.meta.url)), "checks");
  const fileOf = new Map();
  for (const entry of readdirSync(dir).filter((name) => name.endsWith(".mjs")).sort()) {
    const module = await import(pathToFileURL(path.join(dir, entry)).href);
    for (const value of Object.values(module)) if (typeof value === "function") fileOf.set(value, entry.slice(0, -4));
  }
  return fileOf;
}

const file = process.env.CHECK_FILE || "";
const fileOf = file ? await checkFiles() : null;
const only = process.env.ONLY ? new RegExp(process.env.ONLY) : null;
const chosen = checks.filter(([name, check]) => (!file || fileOf.get(check) === file) && (!only || only.test(name)));
if (file && !chosen.length) {
  console.error(`run.mjs: checks/${file}.mjs holds no check of run.mjs's table`);
  process.exit(2);
}

// A profile of its own for every run, so nothing of an earlier run or of a person's browser leaks in.
const profile = mkdtempSync(path.join(tmpdir(), "timetable-chromium-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  acceptDownloads: true,
  viewport: { width: 1280, height: 900 },
  locale: "ru-RU",
  args: [
    "--no-sandbox",
    "--disable-gpu",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-quic",
    "--no-first-run",
    "--disable-sync",
  ],
});
context.setDefaultTimeout(15000);
await reportPolicyViolations(context);

let failed = 0;
for (const [name, check] of chosen) {
  const page = await context.newPage();
  // Whatever a check does, nothing on its pages may run into the Content Security Policy.
  const violations = watchPolicy(page);
  try {
    // The login holds across tabs (localStorage): each check starts logged out, as a fresh tab did.
    // (At a page of this site with its icon: a bare file would send the browser after /favicon.ico,
    // whose 404 can land in the check's first page.)
    await page.goto(env.base + "/auth/", { waitUntil: "networkidle" });
    await page.evaluate(() => localStorage.clear());
    await check({ ...env, context, page, violations });
    assert.deepEqual(violations, [], "Content Security Policy violations");
    console.log(`ok    ${name}`);
  } catch (err) {
    failed += 1;
    console.log(`FAIL  ${name}\n      ${String(err?.stack ?? err).split("\n").join("\n      ")}`);
    const shot = path.join(env.artifacts, `failed-${checks.findIndex(([n]) => n === name)}.png`);
    await page.screenshot({ path: shot, fullPage: true }).catch(() => {});
  } finally {
    await page.close().catch(() => {});
  }
}

await context.close();
rmSync(profile, { recursive: true, force: true });
console.log(`browser checks: ${chosen.length - failed} ok, ${failed} failed; artefacts in ${env.artifacts}`);
process.exit(failed === 0 ? 0 : 1);
