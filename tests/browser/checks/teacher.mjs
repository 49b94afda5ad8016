// The record pages write through the API with the token kept at login; shown on the teacher page,
// whose fields the browser reaches by their labels as a person would.
import assert from "node:assert/strict";

import { getJson } from "./watch.mjs";

const ROOM = "Лаб-1"; // classroom 4 of the demo college
const ROOM_ID = 4;
// Runs against a server with older data (a person's ./scripts/run) must not meet their own rows.
const RUN = Date.now().toString(36);

async function logIn(page, base, token) {
  await page.goto(base + "/auth/");
  await page.getByLabel("Токен доступа").fill(token);
  await page.getByRole("button", { name: "Войти" }).click();
  await page.waitForURL(base + "/plan/");
}

async function chooseRoom(page) {
  const select = page.getByLabel("Аудитория");
  await select.locator("option", { hasText: ROOM }).first().waitFor({ state: "attached" });
  const value = await select.locator("option", { hasText: ROOM }).first().getAttribute("value");
  await select.selectOption(value);
}

async function fillTeacher(page, { surname, name, patronymic }) {
  await page.getByLabel("Фамилия").fill(surname);
  await page.getByLabel("Имя", { exact: true }).fill(name);
  await page.getByLabel("Отчество").fill(patronymic);
  await chooseRoom(page);
  await page.getByRole("button", { name: "Сохранить" }).click();
}

async function teachersWithSurname(base, surname) {
  const teachers = await getJson(base, "/api/teacher/");
  return teachers.filter((t) => t.Surname === surname);
}

export async function teacherFormWrites({ base, token, page }) {
  const teacher = { surname: `Браузерова-${RUN}`, name: "Ольга", patronymic: "Тестовна" };
  await logIn(page, base, token);
  await page.goto(base + "/teacher/", { waitUntil: "networkidle" });

  await fillTeacher(page, teacher);
  const row = page.locator("#records tbody tr", { hasText: teacher.surname });
  await row.first().waitFor();
  assert.equal(await row.count(), 1, "the new teacher is listed once");
  await assert.doesNotReject(row.getByText(ROOM).first().waitFor(), "the row names the room, not its id");

  const [stored] = await teachersWithSurname(base, teacher.surname);
  assert.ok(stored, "the teacher is in the database");
  assert.deepEqual(
    { Name: stored.Name, Patronymic: stored.Patronymic, IDClassroom: stored.IDClassroom },
    { Name: teacher.name, Patronymic: teacher.patronymic, IDClassroom: ROOM_ID });

  await row.getByRole("button", { name: "Изменить" }).click();
  assert.equal(await page.getByLabel("Фамилия").inputValue(), teacher.surname, "the form holds the chosen teacher");
  await page.getByLabel("Имя", { exact: true }).fill("Ольга-Мария");
  await page.getByRole("button", { name: "Сохранить" }).click();
  await page.locator("#records tbody tr", { hasText: "Ольга-Мария" }).first().waitFor();

  const edited = await getJson(base, `/api/teacher/${stored.ID}`);
  assert.deepEqual(edited, { ...stored, Name: "Ольга-Мария" }, "the update reached the database and nothing else changed");
  assert.equal((await teachersWithSurname(base, teacher.surname)).length, 1, "the edit created no second teacher");
}

export async function writeWithoutTokenIsRefused({ base, page }) {
  const teacher = { surname: `Безтокенова-${RUN}`, name: "Вера", patronymic: "Ивановна" };
  await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
  await page.evaluate(() => sessionStorage.clear());
  await page.reload({ waitUntil: "networkidle" });

  await fillTeacher(page, teacher);
  const message = page.locator("#message");
  await message.getByText("Запись отклонена").waitFor();
  assert.equal(await message.locator('a[href="/auth/"]').count(), 1, "the message links to the login page");
  assert.deepEqual(await teachersWithSurname(base, teacher.surname), [], "nothing was written");
}
