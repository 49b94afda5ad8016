// The group card's load table as the generator will read it: each figure the office left empty
// shown as derived with «авто» beside it, a typed figure put back to «авто», a row removed after a
// confirmation; and the teacher card's sum of the teacher's pairs a week.
import assert from "node:assert/strict";
import path from "node:path";

import { getJson, logIn } from "./watch.mjs";

async function send(base, token, method, target, body) {
  const response = await fetch(base + target, {
    method,
    headers: { "Content-Type": "application/json", Authorization: `Bearer ${token}` },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  assert.ok(response.ok, `${method} ${target}: ${response.status} ${text}`);
  return JSON.parse(text);
}

// The cells of the row whose subject is `subject`, from «Пар в неделю» to «Компьютерный класс».
async function figuresOf(page, subject) {
  const cells = await page.locator("#group-load tbody tr", { hasText: subject }).locator("td").allTextContents();
  return cells.slice(5, 10).map((text) => text.replace(/\s+/g, " ").trim());
}

export async function loadRowsShowWhatTheGeneratorUses({ base, token, artifacts, page }) {
  // A group and a teacher of their own, with load in semester 3 (18 weeks), which no other check generates.
  const stamp = Date.now() % 100000;
  const surname = `Нагрузкина${stamp}`;
  await send(base, token, "POST", "/api/teacher/", { Surname: surname, Name: "Ольга", Patronymic: "Петровна" });
  await send(base, token, "POST", "/api/group/", { Groupnumber: `НГ-${stamp}`, Studentsquantity: 20 });
  const teacher = (await getJson(base, "/api/teacher/")).find((t) => t.Surname === surname).ID;
  const group = (await getJson(base, "/api/group/")).find((g) => g.Groupnumber === `НГ-${stamp}`).ID;
  const row = { IDGroup: group, IDTeacher: teacher, IDSemester: 3 };
  // Математика (type 1): 72 hours are 36 pairs, 2 a week over 18 weeks, 18 of theory and 18 of practice.
  await send(base, token, "POST", "/api/subjectofgroup/", { ...row, IDSubject: 3, Hoursquantity: 72 });
  // Русский язык: 40 hours, 3 a week and no theory typed by hand; the practice is still derived (20 − 10).
  await send(base, token, "POST", "/api/subjectofgroup/", { ...row, IDSubject: 1, Hoursquantity: 40, Lessonsperweek: 3, Theorylessons: 0 });
  const [maths, russian] = (await getJson(base, `/api/subjectofgroup/group/${group}`)).sort((a, b) => a.IDSubject - b.IDSubject).reverse();

  await logIn(page, base, token);
  await page.goto(`${base}/groupcard/?id=${group}`, { waitUntil: "networkidle" });
  await page.locator("#group-load tbody tr", { hasText: "Математика" }).waitFor();
  assert.deepEqual(await figuresOf(page, "Математика"), ["2 авто", "18 авто", "18 авто", "нет авто", "нет авто"]);
  assert.deepEqual(await figuresOf(page, "Русский язык"), ["3", "0", "10 авто", "нет авто", "нет авто"]);

  // Emptied on an edit, a typed figure is derived again.
  await page.getByRole("button", { name: `Изменить нагрузку № ${russian.ID}` }).click();
  const form = page.locator("#load-form");
  assert.equal(await form.getByLabel("Пар в неделю").inputValue(), "3");
  await form.getByLabel("Пар в неделю").fill("");
  await form.getByRole("button", { name: "Сохранить" }).click();
  await page.locator("#message[data-kind=ok]", { hasText: `Нагрузка № ${russian.ID} изменена.` }).waitFor();
  assert.deepEqual(await getJson(base, `/api/subjectofgroup/${russian.ID}`), { ...russian, Lessonsperweek: null });
  assert.deepEqual(await figuresOf(page, "Русский язык"), ["2 авто", "0", "10 авто", "нет авто", "нет авто"]);
  await page.screenshot({ path: path.join(artifacts, "groupcard-load-figures.png"), fullPage: true });

  // The teacher's pairs a week are summed from the same figures.
  await page.goto(`${base}/teachercard/?id=${teacher}`, { waitUntil: "networkidle" });
  const summary = page.locator(".table-summary:not([hidden])");
  await summary.waitFor();
  assert.equal(await summary.textContent(), "Всего пар в неделю: семестр 3: 4.");

  // «Удалить» asks first: refused, the row stays; confirmed, it goes from the table and the database.
  await page.goto(`${base}/groupcard/?id=${group}`, { waitUntil: "networkidle" });
  const remove = page.getByRole("button", { name: `Удалить нагрузку № ${maths.ID}` });
  const questions = [];
  page.once("dialog", (dialog) => {
    questions.push(dialog.message());
    dialog.dismiss();
  });
  await remove.click();
  await page.waitForTimeout(200);
  assert.equal((await getJson(base, `/api/subjectofgroup/group/${group}`)).length, 2, "a dismissed question deletes nothing");
  page.once("dialog", (dialog) => dialog.accept());
  await remove.click();
  await page.locator("#message[data-kind=ok]", { hasText: `Нагрузка № ${maths.ID} удалена.` }).waitFor();
  assert.match(questions[0], new RegExp(`^Удалить нагрузку № ${maths.ID} \\(Математика`));
  assert.deepEqual((await getJson(base, `/api/subjectofgroup/group/${group}`)).map((r) => r.ID), [russian.ID]);
  assert.equal(await page.locator("#group-load tbody tr", { hasText: "Математика" }).count(), 0);
}
