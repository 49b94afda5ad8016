// Long lists: every record list has a search box, columns sorted by a press on their heading
// (alphabetical by the first text column at first), pages of 100 rows with the count shown, a
// link at the top of the page to the form, and after a save the saved row in view, marked and
// focused — wherever in the list it lands.
import assert from "node:assert/strict";

import { RUN, callApi, logIn } from "./session.mjs";

// Each list page, and the heading its list is sorted by at first.
const LIST_PAGES = [
  ["/teacher/", "Фамилия"],
  ["/group/", "Номер группы"],
  ["/classroom/", "Аудитория"],
  ["/specialty/", "Код"],
  ["/bellschedule/", "Начало"],
  ["/subject/", "Наименование"],
  ["/cycle/", "Наименование"],
  ["/plan/", "Специальность"],
];

const collator = new Intl.Collator("ru", { numeric: true, sensitivity: "base" });

async function listed(page) {
  await page.locator(".list-count").first().filter({ hasText: /\d/ }).waitFor();
  return page.locator("#records tbody tr");
}

async function column(page, heading) {
  const headings = await page.locator("#records thead th").allInnerTexts();
  const index = headings.findIndex((h) => h.replace(/[↑↓↕]/g, "").trim() === heading);
  assert.ok(index >= 0, `no column «${heading}» in ${headings.join(", ")}`);
  return page.locator(`#records tbody tr td:nth-child(${index + 1})`).allInnerTexts();
}

function isSorted(texts, sign = 1) {
  return texts.every((t, i) => i === 0 || sign * collator.compare(texts[i - 1], t) <= 0);
}

export async function listsSearchAndSort({ base, page }) {
  for (const [route, heading] of LIST_PAGES) {
    await page.goto(base + route, { waitUntil: "networkidle" });
    const rows = await listed(page);
    const sortedBy = page.locator('#records thead th[aria-sort="ascending"]');
    assert.equal(await sortedBy.count(), 1, `${route}: one column is marked as sorted`);
    assert.equal((await sortedBy.innerText()).replace(/[↑↓↕]/g, "").trim(), heading, `${route}: sorted by «${heading}» at first`);
    const texts = await column(page, heading);
    assert.ok(isSorted(texts), `${route}: «${heading}» in the alphabet's order: ${texts.join(" | ")}`);

    // A press on the heading turns the order round.
    await sortedBy.getByRole("button").click();
    await page.locator('#records thead th[aria-sort="descending"]').waitFor();
    assert.ok(isSorted(await column(page, heading), -1), `${route}: «${heading}» reversed`);

    // The search finds by any shown text, whatever the letter case.
    const total = await rows.count();
    const wanted = texts[Math.min(1, texts.length - 1)];
    const query = wanted.slice(0, Math.max(2, Math.ceil(wanted.length / 2))).toLocaleUpperCase("ru");
    await page.getByRole("searchbox").first().fill(query);
    const found = await rows.allInnerTexts();
    assert.ok(found.length >= 1 && found.length <= total, `${route}: «${query}» finds ${found.length} of ${total}`);
    for (const text of found) assert.ok(text.toLocaleUpperCase("ru").includes(query), `${route}: «${text}» does not contain «${query}»`);
    await page.getByRole("searchbox").first().fill("нет-такого-текста");
    await page.locator("#records tbody td.empty", { hasText: "Ничего не найдено." }).waitFor();
  }

  // ё and е are one letter to the search: «Фёдорова» is found as «федор».
  await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
  await listed(page);
  await page.getByRole("searchbox").first().fill("ФЕДОР");
  assert.deepEqual((await column(page, "Фамилия")), ["Фёдорова"]);
}

export async function skipLinkReachesTheForm({ base, token, page }) {
  // The form is a logged-in clerk's (logged out its place holds a line to the login).
  await logIn(page, base, token);
  await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
  await listed(page);
  let presses = 0;
  for (; presses < 5; presses++) {
    await page.keyboard.press("Tab");
    if ((await page.evaluate(() => document.activeElement.textContent)) === "К форме записи") break;
  }
  assert.ok(presses < 3, `the link to the form is among the first three stops (found after ${presses + 1})`);
  await page.keyboard.press("Enter");
  assert.equal(await page.evaluate(() => document.activeElement.closest("form")?.id), "record-form", "Enter puts the focus in the form");
}

export async function longListsArePagedAndTheSavedRowIsFocused({ base, token, page }) {
  const prefix = `Страничный-${RUN}`;
  const made = [];
  for (let n = 0; n < 130; n++) {
    const { data } = await callApi(base, token, "POST", "/api/teacher/", { Surname: `${prefix}-${String(n).padStart(3, "0")}`, Name: "Пётр" });
    assert.ok(data && data.Result, `teacher ${n} added`);
  }
  const teachers = await (await fetch(base + "/api/teacher/")).json();
  made.push(...teachers.filter((t) => t.Surname.startsWith(prefix)).map((t) => t.ID));
  try {
    await logIn(page, base, token);
    await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
    const rows = await listed(page);
    const all = teachers.length;
    assert.equal(await rows.count(), 100, "a page holds 100 rows");
    assert.equal(await page.locator(".list-count").first().innerText(), `Записей: ${all}; показаны 1–100`);
    await page.getByRole("button", { name: "Страница 2" }).click();
    assert.equal(await rows.count(), all - 100);
    assert.equal(await page.getByRole("button", { name: "Страница 2" }).getAttribute("aria-current"), "page");

    await page.getByRole("searchbox").first().fill(prefix.toLocaleLowerCase("ru"));
    assert.equal(await page.locator(".list-count").first().innerText(), `Найдено: 130 из ${all}; показаны 1–100`);
    await page.getByRole("searchbox").first().fill("");

    // A new teacher sorts last, on the second page; the page goes there and puts the focus on it.
    await page.getByRole("button", { name: "Страница 1" }).click();
    const surname = `Яковлева-${RUN}`;
    await page.getByLabel("Фамилия").fill(surname);
    await page.getByLabel("Имя", { exact: true }).fill("Инна");
    await page.getByRole("button", { name: "Сохранить" }).click();
    await page.locator("#message[data-kind=ok]", { hasText: "Преподаватель добавлен." }).waitFor();
    const focused = page.locator("#records tbody tr:focus");
    await focused.waitFor();
    assert.match(await focused.innerText(), new RegExp(surname), "the focus is on the saved row");
    assert.ok(await focused.evaluate((tr) => tr.classList.contains("is-saved")), "the saved row is marked");
    assert.equal(await page.getByRole("button", { name: "Страница 2" }).getAttribute("aria-current"), "page", "its page is shown");
    assert.ok(await focused.isVisible() && (await focused.boundingBox()).y < 768 + (await page.evaluate(() => scrollY)), "it is in view");

    // After an edit too.
    await focused.getByRole("button", { name: "Изменить" }).click();
    await page.getByLabel("Имя", { exact: true }).fill("Ирина");
    await page.getByRole("button", { name: "Сохранить" }).click();
    await page.locator("#message", { hasText: "Изменено: имя." }).waitFor();
    assert.match(await page.locator("#records tbody tr:focus").innerText(), /Ирина/);
  } finally {
    // The archive takes them out of the other checks' lists and pickers.
    for (const id of made) await callApi(base, token, "PUT", `/api/archive/teacher/${id}`);
  }
  await page.reload({ waitUntil: "networkidle" });
  await listed(page);
  await page.getByRole("searchbox").first().fill(prefix);
  await page.locator("#records tbody td.empty", { hasText: "Ничего не найдено." }).waitFor();
}
