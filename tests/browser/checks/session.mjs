// What the checks of the record pages share besides watch.mjs: the API called as a script would
// call it, and watching which writes a page sends.

export { logIn } from "./watch.mjs";

export async function callApi(base, token, method, target, body) {
  const response = await fetch(base + target, {
    method,
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await response.text();
  return { status: response.status, data: text.trim() ? JSON.parse(text) : null };
}

// The POST, PATCH, PUT and DELETE requests the page sends from now on, as "METHOD path".
export function watchWrites(page) {
  const writes = [];
  page.on("request", (request) => {
    if (request.method() !== "GET" && request.method() !== "HEAD") writes.push(`${request.method()} ${new URL(request.url()).pathname}`);
  });
  return writes;
}

// Runs against a server with older data (a person's ./scripts/run) must not meet their own rows.
export const RUN = Date.now().toString(36);

// The college's rules as stored, and a way back to the ones a check found: every rule added since
// `before` (a list of rules) removed, so that the checks after it meet the demo college as it was.
export async function storedRules(base) {
  const response = await fetch(base + "/api/constraints/");
  return JSON.parse(await response.text()) ?? [];
}

export async function removeRulesAddedSince(base, token, before) {
  const kept = new Set(before.map((r) => r.ID));
  for (const rule of await storedRules(base)) {
    if (!kept.has(rule.ID)) await callApi(base, token, "DELETE", `/api/constraints/${rule.ID}`);
  }
}


// Whether the page, at a phone's 390 px, reads without scrolling sideways (tables wider than that
// scroll in their own box): the page's width against the screen's.
export async function pageWidthAt390(page) {
  await page.setViewportSize({ width: 390, height: 844 });
  return page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
}
