// The login as a clerk meets it: the server checks the token at the login (no wrong token gets in,
// no character the browser cannot send breaks a page), the login holds in every tab until a logout
// in any of them or its time runs out, the forms are offered only to a logged-in clerk, a refused
// save leads through the login back to the same page with the form as it was, and leaving a
// changed form asks first.
import assert from "node:assert/strict";
import path from "node:path";

import { logIn, watchPage } from "./watch.mjs";

const SESSION_KEY = "timetable.session";
const LOGIN_LINE = "Войдите, чтобы добавлять и изменять записи.";
const shownLoginLines = (page) => page.locator(".login-needed:visible", { hasText: LOGIN_LINE });

// Types a token into the login (opened at `from`, or where the page already is) and sends it.
async function submitToken(page, base, token, from = "/auth/") {
  if (from) await page.goto(base + from, { waitUntil: "networkidle" });
  await page.getByLabel("Токен доступа").fill(token);
  await page.getByRole("button", { name: "Войти" }).click();
}

// A session as the login page keeps it, for a token the server may or may not accept.
async function keepSession(page, token, expires = Date.now() + 3600e3) {
  await page.evaluate(([key, value]) => localStorage.setItem(key, value), [SESSION_KEY, JSON.stringify({ token, expires })]);
}

const storedToken = (page) =>
  page.evaluate((key) => {
    try {
      return JSON.parse(localStorage.getItem(key))?.token ?? "";
    } catch {
      return "";
    }
  }, SESSION_KEY);

// Words of three or more Latin letters: what an English browser error would bring onto the page.
const latinWords = (text) => text.match(/[A-Za-z]{3,}/g) || [];

// Each token the clerk might type, and what the login must say; none of them may get in.
const REFUSED_TOKENS = [
  ["a token that is not listed", "wrong-token", "Токен не подходит"],
  ["the token typed in the Russian layout", "еуые-цкшеу-ещлут", "русская буква «е»"],
  ["a Russian letter inside", "test-write-tokeн", "русская буква «н»"],
  ["a Latin-1 letter, which fetch would send but never match", "café-token", "недопустимый знак «é»"],
  ["a sign outside Latin-1", "token№1", "недопустимый знак «№»"],
  ["a tab inside", "test\twrite", "невидимый знак"],
  ["only blanks", "   ", "Введите токен доступа"],
  ["nothing typed (the browser's own bubble would speak its own language)", "", "Введите токен доступа"],
];

export async function loginChecksTheToken({ base, token, page }) {
  const problems = watchPage(page);
  for (const [what, typed, said] of REFUSED_TOKENS) {
    await submitToken(page, base, typed);
    const message = page.locator("#message");
    await message.getByText(said).waitFor().catch(() => {});
    const text = (await message.textContent()) ?? "";
    assert.ok(text.includes(said), `${what}: the login says «${said}», not «${text}»`);
    assert.deepEqual(latinWords(text), [], `${what}: the message is Russian only`);
    assert.equal(new URL(page.url()).pathname, "/auth/", `${what}: the clerk stays at the login`);
    assert.equal(await storedToken(page), "", `${what}: nothing is kept`);
    assert.equal(await page.getByLabel("Токен доступа").getAttribute("aria-invalid"), "true", `${what}: the field is marked`);
  }
  // The server refused the ASCII ones (401, which Chromium logs); the rest never left the page.
  const refusedCheck = (p) => (p.startsWith("401 for POST") && p.endsWith("/api/session/check")) || /status of 401/.test(p);
  assert.deepEqual(problems.filter((p) => !refusedCheck(p)), [], "nothing else went wrong");

  // A token kept by an earlier version, or damaged, never reaches fetch(): the page works read-only.
  for (const bad of ["токен", "a\nb", "é"]) {
    await page.goto(base + "/teacher/");
    await keepSession(page, bad);
    const before = problems.length;
    await page.reload({ waitUntil: "networkidle" });
    await shownLoginLines(page).waitFor();
    assert.deepEqual(problems.slice(before), [], `a kept token ${JSON.stringify(bad)} breaks nothing`);
    assert.deepEqual(latinWords((await page.locator("#message").textContent()) ?? ""), []);
    assert.equal(await storedToken(page), "", "the unsendable token is dropped");
  }

  await logIn(page, base, token);
  assert.equal(await storedToken(page), token);
  await page.goto(base + "/auth/");
  await page.getByText("Вход выполнен до").waitFor();
  await page.getByText("12 часов").waitFor();
}

// Where the login sends the clerk afterwards: the page they came from, never another site.
const RETURNS = [
  ["/groupcard/?id=2#group-load-title", "/groupcard/?id=2#group-load-title"],
  ["/plan/?plan=2#subjectofplan-heading", "/plan/?plan=2#subjectofplan-heading"],
  ["https://example.org/", "/plan/"],
  ["//example.org/plan/", "/plan/"],
  ["/\\example.org/", "/plan/"],
  ["javascript:alert(1)", "/plan/"],
  ["/auth/?next=%2Fteacher%2F", "/plan/"],
  ["", "/plan/"],
];

