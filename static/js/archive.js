// The archive of records put aside from the lists and pickers (/api/archive/). The records stay
// in their tables; the pages hide the ones named here unless the clerk asks to see them.
import { api } from "/static/js/api.js";

const cache = new Map();

// The ids of the kind's archived records as a Set; an archive that cannot be read hides nothing.
export function archivedIds(kind) {
  if (!kind) return Promise.resolve(new Set());
  if (!cache.has(kind)) {
    cache.set(
      kind,
      api("GET", `/api/archive/${kind}/`).then((result) => {
        if (result.ok && Array.isArray(result.data)) return new Set(result.data);
        cache.delete(kind);
        return new Set();
      }),
    );
  }
  return cache.get(kind);
}

// Archives (archive = true) or restores the record; answers api()'s result.
export async function setArchived(kind, id, archive) {
  const result = await api(archive ? "PUT" : "DELETE", `/api/archive/${kind}/${id}`);
  if (result.ok && Array.isArray(result.data)) cache.set(kind, Promise.resolve(new Set(result.data)));
  else cache.delete(kind);
  return result;
}
