// What every page shares: calls to the JSON API that never throw, sending the login's write token,
// and the #message line where pages report what happened.

// The login itself (where the token is kept, for how long) is session.js's.
import { loginLink } from "/static/js/return-address.js";
import { getToken } from "/static/js/session.js";

export { clearToken, getToken, setToken } from "/static/js/session.js";

function parseBody(raw) {
  if (!raw || !raw.trim()) return null;
  try {
    return JSON.parse(raw);
  } catch {
    return undefined; // not JSON: told apart from an empty body
  }
}

function isObject(value) {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

// Resolves to {ok, status, data, text}. The API answers its own failures with status 200 and
// {"Error": "..."}, so `ok` looks at the body as well as the status.
export async function api(method, path, body) {
  const headers = { Accept: "application/json" };
  const init = { method, headers, cache: "no-store" };
  if (body !== undefined) {
    headers["Content-Type"] = "application/json";
    init.body = JSON.stringify(body);
  }
  const token = getToken();
  if (token) headers.Authorization = `Bearer ${token}`;

  let response;
  let raw = "";
  try {
    response = await fetch(path, init);
    raw = await response.text();
  } catch (err) {
    const detail = err && err.message ? err.message : String(err);
    return { ok: false, status: 0, data: null, text: `Сеть недоступна: ${detail}` };
  }

  const status = response.status;
  const parsed = parseBody(raw);
  const data = parsed === undefined ? null : parsed;

  if (isObject(data) && typeof data.Error === "string") {
    return { ok: false, status, data, text: data.Error };
  }
  if (!response.ok) {
    const text = raw.trim() ? `Ошибка сервера ${status}: ${raw.trim().slice(0, 200)}` : `Ошибка сервера ${status}`;
    return { ok: false, status, data, text };
  }
  if (parsed === undefined) {
    return { ok: false, status, data: null, text: `Сервер прислал не JSON: ${raw.trim().slice(0, 200)}` };
  }
  const text = isObject(data) && typeof data.Result === "string" ? data.Result : "";
  return { ok: true, status, data, text };
}

function messageBox() {
  let box = document.getElementById("message");
  if (!box) {
    box = document.createElement("div");
    box.id = "message";
    const main = document.querySelector("main") || document.body;
    const heading = main.querySelector("h1");
    if (heading) heading.after(box);
    else main.prepend(box);
  }
  box.setAttribute("role", "status");
  box.setAttribute("aria-live", "polite");
  return box;
}

// kind: "ok" | "error" | "info"; an empty text clears the line.
export function showMessage(text, kind = "info") {
  const box = messageBox();
  box.replaceChildren();
  box.className = text ? `message message-${kind}` : "";
  box.dataset.kind = text ? kind : "";
  if (text) box.append(document.createTextNode(text));
  return box;
}

// A field the clerk must correct: marked invalid, focused, and the reason shown.
export function showFieldProblem(control, text) {
  control.setAttribute("aria-invalid", "true");
  control.focus();
  showMessage(text, "error");
}

// The form's button stays disabled while its request runs, so a second click sends nothing twice.
export async function whileDisabled(button, request) {
  button.disabled = true;
  const result = await request();
  button.disabled = false;
  return result;
}

export function showUnauthorized() {
  const box = showMessage("Запись отклонена: требуется вход (401).", "error");
  // The login comes back here, and the forms as the clerk left them.
  box.append(" ", loginLink("Войти снова"));
  return box;
}

// Reports a failed call from api() the way every page does.
export function showFailure(result, prefix = "") {
  if (result.status === 401) return showUnauthorized();
  return showMessage(prefix ? `${prefix}: ${result.text}` : result.text, "error");
}

// A list reply as an array ([] for the null some listings answer when nothing matches), or null
// after reporting why there is none.
export async function loadList(path, what = path) {
  const result = await api("GET", path);
  if (result.ok && (Array.isArray(result.data) || result.data === null)) return result.data || [];
  showFailure(result.ok ? { ...result, text: "ответ сервера — не список" } : result, `Не удалось загрузить ${what}`);
  return null;
}

// id → label for showing referenced records by name. A failed load gives an empty map and is
// reported, so the page still shows its own records (with bare ids where names are missing).
export async function loadLookup(path, labelFn) {
  const lookup = new Map();
  for (const record of (await loadList(path)) || []) {
    if (isObject(record) && record.ID !== undefined) lookup.set(record.ID, labelFn(record));
  }
  return lookup;
}
