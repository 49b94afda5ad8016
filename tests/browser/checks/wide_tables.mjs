// On a 1366-pixel screen, the width of the office's laptops, every row's buttons are in view
// without scrolling the table sideways: the record lists and the group card's load table fit.
import assert from "node:assert/strict";
import path from "node:path";

import { logIn } from "./watch.mjs";

const PAGES = ["/plan/", "/specialty/", "/bellschedule/", "/subject/", "/group/", "/teacher/", "/classroom/", "/cycle/",
  "/groupcard/?id=2", "/teachercard/?id=1"];

export async function rowButtonsAreInViewAt1366({ base, token, artifacts, page }) {
  await page.setViewportSize({ width: 1366, height: 800 });
  await logIn(page, base, token);
  for (const address of PAGES) {
    await page.goto(base + address, { waitUntil: "networkidle" });
    await page.locator("td.actions button").first().waitFor();
    const outside = await page.locator("td.actions button").evaluateAll((buttons) =>
      buttons
        .filter((b) => b.offsetParent !== null)
        .map((b) => {
          const box = b.getBoundingClientRect();
          const wrap = b.closest(".table-wrap")?.getBoundingClientRect() ?? { left: 0, right: innerWidth };
          return { text: b.textContent, left: box.left, right: box.right, wrapRight: Math.min(wrap.right, innerWidth) };
        })
        .filter((b) => b.right > b.wrapRight + 0.5)
        .map((b) => `${b.text} at ${Math.round(b.left)}–${Math.round(b.right)}, visible to ${Math.round(b.wrapRight)}`));
    assert.deepEqual(outside.slice(0, 3), [], `${address}: buttons past the table's visible right edge`);
    const wide = await page.locator(".table-wrap").evaluateAll((wraps) =>
      wraps.filter((w) => w.querySelector("td.actions") && w.scrollWidth > w.clientWidth + 1).length);
    assert.equal(wide, 0, `${address}: a table with row buttons scrolls sideways`);
  }
  await page.goto(base + "/groupcard/?id=2", { waitUntil: "networkidle" });
  await page.screenshot({ path: path.join(artifacts, "groupcard-1366.png"), fullPage: true });
  await page.setViewportSize({ width: 1280, height: 900 });
}
