// Every page of the route table opens without a console error, an uncaught exception or a failed
// request, and leaves a screenshot behind.
import assert from "node:assert/strict";
import path from "node:path";

import { watchPage } from "./watch.mjs";

export const PAGES = [
  ["/", "root"],
  ["/auth/", "auth"],
  ["/plan/", "plan"],
  ["/specialty/", "specialty"],
  ["/bellschedule/", "bellschedule"],
  ["/schedule/", "schedule"],
  ["/subject/", "subject"],
  ["/group/", "group"],
  ["/groupcard/", "groupcard"],
  ["/teacher/", "teacher"],
  ["/classroom/", "classroom"],
  ["/cycle/", "cycle"],
  ["/teachercard/", "teachercard"],
  ["/rules/", "rules"],
  ["/api/", "api"],
];

export async function pagesLoadCleanly({ base, artifacts, page }) {
  const problems = watchPage(page);
  const report = [];
  for (const [route, name] of PAGES) {
    const before = problems.length;
    const response = await page.goto(base + route, { waitUntil: "networkidle" });
    assert.equal(response?.status(), 200, `${route} answered ${response?.status()}`);
    const title = await page.title();
    if (!title) problems.push(`no <title>`);
    await page.screenshot({ path: path.join(artifacts, `page-${name}.png`), fullPage: true });
    for (const problem of problems.slice(before)) report.push(`${route}: ${problem}`);
  }
  assert.deepEqual(report, [], "pages with problems");
}
