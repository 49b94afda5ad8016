// A record entered by mistake goes to the archive from its page: gone from the list and from the
// pickers of other pages, shown again with «Показать архив», and restored from there. The API's
// own lists stay as they were.
import assert from "node:assert/strict";

import { getJson } from "./watch.mjs";
import { RUN, callApi, logIn } from "./session.mjs";

export async function recordsAreArchivedAndRestored({ base, token, page }) {
  const surname = `Ошибочная-${RUN}`;
  await callApi(base, token, "POST", "/api/teacher/", { Surname: surname, Name: "Ада" });
  const teacher = (await getJson(base, "/api/teacher/")).find((t) => t.Surname === surname);
  const before = await getJson(base, "/api/teacher/");

  // Without logging in there is nothing to archive with.
  await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
  await page.locator(".list-count").first().filter({ hasText: /\d/ }).waitFor();
  assert.equal(await page.getByRole("button", { name: "В архив" }).count(), 0);

  await logIn(page, base, token);
  await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
  const row = page.locator(`#records tbody tr[data-id="${teacher.ID}"]`);
  await page.getByRole("searchbox").first().fill(surname);
  await row.getByRole("button", { name: "В архив" }).click();
  await page.locator("#message[data-kind=ok]", { hasText: "Преподаватель перенесён в архив" }).waitFor();
  await row.waitFor({ state: "detached" });
  assert.ok((await getJson(base, "/api/archive/teacher/")).includes(teacher.ID), "the archive holds the teacher");
  assert.deepEqual(await getJson(base, "/api/teacher/"), before, "the API's list is as it was");

  // Not offered as a curator any more; still there, marked, with «Показать архив».
  await page.goto(base + "/group/", { waitUntil: "networkidle" });
  const curator = page.locator("#record-form").getByLabel("Куратор");
  await curator.locator("option").nth(1).waitFor({ state: "attached" });
  assert.equal(await curator.locator(`option[value="${teacher.ID}"]`).count(), 0, "the picker leaves the archived teacher out");

  await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
  await page.getByRole("searchbox").first().fill(surname);
  await page.getByLabel("Показать архив").check();
  await row.getByText("В архиве").waitFor();
  await row.getByRole("button", { name: "Вернуть" }).click();
  await page.locator("#message[data-kind=ok]", { hasText: "Преподаватель возвращён из архива" }).waitFor();
  await page.getByLabel("Показать архив").uncheck();
  await row.getByRole("button", { name: "В архив" }).waitFor();
  assert.equal((await getJson(base, "/api/archive/teacher/")).includes(teacher.ID), false);

  await page.goto(base + "/group/", { waitUntil: "networkidle" });
  await curator.locator(`option[value="${teacher.ID}"]`).waitFor({ state: "attached" });
}
