// axe-core, injected into every page at 1366×768 and at 390×844, finds no serious or critical
// violation; both sizes of every page are left as screenshots.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

import { PAGES } from "./pages.mjs";
import { logIn } from "./session.mjs";

export const SIZES = [
  { width: 1366, height: 768 },
  { width: 390, height: 844 },
];

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// The serious and critical violations axe finds on the page as it stands, one line each.
export async function axeViolations(page) {
  // Evaluated through the debugging protocol, axe runs outside the page's script policy.
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, { resultTypes: ["violations"] });
    return result.violations
      .filter((v) => v.impact === "serious" || v.impact === "critical")
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join(", ")}`);
  });
}

export async function pagesPassAxe({ base, token, artifacts, page }) {
  await logIn(page, base, token);
  const found = [];
  for (const size of SIZES) {
    await page.setViewportSize(size);
    for (const [route, name] of PAGES) {
      await page.goto(base + route, { waitUntil: "networkidle" });
      const violations = await axeViolations(page);
      for (const v of violations) found.push(`${route} at ${size.width}×${size.height}: ${v}`);
      await page.screenshot({ path: path.join(artifacts, `${name}-${size.width}x${size.height}.png`), fullPage: true });
    }
  }
  assert.deepEqual(found, [], "serious or critical accessibility violations");
}
