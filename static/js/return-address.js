// Where the login sends the clerk back: the page they came from, carried as ?next= in the link to
// /auth/. Only a path of this site is followed; anything else (another host, "//host", "/\host",
// a scheme, control characters) falls back to the plans page, so the login can never be used to
// send someone elsewhere.

import { keepDrafts } from "/static/js/drafts.js";

export const DEFAULT_RETURN = "/plan/";

// The login page's address that returns here (path, query and #part of the current page).
export function loginAddress(from = location) {
  const here = `${from.pathname}${from.search}${from.hash}`;
  if (from.pathname === "/" || from.pathname.startsWith("/auth/")) return "/auth/";
  return `/auth/?next=${encodeURIComponent(here)}`;
}

// `next` as a same-origin path to go to, or DEFAULT_RETURN.
export function safeReturn(next) {
  if (typeof next !== "string" || !next.startsWith("/") || next.startsWith("//")) return DEFAULT_RETURN;
  if (/[\\\u0000-\u001f\u007f]/.test(next)) return DEFAULT_RETURN;
  let url;
  try {
    url = new URL(next, location.origin);
  } catch {
    return DEFAULT_RETURN;
  }
  if (url.origin !== location.origin) return DEFAULT_RETURN;
  // Back to the login itself would be a loop.
  if (url.pathname === "/" || url.pathname.startsWith("/auth/")) return DEFAULT_RETURN;
  return `${url.pathname}${url.search}${url.hash}`;
}

// A link to the login that comes back to this page as it is at the click (a card changes its ?id=
// as records are chosen), with its changed forms kept for the return.
export function loginLink(text) {
  const link = document.createElement("a");
  link.textContent = text;
  link.href = loginAddress();
  link.addEventListener("click", () => {
    link.href = loginAddress();
    keepDrafts();
  });
  return link;
}
