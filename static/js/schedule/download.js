// Files the server builds (workbooks) fetched and handed to the browser as a download, with the
// server's refusal told in Russian instead of a page of JSON.

// The {"Error"} text of a failed answer, else its status.
async function errorText(response) {
  const raw = await response.text().catch(() => "");
  try {
    const body = JSON.parse(raw);
    if (body && typeof body.Error === "string") return body.Error;
  } catch {
    /* not an ErrorReply: fall back to the status */
  }
  return `ошибка сервера ${response.status}`;
}

function saveBlob(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // The download has taken the data by the next turn of the event loop.
  setTimeout(() => URL.revokeObjectURL(url), 0);
}

// Resolves to {ok: true} once the file is handed over, or {ok: false, text} with the reason.
export async function download(path, name, init = {}) {
  let response;
  try {
    response = await fetch(path, { cache: "no-store", ...init });
  } catch (err) {
    return { ok: false, text: `Сеть недоступна: ${err?.message ?? err}` };
  }
  if (!response.ok) return { ok: false, text: await errorText(response) };
  saveBlob(await response.blob(), name);
  return { ok: true };
}
