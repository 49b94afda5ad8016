// Marks the current section, offers "Войти" (back to this page afterwards) or "Выйти" by whether
// a write token is kept, follows a login or logout made in another tab, and on a narrow screen
// folds the sections behind a «Меню» button (without scripts they stay open).
import { clearToken, getToken, showMessage } from "/static/js/api.js";
import { loginLink } from "/static/js/return-address.js";
import { onSessionChange } from "/static/js/session.js";

for (const link of document.querySelectorAll(".site-nav ul a")) {
  if (link.getAttribute("href") === location.pathname) link.setAttribute("aria-current", "page");
}

const slot = document.getElementById("nav-auth");

function showAuth() {
  if (!slot) return;
  if (getToken()) {
    const button = document.createElement("button");
    button.type = "button";
    button.className = "nav-button";
    button.textContent = "Выйти";
    button.addEventListener("click", () => {
      clearToken();
      location.assign("/auth/?out=1");
    });
    slot.replaceChildren(button);
  } else {
    slot.replaceChildren(loginLink("Войти"));
  }
}

onSessionChange((loggedIn) => {
  showAuth();
  if (loggedIn) showMessage("Вход выполнен в другой вкладке: записи можно добавлять и изменять.", "info");
  else showMessage("Вы вышли (в другой вкладке): записи только для просмотра.", "info");
});

showAuth();

// Below 700 px the sections take a third of a phone's screen: they open on demand.
const toggle = document.getElementById("nav-toggle");
const nav = toggle && toggle.closest(".site-nav");
if (toggle && nav) {
  const narrow = window.matchMedia("(max-width: 699px)");
  const setOpen = (open) => {
    toggle.setAttribute("aria-expanded", open ? "true" : "false");
    nav.classList.toggle("is-open", open);
  };
  const follow = () => {
    toggle.hidden = !narrow.matches;
    setOpen(!narrow.matches);
  };
  nav.classList.add("is-foldable");
  toggle.addEventListener("click", () => setOpen(toggle.getAttribute("aria-expanded") !== "true"));
  nav.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && narrow.matches && nav.classList.contains("is-open")) {
      setOpen(false);
      toggle.focus();
    }
  });
  narrow.addEventListener("change", follow);
  follow();
}
