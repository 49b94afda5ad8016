// The login of this browser: the write token kept in localStorage, so that every tab of the
// office's pages shares it, for a fixed 12 hours from logging in (a working day and some; a
// forgotten login on a shared computer does not stay open for good). Logging out in one tab logs
// out the others: they hear it through the storage event.

const SESSION_KEY = "timetable.session";
export const LOGIN_HOURS = 12;

// A header value must be ISO-8859-1, or fetch() throws before sending anything; and a letter the
// browser would send as one Latin-1 byte could never match a token stored as UTF-8. So a token is
// visible ASCII (spaces inside allowed); anything else is refused here with the reason.
export function tokenProblem(token) {
  if (!token) return "Введите токен доступа.";
  for (const char of token) {
    const code = char.codePointAt(0);
    if (code >= 0x20 && code <= 0x7e) continue;
    if (/[\u0400-\u04ff]/.test(char)) {
      return `В токене русская буква «${char}»: токен пишется латиницей. Переключите раскладку клавиатуры на английскую и введите его снова.`;
    }
    if (/\s/.test(char) || code < 0x20 || code === 0x7f) {
      return "В токене есть перевод строки, табуляция или другой невидимый знак: введите токен одной строкой.";
    }
    return `В токене недопустимый знак «${char}»: токен состоит только из латинских букв, цифр и знаков клавиатуры.`;
  }
  return "";
}

function storage() {
  try {
    return window.localStorage;
  } catch {
    // Storage can be switched off by the browser; the pages then work read-only.
    return null;
  }
}

function readSession() {
  const store = storage();
  if (!store) return null;
  let session = null;
  try {
    session = JSON.parse(store.getItem(SESSION_KEY) || "null");
  } catch {
    session = null;
  }
  const usable =
    session && typeof session.token === "string" && !tokenProblem(session.token) &&
    Number.isFinite(session.expires) && session.expires > Date.now();
  if (usable) return session;
  // An expired, damaged or unsendable entry is dropped, so no page ever sends it.
  if (store.getItem(SESSION_KEY) !== null) clearToken();
  return null;
}

export function getToken() {
  const session = readSession();
  return session ? session.token : "";
}

// When the login ends (ms since the epoch), 0 when logged out.
export function loginExpires() {
  const session = readSession();
  return session ? session.expires : 0;
}

// False when the token cannot be sent at all (see tokenProblem) or storage is off.
export function setToken(token) {
  const store = storage();
  if (!store || tokenProblem(token)) return false;
  try {
    store.setItem(SESSION_KEY, JSON.stringify({ token, expires: Date.now() + LOGIN_HOURS * 3600 * 1000 }));
    return true;
  } catch {
    return false;
  }
}

export function clearToken() {
  try {
    storage()?.removeItem(SESSION_KEY);
  } catch {
    /* see storage() */
  }
}

// Calls back with whether a token is kept now, whenever another tab logs in or out.
export function onSessionChange(callback) {
  window.addEventListener("storage", (event) => {
    if (event.key === SESSION_KEY || event.key === null) callback(Boolean(getToken()));
  });
}
