// Everything a clerk reads is Russian and names each thing by the glossary's one word: no page
// says «урок» for a pair or «кабинет» for a room, none speaks of files, servers or restarts, a
// specialty's study period reads as words, modules and cycles sit under a heading that fits
// both, and a save is reported in Russian.
import assert from "node:assert/strict";
import path from "node:path";
import { pathToFileURL } from "node:url";

import { PAGES } from "./pages.mjs";
import { RUN, logIn } from "./session.mjs";

// Words of the machinery, not of the office.
const MACHINERY = /(^|[^а-яё])(файл|сервер|перезапуск|input\/|\.json)/i;

function wordPattern(word) {
  return new RegExp(`(^|[^а-яё])${word.toLocaleLowerCase("ru")}`, "i");
}

// The text of the page a clerk can come to read: hidden hints included, the API reference (for
// scripts, not clerks) and code aside.
async function readableText(page) {
  return page.evaluate(() => {
    const clone = document.body.cloneNode(true);
    for (const node of clone.querySelectorAll("script, noscript, style")) node.remove();
    return clone.textContent.replace(/\s+/g, " ");
  });
}

export async function pagesSpeakTheGlossary({ base, token, repo, page }) {
  const { avoided } = await import(pathToFileURL(path.join(repo, "static/js/glossary.js")).href);
  await logIn(page, base, token);
  const found = [];
  for (const [route] of PAGES) {
    if (route === "/api/") continue;
    await page.goto(base + route, { waitUntil: "networkidle" });
    const text = await readableText(page);
    for (const [word, instead] of avoided) {
      if (wordPattern(word).test(text)) found.push(`${route}: «${word}» (say «${instead}»)`);
    }
    const machinery = MACHINERY.exec(text);
    if (machinery) found.push(`${route}: «${text.slice(Math.max(0, machinery.index - 40), machinery.index + 40)}»`);
  }
  assert.deepEqual(found, [], "words outside the glossary");

  await page.goto(base + "/schedule/", { waitUntil: "networkidle" });
  await page.getByLabel("Пример недели").check();
  assert.ok(await page.locator("#files-hint").isVisible());

  await page.goto(base + "/specialty/", { waitUntil: "networkidle" });
  const it = page.locator("#records tbody tr", { hasText: "09.02.07" });
  await it.getByText("3 года 10 месяцев").waitFor();

  await page.goto(base + "/cycle/", { waitUntil: "networkidle" });
  await page.getByRole("heading", { name: "Модули циклов" }).waitFor();
  const general = page.locator("#records-module tbody tr", { hasText: "Общеобразовательная подготовка" });
  await general.waitFor();

  // The success texts are the glossary's, never the API's English.
  await page.goto(base + "/subject/", { waitUntil: "networkidle" });
  const form = page.locator("#record-form-subjecttype");
  await form.getByLabel("Название").fill(`Тип-${RUN}`);
  await form.getByRole("button", { name: "Сохранить" }).click();
  await page.locator("#message[data-kind=ok]").waitFor();
  assert.equal(await page.locator("#message").innerText(), "Тип дисциплины добавлен.");
}
