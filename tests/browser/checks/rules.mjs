// «Правила»: the college's term and day settings and every rule in words. Logged out, both are
// shown with no form and no button; a clerk stores the settings (a Termstart that is not a
// Monday refused before sending), adds rules of several kinds through the form (one hard for
// every teacher, one weighed, one of pairs on the grid; one without pairs refused before
// sending, one the server refuses told in its words) and removes one after a question.
import assert from "node:assert/strict";
import path from "node:path";

import { SIZES, axeViolations } from "./accessibility.mjs";
import { callApi, logIn, pageWidthAt390, removeRulesAddedSince, storedRules, watchWrites } from "./session.mjs";
import { getJson } from "./watch.mjs";

const words = (page) => page.locator("#rules tbody tr td:first-child").allTextContents();

async function addRule(page, kind, fill) {
  const form = page.locator("#rule-form");
  await form.getByLabel("Вид правила").selectOption({ label: kind });
  await fill(form);
  await form.getByRole("button", { name: "Добавить правило" }).click();
}

export async function rulesAreAddedAndRemovedOnTheRulesPage({ base, token, artifacts, page }) {
  const before = await storedRules(base);
  const college = await getJson(base, "/api/college/");
  try {
    // One rule stored beforehand, to be read in words by a visitor who is not logged in.
    await callApi(base, token, "POST", "/api/constraints/", { Kind: "teacher-max-days", IDTeacher: 3, Max: 3, Hard: true });
    await page.goto(base + "/rules/", { waitUntil: "networkidle" });
    await page.locator("#college-facts").getByText("11.01.2027").waitFor();
    assert.ok((await words(page)).includes("Смирнова Е.В.: не больше 3 дней в неделю"), `${await words(page)}`);
    await page.getByText("Пока правила для всех групп нет, действует: Все группы: не больше 3 пар в день.").waitFor();
    for (const form of ["#college-form", "#rule-form"]) assert.equal(await page.locator(form).count(), 0, `logged out, no ${form}`);
    assert.equal(await page.locator("#rules").getByRole("button").count(), 0, "logged out, no «Удалить»");
    const [width, screen] = await pageWidthAt390(page);
    assert.ok(width <= screen, `logged out at 390 px the page is ${width} px wide`);
    await page.setViewportSize({ width: 1280, height: 900 });

    await logIn(page, base, token);
    await page.goto(base + "/rules/", { waitUntil: "networkidle" });

    // The settings: a Termstart that is not a Monday never leaves the page; five days do.
    const settings = page.locator("#college-form");
    const writes = watchWrites(page);
    await settings.getByLabel("Начало полугодия (понедельник)").fill("2027-01-12");
    await settings.getByRole("button", { name: "Сохранить настройки" }).click();
    await page.locator("#message[data-kind=error]").getByText("Начало полугодия должно быть понедельником.").waitFor();
    assert.deepEqual(writes, []);
    await settings.getByLabel("Начало полугодия (понедельник)").fill("2027-01-11");
    await settings.getByLabel("Учебных дней в неделе").selectOption("5");
    await settings.getByRole("button", { name: "Суббота, пара 11", exact: true }).click();
    await settings.getByRole("button", { name: "Сохранить настройки" }).click();
    await page.locator("#message[data-kind=ok]").getByText("Настройки колледжа сохранены.").waitFor();
    const stored = await getJson(base, "/api/college/");
    assert.equal(stored.Weekdays, 5);
    assert.deepEqual(stored.Openslots[5], college.Openslots[5].filter((s) => s !== 10), "Saturday's last pair closed");
    assert.deepEqual(stored.Openslots.slice(0, 5), college.Openslots.slice(0, 5), "the other days as they were");

    // Refused before sending: pairs of the week with none marked.
    await addRule(page, "Преподаватель не может", (form) => form.getByLabel("Преподаватель", { exact: true }).selectOption({ label: "Петров Д.О." }));
    await page.locator("#message[data-kind=error]").getByText("Отметьте хотя бы одну пару.").waitFor();
    assert.deepEqual(writes.filter((w) => w.includes("constraints")), []);

    await addRule(page, "Преподаватель: не больше пар в день", async (form) => {
      await form.getByLabel("Преподаватель", { exact: true }).selectOption({ label: "Все преподаватели" });
      await form.getByLabel("Не больше пар в день").fill("4");
    });
    await page.locator("#message[data-kind=ok]").getByText("Правило добавлено: Все преподаватели: не больше 4 пар в день.").waitFor();
    await addRule(page, "Дисциплина: занятия в разные дни", async (form) => {
      await form.getByLabel("Группа", { exact: true }).selectOption({ label: "ИС-22" });
      await form.getByLabel("Через сколько дней, не раньше").fill("1");
      await form.getByLabel("Обязательное").uncheck();
      await form.getByLabel("Вес желательного правила").fill("5");
    });
    await page.locator("#message[data-kind=ok]").getByText("Правило добавлено: ИС-22, все дисциплины: занятия дисциплины не в один день (желательно, вес 5).").waitFor();
    await addRule(page, "Преподаватель не может", async (form) => {
      await form.getByLabel("Преподаватель", { exact: true }).selectOption({ label: "Петров Д.О." });
      for (const pair of [1, 2, 3, 4, 5, 6, 7]) await form.getByRole("button", { name: `Пятница, пара ${pair}`, exact: true }).click();
    });
    await page.locator("#message[data-kind=ok]").getByText("Правило добавлено: Петров Д.О.: не может в пятницу (весь день).").waitFor();
    // The server's refusal, in its words.
    await addRule(page, "Преподаватель: не больше дней в неделю", async (form) => {
      await form.getByLabel("Преподаватель", { exact: true }).selectOption({ label: "Петров Д.О." });
      await form.getByLabel("Не больше дней в неделю").fill("9");
    });
    await page.locator("#message[data-kind=error]").getByText("Правило не добавлено:").waitFor();

    const added = (await storedRules(base)).filter((r) => !before.some((b) => b.ID === r.ID));
    const pick = ({ Kind, IDTeacher, IDGroup, IDSubject, Max, Min, Hard, Weight, Slots }) => ({ Kind, IDTeacher, IDGroup, IDSubject, Max, Min, Hard, ...(Hard ? {} : { Weight }), Slots });
    assert.deepEqual(added.map(pick), [
      { Kind: "teacher-max-days", IDTeacher: 3, Max: 3, Hard: true },
      { Kind: "teacher-max-per-day", IDTeacher: 0, Max: 4, Hard: true },
      { Kind: "subject-days-apart", IDGroup: 2, IDSubject: 0, Min: 1, Hard: false, Weight: 5 },
      { Kind: "teacher-unavailable", IDTeacher: 2, Hard: true, Slots: [0, 1, 2, 3, 4, 5, 6].map((Slot) => ({ Day: 5, Slot })) },
    ].map(pick));
    assert.deepEqual(await words(page), [
      "Петров Д.О.: не может в пятницу (весь день)",
      "Все преподаватели: не больше 4 пар в день",
      "Смирнова Е.В.: не больше 3 дней в неделю",
      "ИС-22, все дисциплины: занятия дисциплины не в один день (желательно, вес 5)",
    ]);
    await page.screenshot({ path: path.join(artifacts, "rules-page.png"), fullPage: true });
    for (const size of SIZES) {
      await page.setViewportSize(size);
      assert.deepEqual(await axeViolations(page), [], `«Правила» at ${size.width}px`);
    }
    const [wide, phone] = await pageWidthAt390(page);
    assert.ok(wide <= phone, `logged in at 390 px the page is ${wide} px wide`);

    page.once("dialog", (dialog) => dialog.accept());
    await page.getByRole("button", { name: "Удалить правило: Все преподаватели: не больше 4 пар в день" }).click();
    await page.locator("#message[data-kind=ok]").getByText("Правило удалено: Все преподаватели: не больше 4 пар в день.").waitFor();
    assert.equal((await storedRules(base)).filter((r) => r.Kind === "teacher-max-per-day").length, 0);
    assert.equal((await words(page)).length, 3);
  } finally {
    await removeRulesAddedSince(base, token, before);
    await callApi(base, token, "PUT", "/api/college/", college);
  }
}
