// The group card's parts of the college's rules: its divisions (added with their parts, a division
// the server would refuse told before sending, offered to the load form, kept while a load row
// names it, removed after a question), its current semester
// (the one its year of entry and the term give, set by hand and given back), its grid and its
// daily limit as rules; logged out, all of it shown without forms or buttons. Both sizes pass axe.
import assert from "node:assert/strict";
import path from "node:path";

import { SIZES, axeViolations } from "./accessibility.mjs";
import { callApi, logIn, pageWidthAt390, removeRulesAddedSince, storedRules, watchWrites } from "./session.mjs";
import { getJson } from "./watch.mjs";

const GROUP = 1; // ИС-21, in its 4th semester in the demo's spring 2027
const card = `/groupcard/?id=${GROUP}`;
const divisionsOf = async (base) => (await getJson(base, "/api/divisions/")).filter((d) => d.IDGroup === GROUP);
const semesterOf = async (base) => (await getJson(base, "/api/college/semesters/")).find((e) => e.IDGroup === GROUP);

export async function groupDivisionsSemesterAndRules({ base, token, artifacts, page }) {
  const rulesBefore = await storedRules(base);
  const divisionsBefore = await divisionsOf(base);
  try {
    await page.goto(base + card, { waitUntil: "networkidle" });
    await page.locator("#group-semester").getByText("Семестр: 4 (по году набора и учебному полугодию).").waitFor();
    for (const form of ["#division-form", "#group-semester-form", "form.limits-form"]) {
      assert.equal(await page.locator(form).count(), 0, `logged out, no ${form}`);
    }
    assert.equal(await page.locator("#group-rules-grid button").count(), 0, "logged out, the grid has no buttons");
    const [width, screen] = await pageWidthAt390(page);
    assert.ok(width <= screen, `logged out at 390 px the card is ${width} px wide`);
    await page.setViewportSize({ width: 1280, height: 900 });

    await logIn(page, base, token);
    await page.goto(base + card, { waitUntil: "networkidle" });
    const form = page.locator("#division-form");

    // Refused before sending: one part only, and a half's name.
    const writes = watchWrites(page);
    for (const [parts, said] of [["Б1", "Частей в делении от 2 до 8."], ["A, Б1", "«A» — название подгруппы"]]) {
      await form.getByLabel("Название деления").fill("Бригады");
      await form.getByLabel("Части").fill(parts);
      await form.getByRole("button", { name: "Добавить деление" }).click();
      await page.locator("#message[data-kind=error]").getByText(said).waitFor();
      assert.equal(await form.getByLabel("Части").getAttribute("aria-invalid"), "true");
    }
    assert.deepEqual(writes, [], "nothing was sent");

    await form.getByLabel("Части").fill("Б1, Б2 Б3");
    await form.getByRole("button", { name: "Добавить деление" }).click();
    await page.locator("#message[data-kind=ok]").getByText("Деление «Бригады» добавлено: Б1, Б2, Б3.").waitFor();
    const [brigades] = (await divisionsOf(base)).filter((d) => !divisionsBefore.some((b) => b.ID === d.ID));
    assert.deepEqual({ Name: brigades.Name, Parts: brigades.Parts }, { Name: "Бригады", Parts: ["Б1", "Б2", "Б3"] });
    const row = page.locator("#group-divisions tbody tr", { hasText: "Бригады" });
    assert.deepEqual(await row.locator("td").allTextContents(), ["Бригады", "Б1, Б2, Б3", "Удалить"]);

    // A load row for one brigade, each lesson two pairs long: offered the new parts, shown so.
    const load = page.locator("#load-form");
    await load.getByLabel("Часть группы").locator("option", { hasText: "Б2 (Бригады)" }).waitFor({ state: "attached" });
    await load.getByLabel("Дисциплина", { exact: true }).selectOption({ label: "Физика (Физ.)" });
    await load.getByLabel("Преподаватель", { exact: true }).selectOption({ label: "Волков А.М." });
    await load.getByLabel("Семестр", { exact: true }).selectOption({ label: "Семестр 4" });
    await load.getByLabel("Часов за семестр").fill("44");
    await load.getByLabel("Часть группы").selectOption({ label: "Б2 (Бригады)" });
    await load.getByLabel("Пар подряд").fill("4");
    await load.getByRole("button", { name: "Сохранить" }).click();
    await page.locator("#message[data-kind=error]").getByText("Поле «Пар подряд»: не больше 3.").waitFor();
    await load.getByLabel("Пар подряд").fill("2");
    await load.getByRole("button", { name: "Сохранить" }).click();
    await page.locator("#message[data-kind=ok]", { hasText: "Нагрузка добавлена." }).waitFor();
    const [partRow] = (await getJson(base, `/api/subjectofgroup/group/${GROUP}`)).filter((r) => r.Part === "Б2");
    assert.equal(partRow.Pairslength, 2);
    await page.locator("#group-load tbody tr", { hasText: "Физика (Физ.) · Б2 · по 2 пары подряд" }).waitFor();

    // A division the load names is kept until its rows go; the server says why.
    page.once("dialog", (dialog) => dialog.accept());
    await page.getByRole("button", { name: "Удалить деление Бригады" }).click();
    await page.locator("#message[data-kind=error]").getByText("Деление не удалено").waitFor();
    assert.equal((await divisionsOf(base)).length, divisionsBefore.length + 1);
    page.once("dialog", (dialog) => dialog.accept());
    await page.getByRole("button", { name: `Удалить нагрузку № ${partRow.ID}` }).click();
    await page.locator("#message[data-kind=ok]", { hasText: `Нагрузка № ${partRow.ID} удалена.` }).waitFor();

    // The semester: set by hand, then back to the one the year of entry gives.
    const semester = page.locator("#group-semester-form");
    await semester.getByLabel("Свой семестр группы").fill("3");
    await semester.getByRole("button", { name: "Задать семестр" }).click();
    await page.locator("#group-semester").getByText("Семестр: 3 (задан вручную).").waitFor();
    assert.deepEqual(await semesterOf(base), { IDGroup: GROUP, Semester: 3, Override: 3 });
    await semester.getByRole("button", { name: "Считать по году набора" }).click();
    await page.locator("#group-semester").getByText("Семестр: 4 (по году набора и учебному полугодию).").waitFor();
    assert.deepEqual(await semesterOf(base), { IDGroup: GROUP, Semester: 4, Override: null });

    // The grid and the daily limit.
    const saved = page.waitForResponse((r) => r.request().method() === "GET" && r.url().endsWith("/api/constraints/"));
    await page.locator("#group-rules-grid").getByRole("button", { name: "Суббота, пара 1", exact: true }).click();
    await saved;
    await page.locator("#message[data-kind=ok]").getByText("Сохранено: ИС-21: недоступна в субботу (пара 1).").waitFor();
    await page.locator("form.limits-form").getByLabel("Не больше пар в день").fill("2");
    await page.locator("form.limits-form").getByRole("button", { name: "Сохранить ограничения" }).click();
    await page.locator("#message[data-kind=ok]").getByText("Ограничения сохранены").waitFor();
    const own = (await storedRules(base)).filter((r) => r.IDGroup === GROUP).map((r) => [r.Kind, r.Slots ?? r.Max]);
    assert.deepEqual(own.sort(), [["group-max-per-day", 2], ["group-unavailable", [{ Day: 6, Slot: 0 }]]]);

    await page.reload({ waitUntil: "networkidle" });
    await page.locator("#group-divisions tbody tr", { hasText: "Бригады" }).waitFor();
    await page.screenshot({ path: path.join(artifacts, "groupcard-rules.png"), fullPage: true });
    for (const size of SIZES) {
      await page.setViewportSize(size);
      assert.deepEqual(await axeViolations(page), [], `the card at ${size.width}px`);
    }

    // Logged out the division is listed without its button.
    await page.evaluate(() => localStorage.clear());
    await page.reload({ waitUntil: "networkidle" });
    await page.locator("#group-divisions tbody tr", { hasText: "Б1, Б2, Б3" }).waitFor();
    assert.equal(await page.getByRole("button", { name: "Удалить деление Бригады" }).count(), 0);
    await page.getByText("Чтобы добавить или удалить деление").waitFor();

    await logIn(page, base, token);
    await page.goto(base + card, { waitUntil: "networkidle" });
    page.once("dialog", (dialog) => dialog.accept());
    await page.getByRole("button", { name: "Удалить деление Бригады" }).click();
    await page.locator("#message[data-kind=ok]").getByText("Деление «Бригады» удалено.").waitFor();
    assert.deepEqual(await divisionsOf(base), divisionsBefore);
  } finally {
    for (const r of await getJson(base, `/api/subjectofgroup/group/${GROUP}`)) if (r.Part) await callApi(base, token, "DELETE", `/api/subjectofgroup/${r.ID}`);
    await removeRulesAddedSince(base, token, rulesBefore);
    for (const d of await divisionsOf(base)) if (!divisionsBefore.some((b) => b.ID === d.ID)) await callApi(base, token, "DELETE", `/api/divisions/${d.ID}`);
    await callApi(base, token, "PUT", `/api/college/semesters/${GROUP}`, { Semester: null });
  }
}
