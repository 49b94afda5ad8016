// The room list's grids: each room folded under a line that tells, in words, when it is not
// available; opened, its grid saves each click as the room's one "room-unavailable" rule. Logged
// out the grids have no buttons. Both sizes pass axe with a grid open.
import assert from "node:assert/strict";
import path from "node:path";

import { SIZES, axeViolations } from "./accessibility.mjs";
import { logIn, removeRulesAddedSince, storedRules } from "./session.mjs";
import { getJson } from "./watch.mjs";

const ROOM = 4; // Лаб-1 of the demo college

export async function roomsHaveAGridEach({ base, token, artifacts, page }) {
  const before = await storedRules(base);
  const rooms = await getJson(base, "/api/classroom/");
  try {
    await page.goto(base + "/classroom/", { waitUntil: "networkidle" });
    const lines = page.locator("details.room-grid > summary");
    assert.equal(await lines.count(), rooms.length, "a grid for every room");
    const lab = page.locator(`#room-${ROOM}`);
    await lab.locator("summary").getByText("Лаб-1: доступна всегда").waitFor();
    await lab.locator("summary").click();
    await lab.locator("table.availability").waitFor();
    assert.equal(await lab.locator("table.availability button").count(), 0, "logged out, the grid has no buttons");

    await logIn(page, base, token);
    await page.goto(base + "/classroom/", { waitUntil: "networkidle" });
    await lab.locator("summary").click();
    for (const name of ["Суббота, пара 1", "Суббота, пара 2"]) {
      const saved = page.waitForResponse((r) => r.request().method() === "GET" && r.url().endsWith("/api/constraints/"));
      await lab.getByRole("button", { name, exact: true }).click();
      await saved;
    }
    await lab.locator("summary").getByText("Лаб-1: недоступна в субботу (пары 1–2)").waitFor();
    const stored = (await storedRules(base)).filter((r) => r.Kind === "room-unavailable");
    assert.deepEqual(stored.map((r) => [r.IDClassroom, r.Slots]), [[ROOM, [{ Day: 6, Slot: 0 }, { Day: 6, Slot: 1 }]]]);

    await page.reload({ waitUntil: "networkidle" });
    await lab.locator("summary").getByText("Лаб-1: недоступна в субботу (пары 1–2)").waitFor();
    await lab.locator("summary").click();
    await page.screenshot({ path: path.join(artifacts, "classroom-grids.png"), fullPage: true });
    for (const size of SIZES) {
      await page.setViewportSize(size);
      assert.deepEqual(await axeViolations(page), [], `the room list at ${size.width}px`);
    }
  } finally {
    await removeRulesAddedSince(base, token, before);
  }
}
