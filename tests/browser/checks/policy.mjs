// The pages send a Content Security Policy that allows this origin alone, and forbid framing and
// sniffing. The policy must never block what the pages do: every page of every check reports each
// violation (run.mjs fails the check in which one happens), and one check makes sure a violation
// is indeed seen.
import assert from "node:assert/strict";

import { PAGES } from "./pages.mjs";

export const POLICY =
  "default-src 'self'; frame-ancestors 'none'; base-uri 'self'; form-action 'self'; object-src 'none'";

// Runs in every document before the page's own scripts, so nothing is missed.
function reportViolations() {
  document.addEventListener(
    "securitypolicyviolation",
    (event) =>
      console.error(
        `CSP violation: ${event.effectiveDirective} blocked ${event.blockedURI || "inline code"}` +
          ` (${event.sourceFile || "page"}:${event.lineNumber})`,
      ),
    true,
  );
}

export async function reportPolicyViolations(context) {
  await context.addInitScript(reportViolations);
}

// The violations one page reports, and Chromium's own console messages about the policy.
export function watchPolicy(page) {
  const violations = [];
  page.on("console", (message) => {
    const text = message.text();
    if (text.startsWith("CSP violation:") || /Content Security Policy/i.test(text)) violations.push(`${page.url()}: ${text}`);
  });
  return violations;
}

export async function pagesSendTheProtectiveHeaders({ base, page, violations }) {
  const wrong = [];
  for (const [route] of PAGES) {
    const response = await page.goto(base + route, { waitUntil: "networkidle" });
    const headers = response.headers();
    const expected = {
      "x-content-type-options": "nosniff",
      "x-frame-options": "DENY",
      "content-security-policy": POLICY,
    };
    for (const [name, value] of Object.entries(expected))
      if (headers[name] !== value) wrong.push(`${route}: ${name} is ${JSON.stringify(headers[name])}`);
  }
  assert.deepEqual(wrong, [], "pages without the protective headers");

  // Inline code is what the policy exists to stop: it must be refused, and the refusal seen.
  assert.deepEqual(violations, [], "violations before the deliberate one");
  const reported = page.waitForEvent("console", { predicate: (m) => m.text().startsWith("CSP violation:") });
  const ran = await page.evaluate(() => {
    const script = document.createElement("script");
    script.textContent = "window.inlineCodeRan = true";
    document.body.append(script);
    return window.inlineCodeRan === true;
  });
  assert.equal(ran, false, "an inline script ran despite the policy");
  await reported;
  assert.ok(violations.some((v) => v.includes("script-src")), `the blocked inline script was not reported: ${violations}`);
  violations.length = 0;
}
