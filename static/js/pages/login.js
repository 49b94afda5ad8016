// The login: the token is checked by the server (/api/session/check, the write gate's own
// comparison) before it is kept, so a wrong one is refused here and not at the first save; and
// the clerk goes back to the page that sent them here (?next=, a path of this site only).
import { showMessage } from "/static/js/api.js";
import { safeReturn } from "/static/js/return-address.js";
import { clearToken, getToken, loginExpires, onSessionChange, setToken, tokenProblem } from "/static/js/session.js";

const form = document.getElementById("login-form");
const input = document.getElementById("token");
const submit = form.querySelector('button[type="submit"]');
const loggedIn = document.getElementById("logged-in");
const until = document.getElementById("login-until");
const params = new URLSearchParams(location.search);
const next = safeReturn(params.get("next"));
// Browsing without a login goes where the clerk was sent from, else to the week's timetable,
// which is what a reader comes for.
document.getElementById("browse-only").href = params.has("next") ? next : "/schedule/";

function showState() {
  const expires = loginExpires();
  loggedIn.hidden = !expires;
  if (expires) until.textContent = new Date(expires).toLocaleString("ru-RU", { dateStyle: "short", timeStyle: "short" });
}

function refuse(text) {
  input.setAttribute("aria-invalid", "true");
  showMessage(text, "error");
  input.focus();
}

// Answers "valid", "off", or a Russian reason for refusing; never throws.
async function check(token) {
  let response;
  try {
    response = await fetch("/api/session/check", {
      method: "POST",
      headers: { Accept: "application/json", Authorization: `Bearer ${token}` },
      cache: "no-store",
    });
  } catch {
    return { refused: "Не удалось проверить токен: сервер недоступен. Попробуйте ещё раз." };
  }
  let data = null;
  try {
    data = await response.json();
  } catch {
    /* not JSON: the status decides */
  }
  if (response.ok && data && (data.Result === "valid" || data.Result === "off")) return { result: data.Result };
  if (response.status === 401) return { refused: "Токен не подходит: проверьте его и введите снова." };
  return { refused: `Не удалось проверить токен: ошибка сервера ${response.status}.` };
}

form.addEventListener("submit", async (event) => {
  event.preventDefault();
  const token = input.value.trim();
  // Checked before any request: a header outside ISO-8859-1 would make fetch() throw in English.
  const problem = tokenProblem(token);
  if (problem) return refuse(problem);
  submit.disabled = true;
  showMessage("Проверка токена…", "info");
  const { refused } = await check(token);
  submit.disabled = false;
  if (refused) return refuse(refused);
  if (!setToken(token)) return refuse("Браузер не даёт сохранить вход: разрешите сайту хранить данные и попробуйте снова.");
  input.removeAttribute("aria-invalid");
  // With the gate off ("off") any token writes; it is kept all the same, so the forms are offered.
  location.assign(next);
});

input.addEventListener("input", () => input.removeAttribute("aria-invalid"));

document.getElementById("logout").addEventListener("click", () => {
  clearToken();
  showState();
  showMessage("Вы вышли: записи снова только для просмотра.", "info");
  input.focus();
});

onSessionChange(showState);

// The navigation's «Выйти» lands here with ?out=1; the flag is dropped so a reload says nothing.
if (params.has("out")) {
  showMessage("Вы вышли: записи снова только для просмотра.", "info");
  params.delete("out");
  history.replaceState(null, "", `${location.pathname}${params.size ? `?${params}` : ""}`);
}
showState();
input.focus();