export async function loginReturnsWhereTheClerkCameFrom({ base, token, page }) {
  for (const [next, landing] of RETURNS) {
    await page.evaluate(() => localStorage.clear()).catch(() => {});
    await submitToken(page, base, token, next ? `/auth/?next=${encodeURIComponent(next)}` : "/auth/");
    await page.waitForURL((url) => url.pathname !== "/auth/");
    const url = new URL(page.url());
    assert.equal(url.origin, base, `next=${next}: stays on this site`);
    assert.equal(url.pathname + url.search + url.hash, landing, `next=${next}`);
  }
  // «Только просмотр» leads to the timetable, or back where the reader was sent from.
  await page.evaluate(() => localStorage.clear()).catch(() => {});
  for (const [address, landing] of [["/auth/", "/schedule/"], ["/", "/schedule/"], ["/auth/?next=%2Fteacher%2F", "/teacher/"]]) {
    await page.goto(base + address);
    await page.getByRole("link", { name: "Только просмотр" }).click();
    await page.waitForURL((url) => url.pathname !== "/auth/" && url.pathname !== "/");
    assert.equal(new URL(page.url()).pathname, landing, `«Только просмотр» from ${address}`);
  }
}

export async function loginHoldsAcrossTabsUntilLogout({ base, token, context, page, artifacts }) {
  await logIn(page, base, token);
  await page.locator("#record-form").waitFor();

  const other = await context.newPage();
  try {
    await other.goto(base + "/teacher/", { waitUntil: "networkidle" });
    assert.equal(await other.locator("#record-form").isVisible(), true, "a second tab is logged in too");
    assert.equal(await other.getByRole("button", { name: "Выйти" }).count(), 1);

    await other.getByRole("button", { name: "Выйти" }).click();
    await other.waitForURL(base + "/auth/");
    await other.locator("#message").getByText("Вы вышли").waitFor();
    assert.equal(await other.locator("#logged-in").isHidden(), true);

    // The first tab hears of it without a reload.
    await shownLoginLines(page).first().waitFor();
    assert.equal(await page.locator("#record-form").isHidden(), true, "the other tab's forms are gone");
    await page.locator("#message").getByText("Вы вышли (в другой вкладке)").waitFor();
    assert.equal(await page.locator("#nav-auth").getByRole("link", { name: "Войти" }).count(), 1);

    // Logging in again in one tab opens the other's forms as well.
    await logIn(other, base, token);
    await page.locator("#record-form").waitFor();
  } finally {
    await other.close();
  }

  // The login ends by itself: a session past its time is dropped at the next page.
  await keepSession(page, token, Date.now() - 1000);
  await page.reload({ waitUntil: "networkidle" });
  await shownLoginLines(page).first().waitFor();
  assert.equal(await storedToken(page), "", "the expired login is dropped");

  for (const [width, height] of [[1366, 768], [390, 844]]) {
    await page.setViewportSize({ width, height });
    await page.goto(base + "/auth/", { waitUntil: "networkidle" });
    await page.screenshot({ path: path.join(artifacts, `login-${width}.png`), fullPage: true });
    await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
    await page.screenshot({ path: path.join(artifacts, `teacher-logged-out-${width}.png`), fullPage: true });
    await keepSession(page, token);
    await page.reload({ waitUntil: "networkidle" });
    await page.locator("#record-form").waitFor();
    await page.screenshot({ path: path.join(artifacts, `teacher-logged-in-${width}.png`), fullPage: true });
    await page.evaluate(() => localStorage.clear());
  }
  await page.setViewportSize({ width: 1280, height: 900 });
}

// Every page with record forms, and the forms on it.
const FORM_PAGES = [
  ["/plan/", ["#record-form", "#record-form-subjectofplan"]],
  ["/specialty/", ["#record-form"]],
  ["/bellschedule/", ["#record-form"]],
  ["/subject/", ["#record-form", "#record-form-subjecttype", "#record-form-attestation"]],
  ["/group/", ["#record-form"]],
  ["/teacher/", ["#record-form"]],
  ["/classroom/", ["#record-form"]],
  ["/cycle/", ["#record-form", "#record-form-module"]],
  ["/groupcard/?id=1", ["#record-form"]],
  ["/teachercard/?id=1", ["#record-form"]],
];

export async function formsAreOfferedOnlyWhenLoggedIn({ base, token, page }) {
  for (const loggedIn of [false, true]) {
    if (loggedIn) {
      await logIn(page, base, token);
    }
    for (const [route, forms] of FORM_PAGES) {
      const where = `${route} ${loggedIn ? "logged in" : "logged out"}`;
      await page.goto(base + route, { waitUntil: "networkidle" });
      await page.locator("#records, #card").first().waitFor({ state: "attached" });
      for (const form of forms) {
        assert.equal(await page.locator(form).isVisible(), loggedIn, `${where}: ${form}`);
      }
      const lines = shownLoginLines(page);
      assert.equal(await lines.count(), loggedIn ? 0 : forms.length, `${where}: the line stands where each form would`);
      if (!loggedIn) {
        const href = await lines.first().getByRole("link", { name: "Войдите" }).getAttribute("href");
        assert.equal(href, `/auth/?next=${encodeURIComponent(route)}`, `${where}: the line leads to the login and back`);
        assert.equal(await page.locator("#records").getByRole("button", { name: "Изменить" }).count(), 0, `${where}: no «Изменить»`);
        const skip = page.locator(".skip-to-form");
        if (await skip.count()) {
          await skip.focus();
          await page.keyboard.press("Enter");
          assert.equal(await page.evaluate(() => document.activeElement.textContent), "Войдите", `${where}: «К форме записи» leads to the login line`);
        }
      } else if (!route.includes("card")) {
        assert.ok(await page.locator("#records").getByRole("button", { name: "Изменить" }).count() > 0, `${where}: «Изменить» in the rows`);
      }
    }
  }
}

