// Marks the current section and offers "Войти" or "Выйти" by whether a write token is kept.
import { clearToken, getToken } from "/static/js/api.js";

for (const link of document.querySelectorAll(".site-nav ul a")) {
  if (link.getAttribute("href") === location.pathname) link.setAttribute("aria-current", "page");
}

const slot = document.getElementById("nav-auth");
if (slot && getToken()) {
  const button = document.createElement("button");
  button.type = "button";
  button.className = "nav-button";
  button.textContent = "Выйти";
  button.addEventListener("click", () => {
    clearToken();
    location.assign("/auth/");
  });
  slot.replaceChildren(button);
}
