// The forms a page holds, for two things: a filled form survives the trip to the login and back
// (kept in this tab's sessionStorage under the page's address), and leaving a page whose form was
// changed from what it was filled with asks first (beforeunload).
//
//   trackForm(name, {snapshot(), isDirty()}) — snapshot() answers a JSON-able state
//   takeDraft(name) → the state kept for this form on this page, once, or null
//   keepDrafts()    — keeps every changed form; the page is being left on purpose, so no warning

const DRAFTS_KEY = "timetable.drafts";
const KEPT_FOR_MS = 12 * 3600 * 1000; // as long as a login holds
const forms = new Map();
let leavingOnPurpose = false;

function here() {
  return `${location.pathname}${location.search}`;
}

function readDrafts() {
  try {
    const drafts = JSON.parse(sessionStorage.getItem(DRAFTS_KEY) || "null");
    const usable = drafts && typeof drafts === "object" && drafts.forms && typeof drafts.forms === "object" &&
      Number.isFinite(drafts.saved) && Date.now() - drafts.saved < KEPT_FOR_MS;
    return usable ? drafts : null;
  } catch {
    return null;
  }
}

function writeDrafts(drafts) {
  try {
    if (drafts && Object.keys(drafts.forms).length) sessionStorage.setItem(DRAFTS_KEY, JSON.stringify(drafts));
    else sessionStorage.removeItem(DRAFTS_KEY);
  } catch {
    /* storage switched off: the form is simply not kept */
  }
}

export function trackForm(name, form) {
  forms.set(name, form);
}

export function anyFormChanged() {
  return [...forms.values()].some((form) => form.isDirty());
}

export function keepDrafts() {
  // Only for the navigation this starts: a link opened in another tab leaves this page as it was.
  leavingOnPurpose = true;
  setTimeout(() => {
    leavingOnPurpose = false;
  }, 2000);
  const kept = {};
  for (const [name, form] of forms) if (form.isDirty()) kept[name] = form.snapshot();
  writeDrafts({ address: here(), saved: Date.now(), forms: kept });
}

export function takeDraft(name) {
  const drafts = readDrafts();
  if (!drafts || drafts.address !== here() || !(name in drafts.forms)) return null;
  const state = drafts.forms[name];
  delete drafts.forms[name];
  writeDrafts(drafts);
  return state;
}

window.addEventListener("beforeunload", (event) => {
  if (leavingOnPurpose || !anyFormChanged()) return;
  event.preventDefault();
  event.returnValue = ""; // what older browsers look at; the text shown is the browser's own
});
