// The API page is for people who script against the server: every /api route that the route table
// registers must appear on it, with its method(s) and an example.
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import path from "node:path";

// The patterns of the route table that lie under /api/ (the page itself aside), wherever in src/
// they are registered or declared.
function apiRoutes(repo) {
  const routes = new Set();
  for (const entry of readdirSync(path.join(repo, "src"), { recursive: true })) {
    if (!String(entry).endsWith(".cpp")) continue;
    const source = readFileSync(path.join(repo, "src", String(entry)), "utf8");
    // Routes registered one by one, and the API's declarations (a resource's prefix, an endpoint's
    // path) in src/api/api_table.cpp, and a route set's prefix (api/route_set.hpp) wherever it is
    // declared; the example in api_table.cpp's comment is not a route.
    const patterns = [
      /router\.handle\("(\/api\/[^"]+)"/g,
      /^const Resource\s+\w+\{\s*"(\/api\/[^"]+)"/gm,
      /^const RouteSet\s+\w+\{\s*"(\/api\/[^"]+)"/gm,
      /^\s*endpoint\(router, context, "(\/api\/[^"]+)"/gm,
    ];
    for (const pattern of patterns)
      for (const match of source.matchAll(pattern)) routes.add(match[1]);
  }
  routes.delete("/api/");
  return [...routes];
}

export async function apiPageDocumentsEveryRoute({ base, repo, page }) {
  await page.goto(base + "/api/", { waitUntil: "networkidle" });
  assert.equal(await page.locator("nav.site-nav").count(), 0, "the API page is rendered without the navigation");
  const sheet = await page.evaluate(() => [...document.styleSheets].some((s) => (s.href || "").endsWith("/static/css/office.css")));
  assert.ok(sheet, "the API page links office.css");

  const documented = new Set(await page.locator("[data-route]").evaluateAll((nodes) => nodes.map((n) => n.dataset.route)));
  const routes = apiRoutes(repo);
  assert.ok(routes.length > 20, `found only ${routes.length} /api routes in the route table under src/`);
  const missing = routes.filter((route) => !documented.has(route));
  assert.deepEqual(missing, [], "routes of the route table that the API page does not document");

  // Each documented route shows at least one runnable example.
  const withoutExample = await page.locator("[data-route]").evaluateAll((nodes) =>
    nodes.filter((n) => !/curl /.test(n.textContent)).map((n) => n.dataset.route));
  assert.deepEqual(withoutExample, [], "routes without a curl example");
}
