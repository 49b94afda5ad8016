// Values no college has are refused before sending, with the reason at the field (aria-invalid,
// aria-describedby): times of the day as ЧЧ:ММ, a bell that ends before it starts or overlaps
// another, and numbers beyond their bounds (seats 1–500, students 1–60, year 1990–2100, hours up
// to 2000).
import assert from "node:assert/strict";

import { getJson } from "./watch.mjs";
import { RUN, logIn, watchWrites } from "./session.mjs";

// page, form, the fields filled (label → value), the field refused, what the reason says.
const REFUSED = [
  ["/bellschedule/", "#record-form", { Начало: "25:99", Окончание: "08:00" }, "Начало", /ЧЧ:ММ/],
  ["/bellschedule/", "#record-form", { Начало: "18:00", Окончание: "24:00" }, "Окончание", /ЧЧ:ММ/],
  ["/bellschedule/", "#record-form", { Начало: "19:00", Окончание: "18:10" }, "Окончание", /позже начала/],
  ["/bellschedule/", "#record-form", { Начало: "08:40", Окончание: "09:30" }, "Начало", /пересекается с парой № 1 \(08:30–10:00\)/],
  ["/classroom/", "#record-form", { Аудитория: `Б-${RUN}`, Мест: "501" }, "Мест", /от 1 до 500/],
  ["/group/", "#record-form", { "Номер группы": `Г-${RUN}`, "Количество студентов": "61" }, "Количество студентов", /от 1 до 60/],
  ["/group/", "#record-form", { "Номер группы": `Г-${RUN}`, "Год набора": "1900" }, "Год набора", /от 1990 до 2100/],
  ["/plan/", "#record-form-subjectofplan", { "Учебный план": 1, Дисциплина: 1, "Часов всего": "2001" }, "Часов всего", /от 0 до 2000/],
];

async function fill(form, values) {
  for (const [label, value] of Object.entries(values)) {
    const control = form.getByLabel(label, { exact: true });
    if (typeof value === "number") await control.selectOption(String(value));
    else await control.fill(value);
  }
}

export async function impossibleValuesAreRefusedAtTheField({ base, token, page }) {
  await logIn(page, base, token);
  for (const [route, formId, values, refused, reason] of REFUSED) {
    const what = `${route} ${JSON.stringify(values)}`;
    await page.goto(base + route, { waitUntil: "networkidle" });
    await page.locator(".list-count").first().filter({ hasText: /\d/ }).waitFor();
    const form = page.locator(formId);
    const writes = watchWrites(page);
    await fill(form, values);
    await form.getByRole("button", { name: "Сохранить" }).click();
    const control = form.getByLabel(refused, { exact: true });
    assert.equal(await control.getAttribute("aria-invalid"), "true", `${what}: «${refused}» is marked`);
    const described = await control.evaluate((el) =>
      (el.getAttribute("aria-describedby") || "").split(" ").map((id) => document.getElementById(id)?.textContent || "").join(" "));
    assert.match(described, reason, `${what}: the reason is at the field`);
    assert.ok(await control.evaluate((el) => el === document.activeElement), `${what}: the focus is on the field`);
    assert.deepEqual(writes, [], `${what}: nothing is sent`);
  }

  // Within bounds the form saves, and a time written 7:05 is stored as 07:05.
  await page.goto(base + "/bellschedule/", { waitUntil: "networkidle" });
  await page.locator(".list-count").first().filter({ hasText: /\d/ }).waitFor();
  const form = page.locator("#record-form");
  await fill(form, { Начало: "7:05", Окончание: "07:50" });
  await form.getByRole("button", { name: "Сохранить" }).click();
  await page.locator("#message[data-kind=ok]", { hasText: "Пара добавлена." }).waitFor();
  const bells = await getJson(base, "/api/bellschedule/");
  assert.ok(bells.some((b) => b.Timestart === "07:05" && b.Timeend === "07:50"), "the bell is stored as ЧЧ:ММ");
}
