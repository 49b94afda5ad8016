// The record pages write through the API with the token kept at login; shown on the teacher page,
// whose fields the browser reaches by their labels as a person would.
import assert from "node:assert/strict";
import path from "node:path";

import { getJson, logIn } from "./watch.mjs";

const ROOM = "Лаб-1"; // classroom 4 of the demo college
const ROOM_ID = 4;
// Runs against a server with older data (a person's ./scripts/run) must not meet their own rows.
const RUN = Date.now().toString(36);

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

// Logged out the form is not offered at all (login_session.mjs); a token withdrawn from tokens.json
// after the login still shows it, and the server's refusal must reach the clerk.
export async function writeWithoutTokenIsRefused({ base, page }) {
  const teacher = { surname: `Безтокенова-${RUN}`, name: "Вера", patronymic: "Ивановна" };
  await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
  await page.evaluate(() => localStorage.setItem("timetable.session", JSON.stringify({ token: "withdrawn-token", expires: Date.now() + 3600e3 })));
  await page.reload({ waitUntil: "networkidle" });

  await fillTeacher(page, teacher);
  const message = page.locator("#message");
  await message.getByText("Запись отклонена").waitFor();
  assert.equal(await message.locator('a[href="/auth/?next=%2Fteacher%2F"]').count(), 1, "the message links to the login page and back");
  assert.deepEqual(await teachersWithSurname(base, teacher.surname), [], "nothing was written");
}

// The teacher's rooms on the card: Иванова (teacher 1 of the demo college) keeps no list, so the
// card shows her own room 101; the clerk adds, moves and removes rooms, saves, and reads the list
// back from the API and from the reloaded card; emptied, the list is her own room again.
const CARD_TEACHER = 1;
const ROOMS_ROUTE = `/api/teacherroom/teacher/${CARD_TEACHER}`;

async function shownRooms(page) {
  await page.locator("#teacher-rooms tbody tr").first().waitFor();
  return page.locator("#teacher-rooms tbody tr td:nth-child(2)").allTextContents();
}

async function addRoom(page, name) {
  const select = page.getByLabel("Добавить аудиторию");
  await select.locator("option", { hasText: name }).first().waitFor({ state: "attached" });
  await select.selectOption({ label: name });
  await page.getByRole("button", { name: "Добавить", exact: true }).click();
}

async function saveRooms(page) {
  await page.getByRole("button", { name: "Сохранить список" }).click();
  await page.locator("#message").getByText("Список аудиторий сохранён.").waitFor();
}

async function storedRooms(base) {
  return (await getJson(base, ROOMS_ROUTE)).map((r) => [r.ID === 0 ? "own" : "listed", r.IDClassroom, r.Preference]);
}

export async function teacherRoomsAreEditedOnTheCard({ base, token, artifacts, page }) {
  assert.deepEqual(await storedRooms(base), [["own", 1, 1]], "the demo teacher starts with her own room only");
  try {
    await logIn(page, base, token);
    await page.goto(`${base}/teachercard/?id=${CARD_TEACHER}`, { waitUntil: "networkidle" });
    assert.deepEqual(await shownRooms(page), ["101"]);
    await page.getByText("Свой список не задан").waitFor();

    await addRoom(page, "Лаб-2");
    await addRoom(page, "301");
    assert.deepEqual(await shownRooms(page), ["101", "Лаб-2", "301"]);
    await page.getByText("Есть несохранённые изменения.").waitFor();
    await page.getByRole("button", { name: "Поднять 301 выше" }).click();
    await page.getByRole("button", { name: "Убрать 101 из списка" }).click();
    assert.deepEqual(await shownRooms(page), ["301", "Лаб-2"]);
    assert.equal(await page.getByRole("button", { name: "Поднять 301 выше" }).isDisabled(), true, "the first room cannot move up");

    await saveRooms(page);
    assert.deepEqual(await storedRooms(base), [["listed", 11, 1], ["listed", 5, 2]], "the saved order reached the database");
    await page.reload({ waitUntil: "networkidle" });
    assert.deepEqual(await shownRooms(page), ["301", "Лаб-2"], "the reloaded card reads the saved order back");
    assert.equal(await page.getByText("Свой список не задан").count(), 0);
    await page.screenshot({ path: path.join(artifacts, "teachercard-rooms.png"), fullPage: true });

    await page.getByRole("button", { name: "Убрать 301 из списка" }).click();
    await page.getByRole("button", { name: "Убрать Лаб-2 из списка" }).click();
    await saveRooms(page);
    assert.deepEqual(await storedRooms(base), [["own", 1, 1]], "an emptied list is the teacher's own room again");
    assert.deepEqual(await shownRooms(page), ["101"]);
  } finally {
    // The generation checks that follow read the demo teacher's rooms: they get them back as they were.
    await fetch(base + ROOMS_ROUTE, { method: "PUT", headers: { Authorization: `Bearer ${token}` }, body: "[]" });
  }

  // The teacher's load, by subject and group name; an empty «pairs a week» reads as the figure the
  // generator derives (68 hours over 17 weeks: 2) with «авто» beside it.
  const load = await getJson(base, `/api/subjectofgroup/teacher/${CARD_TEACHER}`);
  const rows = page.locator("section.panel", { has: page.getByRole("heading", { name: "Учебная нагрузка" }) }).locator("tbody tr");
  await rows.first().waitFor();
  assert.equal(await rows.count(), load.length, "one row per load row of the teacher");
  const russian = rows.filter({ hasText: "Русский язык" }).filter({ hasText: "ИС-22" });
  assert.equal(await russian.count(), 1);
  assert.deepEqual((await russian.locator("td").allTextContents()).slice(2), ["2", "68", "2 авто"]);

  // Without a token the list is only shown.
  await page.evaluate(() => localStorage.clear());
  await page.reload({ waitUntil: "networkidle" });
  assert.deepEqual(await shownRooms(page), ["101"]);
  assert.equal(await page.getByRole("button", { name: "Сохранить список" }).count(), 0, "no save without logging in");
  await page.getByText("Чтобы изменить список аудиторий").waitFor();
}
