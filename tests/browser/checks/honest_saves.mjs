// Teachers and rooms are updated by writing only the fields that carry a value, so an emptied
// field or an unticked box is never stored. The pages say so at the field, refuse such an edit
// before sending it, read every saved edit back and name exactly what changed — or that nothing
// did.
import assert from "node:assert/strict";

import { getJson } from "./watch.mjs";
import { RUN, callApi, logIn, watchWrites } from "./session.mjs";

const KEEP_HINT = "Очистить поле или снять флажок при изменении нельзя: пустое значение не записывается.";

// What the clerk tries to empty on each page, in a record made for the check.
const CASES = [
  {
    route: "/teacher/",
    api: "/api/teacher/",
    record: { Surname: `Честнова-${RUN}`, Name: "Нина", Patronymic: "Петровна", IDClassroom: 3 },
    clear: async (form) => form.getByLabel("Отчество").fill(""),
    field: "Отчество",
    change: async (form) => form.getByLabel("Имя", { exact: true }).fill("Нонна"),
    changed: "Изменено: имя.",
  },
  {
    route: "/classroom/",
    api: "/api/classroom/",
    record: { Name: `К-${RUN}`, Placequantity: 24, Iscomputer: true, IDBuilding: 1 },
    clear: async (form) => form.getByLabel("Компьютерный класс").uncheck(),
    field: "Компьютерный класс",
    change: async (form) => form.getByLabel("Мест").fill("30"),
    changed: "Изменено: мест.",
  },
];

async function made(base, token, c) {
  await callApi(base, token, "POST", c.api, c.record);
  const first = Object.keys(c.record)[0];
  const found = (await getJson(base, c.api)).find((r) => r[first] === c.record[first]);
  assert.ok(found, `${c.route}: the record for the check exists`);
  return found;
}

export async function editsSayWhatReallyChanged({ base, token, page }) {
  await logIn(page, base, token);
  for (const c of CASES) {
    const stored = await made(base, token, c);
    await page.goto(base + c.route, { waitUntil: "networkidle" });
    await page.getByRole("searchbox").first().fill(String(Object.values(c.record)[0]));
    const row = page.locator(`#records tbody tr[data-id="${stored.ID}"]`);
    await row.getByRole("button", { name: "Изменить" }).click();
    const form = page.locator("#record-form");

    // The field tells beforehand what an edit cannot do.
    const control = form.getByLabel(c.field, { exact: true });
    const hints = await control.evaluate((el) =>
      (el.getAttribute("aria-describedby") || "").split(" ").map((id) => document.getElementById(id)?.textContent));
    assert.ok(hints.includes(KEEP_HINT), `${c.route}: «${c.field}» is described by the hint, got ${JSON.stringify(hints)}`);
    assert.ok(await form.getByText(KEEP_HINT).first().isVisible(), `${c.route}: the hint is shown while editing`);

    // Emptying it is refused at the field, and nothing is sent.
    const writes = watchWrites(page);
    await c.clear(form);
    await form.getByRole("button", { name: "Сохранить" }).click();
    assert.equal(await control.getAttribute("aria-invalid"), "true", `${c.route}: «${c.field}» is marked`);
    const error = await control.evaluate((el) => document.getElementById(`${el.id}-error`)?.textContent || "");
    assert.match(error, /нельзя/, `${c.route}: the reason is told at the field`);
    assert.match(await control.getAttribute("aria-describedby"), new RegExp(`${await control.getAttribute("id")}-error`));
    assert.equal(await page.locator("#message").getAttribute("data-kind"), "error", `${c.route}: the refusal is the message`);
    assert.doesNotMatch(await page.locator("#message").innerText(), /Изменено|изменен[аоы]?\b|изменён/, `${c.route}: no change is reported`);
    assert.deepEqual(writes, [], `${c.route}: nothing is sent`);
    assert.deepEqual(await getJson(base, `${c.api}${stored.ID}`), stored);

    // Put back and saved unchanged: the page says that nothing changed.
    await page.reload({ waitUntil: "networkidle" });
    await page.getByRole("searchbox").first().fill(String(Object.values(c.record)[0]));
    await row.getByRole("button", { name: "Изменить" }).click();
    await form.getByRole("button", { name: "Сохранить" }).click();
    await page.locator("#message", { hasText: "Ничего не изменено" }).waitFor();

    // A real change is read back and named.
    await row.getByRole("button", { name: "Изменить" }).click();
    await c.change(form);
    await form.getByRole("button", { name: "Сохранить" }).click();
    await page.locator("#message[data-kind=ok]", { hasText: c.changed }).waitFor();
    assert.equal(/[A-Za-z]/.test(await page.locator("#message").innerText()), false, `${c.route}: the message is Russian`);
    await callApi(base, token, "PUT", `/api/archive/${c.route.replaceAll("/", "")}/${stored.ID}`);
  }
}