// A clerk whose token was withdrawn meanwhile changes a record, the save is refused, they log in
// again and find the page and the form as they left it.
const DRAFT_CASES = [
  {
    route: "/teacher/",
    open: (page) => page.locator("#records tr[data-id='2']").getByRole("button", { name: "Изменить" }).click(),
    fields: [["Имя", "Дмитрий-черновик"], ["Отчество", "Олегович-черновик"]],
    title: "Изменение записи № 2",
  },
  {
    route: "/groupcard/?id=1",
    open: async () => {},
    fields: [["Количество студентов", "19"]],
  },
];

export async function refusedSaveReturnsWithTheForm({ base, token, page }) {
  for (const { route, open, fields, title } of DRAFT_CASES) {
    await page.goto(base + route);
    await keepSession(page, "withdrawn-token");
    await page.reload({ waitUntil: "networkidle" });
    await open(page);
    for (const [label, value] of fields) await page.locator("#record-form").getByLabel(label, { exact: true }).fill(value);
    await page.locator("#record-form").getByRole("button", { name: "Сохранить" }).click();
    const again = page.locator("#message").getByRole("link", { name: "Войти снова" });
    await again.waitFor();

    await again.click();
    await page.waitForURL((url) => url.pathname === "/auth/");
    assert.equal(new URL(page.url()).searchParams.get("next"), route, `${route}: the login knows where to return`);
    await submitToken(page, base, token, null);
    await page.waitForURL(base + route);
    await page.locator("#message").getByText("Форма восстановлена").waitFor();
    if (title) assert.equal(await page.locator("#record-form-title").textContent(), title, `${route}: the same record`);
    for (const [label, value] of fields) {
      assert.equal(await page.locator("#record-form").getByLabel(label, { exact: true }).inputValue(), value, `${route}: ${label}`);
    }
    // Kept once: a reload shows the record as stored.
    page.once("dialog", (dialog) => dialog.accept());
    await page.reload({ waitUntil: "networkidle" });
    assert.equal(await page.getByText("Форма восстановлена").count(), 0, `${route}: the draft is used once`);
    await page.evaluate(() => localStorage.clear());
  }
}

// What the clerk did before leaving, and whether leaving must ask.
const LEAVINGS = [
  ["nothing", async () => {}, false],
  ["typed into the form", async (page) => page.getByLabel("Фамилия").fill("Несохранённова"), true],
  ["chose a record to edit and changed it", async (page) => {
    await page.locator("#records tr[data-id='3']").getByRole("button", { name: "Изменить" }).click();
    await page.getByLabel("Отчество").fill("Викторовна-2");
  }, true],
  ["chose a record to edit and left it as it was", async (page) => {
    await page.locator("#records tr[data-id='3']").getByRole("button", { name: "Изменить" }).click();
  }, false],
  ["typed, then started a new record", async (page) => {
    await page.getByLabel("Фамилия").fill("Несохранённова");
    await page.getByRole("button", { name: "Новая запись" }).click();
  }, false],
  ["filled a new record and saved it", async (page) => {
    await page.getByLabel("Фамилия").fill(`Сохранённова-${Date.now().toString(36)}`);
    await page.getByLabel("Имя", { exact: true }).fill("Вера");
    await page.getByLabel("Отчество").fill("Петровна");
    await page.getByLabel("Аудитория").selectOption({ label: "101" });
    await page.getByRole("button", { name: "Сохранить" }).click();
    await page.locator("#message").getByText("Преподаватель добавлен").waitFor();
  }, false],
];

export async function leavingAChangedFormAsksFirst({ base, token, page }) {
  await logIn(page, base, token);
  for (const [what, act, asks] of LEAVINGS) {
    await page.goto(base + "/teacher/", { waitUntil: "networkidle" });
    await page.locator("#records tr[data-id='3']").waitFor();
    await act(page);
    const asked = [];
    const onDialog = (dialog) => {
      asked.push(dialog.type());
      dialog.accept();
    };
    page.on("dialog", onDialog);
    await page.locator(".site-nav").getByRole("link", { name: "Группы", exact: true }).click();
    await page.waitForURL(base + "/group/");
    page.off("dialog", onDialog);
    assert.deepEqual(asked, asks ? ["beforeunload"] : [], `${what}: ${asks ? "asks" : "does not ask"} before leaving`);
  }
}
