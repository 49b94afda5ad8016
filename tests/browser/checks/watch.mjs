// What the checks share: what a person would see as a broken page (console errors, uncaught
// exceptions, failed requests and answers of 400 and above), the server's JSON read outside the
// browser, and the clerk's login.

export function watchPage(page) {
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console error: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`uncaught: ${error.message}`));
  page.on("requestfailed", (request) =>
    problems.push(`request failed: ${request.method()} ${request.url()} (${request.failure()?.errorText})`));
  page.on("response", (response) => {
    if (response.status() >= 400) problems.push(`${response.status()} for ${response.request().method()} ${response.url()}`);
  });
  return problems;
}

// The JSON the server answers for a GET, read outside the browser.
export async function getJson(base, target) {
  const response = await fetch(base + target);
  const text = await response.text();
  return JSON.parse(text);
}

// Logs in through the login page with the write token, as a clerk does.
export async function logIn(page, base, token) {
  await page.goto(base + "/auth/");
  await page.getByLabel("Токен доступа").fill(token);
  await page.getByRole("button", { name: "Войти" }).click();
  await page.waitForURL(base + "/plan/");
}

// id → name of groups, teachers («Фамилия И.О.»), rooms and subjects, as the week's pages name
// them, read from the API outside the browser.
export async function recordNames(base) {
  const byId = (rows, label) => new Map((rows ?? []).map((r) => [r.ID, label(r)]));
  const initials = (t) => [t.Name, t.Patronymic].map((p) => Array.from(String(p ?? "").trim())[0]).filter(Boolean);
  return {
    group: byId(await getJson(base, "/api/group/"), (g) => g.Groupnumber),
    teacher: byId(await getJson(base, "/api/teacher/"), (t) => `${t.Surname} ${initials(t).map((c) => `${c}.`).join("")}`),
    room: byId(await getJson(base, "/api/classroom/"), (c) => c.Name),
    subject: byId(await getJson(base, "/api/subject/"), (s) => s.Shortname || s.Name),
  };
}
