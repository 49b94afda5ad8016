// The token is only kept here; the server checks it on the first write.
import { clearToken, getToken, setToken, showMessage } from "/static/js/api.js";

const form = document.getElementById("login-form");
const input = document.getElementById("token");
const loggedIn = document.getElementById("logged-in");

function showState() {
  loggedIn.hidden = !getToken();
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  const token = input.value.trim();
  if (!token) {
    showMessage("Введите токен доступа.", "error");
    input.focus();
    return;
  }
  setToken(token);
  location.assign("/plan/");
});

document.getElementById("logout").addEventListener("click", () => {
  clearToken();
  showState();
  showMessage("Вы вышли: записи снова только для просмотра.", "info");
  input.focus();
});

showState();
input.focus();
