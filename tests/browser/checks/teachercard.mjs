// The teacher card's rules: the availability grid saves each click as the teacher's one
// "teacher-unavailable" rule (stored, and told in words on «Правила»), the daily limits, days and
// windows as one rule of each kind, a figure the server refuses is told in its words; logged out
// the grid and the limits are shown without buttons or fields. Both sizes pass axe.
import assert from "node:assert/strict";
import path from "node:path";

import { SIZES, axeViolations } from "./accessibility.mjs";
import { logIn, pageWidthAt390, removeRulesAddedSince, storedRules } from "./session.mjs";

const TEACHER = 2; // Петров Дмитрий Олегович of the demo college
const NAME = "Петров Д.О.";
const card = `/teachercard/?id=${TEACHER}`;

const teacherRules = async (base, kind) => (await storedRules(base)).filter((r) => r.Kind === kind && r.IDTeacher === TEACHER);

async function toggle(page, name) {
  const saved = page.waitForResponse((r) => r.request().method() === "GET" && r.url().endsWith("/api/constraints/"));
  await page.locator("#teacher-rules-grid").getByRole("button", { name, exact: true }).click();
  await saved;
  await page.locator("#message[data-kind=ok]").getByText("Сохранено").waitFor();
}

async function pressed(page) {
  return page.locator('#teacher-rules-grid button[aria-pressed="true"] .visually-hidden').allTextContents();
}

export async function teacherAvailabilityAndLimitsAreRules({ base, token, artifacts, page }) {
  const before = await storedRules(base);
  try {
    await page.goto(base + card, { waitUntil: "networkidle" });
    await page.locator("#teacher-rules-grid").waitFor();
    assert.equal(await page.locator("#teacher-rules-grid button").count(), 0, "logged out, the grid has no buttons");
    assert.equal(await page.getByRole("button", { name: "Сохранить ограничения" }).count(), 0, "logged out, no limits form");
    await page.getByText("Чтобы изменить правила").waitFor();
    const [width, screen] = await pageWidthAt390(page);
    assert.ok(width <= screen, `logged out at 390 px the card is ${width} px wide`);
    await page.setViewportSize({ width: 1280, height: 900 });

    await logIn(page, base, token);
    await page.goto(base + card, { waitUntil: "networkidle" });
    await toggle(page, "Понедельник, пара 1");
    await toggle(page, "Понедельник, пара 2");
    await toggle(page, "Вторник, пара 3");
    await toggle(page, "Понедельник, пара 2");
    const [unavailable, ...more] = await teacherRules(base, "teacher-unavailable");
    assert.deepEqual(more, [], "the teacher keeps one rule of the kind, each save in the place of the last");
    const { Kind, IDTeacher, Hard, Slots } = unavailable;
    assert.deepEqual({ Kind, IDTeacher, Hard, Slots }, { Kind: "teacher-unavailable", IDTeacher: TEACHER, Hard: true, Slots: [{ Day: 1, Slot: 0 }, { Day: 2, Slot: 2 }] });

    const limits = page.locator("form.limits-form");
    await limits.getByLabel("Не больше пар в день").fill("4");
    await limits.getByLabel("Не больше окон в неделю").fill("0");
    await limits.getByRole("button", { name: "Сохранить ограничения" }).click();
    await page.locator("#message[data-kind=ok]").getByText("Ограничения сохранены").waitFor();
    const figures = async () => Object.fromEntries(
      (await storedRules(base)).filter((r) => r.IDTeacher === TEACHER && r.Kind !== "teacher-unavailable").map((r) => [r.Kind, r.Max ?? r.Min]));
    assert.deepEqual(await figures(), { "teacher-max-per-day": 4, "teacher-max-windows": 0 });

    // A figure the server refuses stays unsaved, and the server's own words say why.
    await limits.getByLabel("Не больше дней в неделю").fill("9");
    await limits.getByRole("button", { name: "Сохранить ограничения" }).click();
    await page.locator("#message[data-kind=error]").getByText("Не больше дней в неделю: не сохранено").waitFor();
    assert.match(await page.locator("#message").innerText(), /Max/, "the server's reason names the field");
    assert.deepEqual(await figures(), { "teacher-max-per-day": 4, "teacher-max-windows": 0 });

    // The card reads them back; «Правила» tells them in words.
    await page.reload({ waitUntil: "networkidle" });
    assert.deepEqual(await pressed(page), ["Понедельник, пара 1", "Вторник, пара 3"]);
    assert.equal(await page.locator("form.limits-form").getByLabel("Не больше пар в день").inputValue(), "4");
    await page.screenshot({ path: path.join(artifacts, "teachercard-rules.png"), fullPage: true });
    for (const size of SIZES) {
      await page.setViewportSize(size);
      assert.deepEqual(await axeViolations(page), [], `the card at ${size.width}px`);
      const grid = await page.locator("#teacher-rules-grid").evaluate((t) => [t.parentElement.scrollWidth, t.parentElement.clientWidth]);
      assert.ok(grid[0] <= grid[1] + 1, `at ${size.width}px the grid fits the screen: ${grid}`);
    }
    await page.goto(base + "/rules/", { waitUntil: "networkidle" });
    const rows = page.locator("#rules tbody");
    await rows.getByText(`${NAME}: не может в понедельник (пара 1), во вторник (пара 3)`).waitFor();
    await rows.getByText(`${NAME}: не больше 4 пар в день`).waitFor();
    await rows.getByText(`${NAME}: без окон`).waitFor();

    // Emptied, the limits and the grid leave no rule behind.
    await page.goto(base + card, { waitUntil: "networkidle" });
    await page.locator("form.limits-form").getByLabel("Не больше пар в день").fill("");
    await page.locator("form.limits-form").getByLabel("Не больше окон в неделю").fill("");
    await page.locator("form.limits-form").getByRole("button", { name: "Сохранить ограничения" }).click();
    await page.locator("#message[data-kind=ok]").getByText("Ограничения сохранены").waitFor();
    await toggle(page, "Понедельник, пара 1");
    await toggle(page, "Вторник, пара 3");
    assert.deepEqual((await storedRules(base)).filter((r) => r.IDTeacher === TEACHER), []);
  } finally {
    await removeRulesAddedSince(base, token, before);
  }
}
