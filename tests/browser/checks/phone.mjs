// On a 390×844 phone: the menu folds behind a «Меню» button (aria-expanded) instead of taking a
// third of the screen, a table wider than the screen says so, and long words on cards and in
// tables are hyphenated rather than broken mid-word. At 1366×768 the menu stays open.
import assert from "node:assert/strict";

import { PAGES } from "./pages.mjs";

const PHONE = { width: 390, height: 844 };
const DESKTOP = { width: 1366, height: 768 };

export async function phonePagesFoldTheMenuAndCueWideTables({ base, page }) {
  await page.setViewportSize(PHONE);
  for (const [route] of PAGES) {
    await page.goto(base + route, { waitUntil: "networkidle" });
    const nav = page.locator("nav.site-nav");
    if (!(await nav.count())) continue;
    const toggle = nav.getByRole("button", { name: "Меню" });
    assert.equal(await toggle.getAttribute("aria-expanded"), "false", `${route}: the menu starts folded`);
    const height = (await nav.boundingBox()).height;
    assert.ok(height <= PHONE.height / 8, `${route}: the folded menu is ${height}px high`);
    assert.equal(await nav.getByRole("link", { name: "Преподаватели", exact: true }).isVisible(), false);
    await toggle.click();
    assert.equal(await toggle.getAttribute("aria-expanded"), "true");
    await nav.getByRole("link", { name: "Преподаватели", exact: true }).waitFor();
    await page.keyboard.press("Escape");
    assert.equal(await toggle.getAttribute("aria-expanded"), "false", `${route}: Escape folds it again`);
  }

  // The teachers' table is wider than the phone: the cue says so above it.
  await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
  await page.locator(".list-count").first().filter({ hasText: /\d/ }).waitFor();
  const wide = await page.locator("#records").evaluate((t) => t.parentElement.scrollWidth > t.parentElement.clientWidth);
  if (wide) await page.locator(".scroll-cue").first().waitFor();
  else assert.ok(await page.locator("#records td.actions").first().isVisible(), "the action column is on screen");

  // Hyphenation in Russian instead of breaks anywhere in a word.
  await page.goto(base + "/groupcard/?id=1", { waitUntil: "networkidle" });
  await page.locator("#card dd").first().waitFor();
  for (const selector of ["#card dd", "td", "p.hint"]) {
    const style = await page.locator(selector).first().evaluate((el) => {
      const s = getComputedStyle(el);
      return { hyphens: s.hyphens, wrap: s.overflowWrap, lang: el.closest("[lang]")?.lang };
    });
    assert.deepEqual(style, { hyphens: "auto", wrap: "break-word", lang: "ru" }, selector);
  }

  await page.setViewportSize(DESKTOP);
  await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
  assert.equal(await page.getByRole("button", { name: "Меню" }).isVisible(), false, "no menu button on a wide screen");
  await page.locator("nav.site-nav").getByRole("link", { name: "Преподаватели", exact: true }).waitFor();
}
