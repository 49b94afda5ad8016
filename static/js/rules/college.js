// The college's term and day settings (GET /api/college/) as the pages need them: which days and
// pairs a week has, and which pairs each day opens.
import { api, showFailure } from "/static/js/api.js";

export const COLLEGE_PATH = "/api/college/";

// The week the office has always kept, for a page whose read of the settings failed: six days of
// eleven pairs, all shown.
const FALLBACK = { Weekdays: 6, Slotsperday: 11, Openslots: [] };

let reading = null;

// The stored settings (or the defaults the server answers with none stored); read once per page.
export function loadCollege({ again = false } = {}) {
  if (again || !reading) {
    reading = api("GET", COLLEGE_PATH).then((result) => {
      if (result.ok && result.data && typeof result.data === "object") return result.data;
      showFailure(result, "Не удалось загрузить настройки колледжа");
      return FALLBACK;
    });
  }
  return reading;
}

// Days 1 … Weekdays, slots 0 … Slotsperday − 1, as a saved week numbers them.
export function weekDays(college) {
  return Array.from({ length: college.Weekdays === 5 ? 5 : 6 }, (_, i) => i + 1);
}

export function daySlots(college) {
  const count = Number.isInteger(college.Slotsperday) && college.Slotsperday >= 1 ? Math.min(college.Slotsperday, 11) : 11;
  return Array.from({ length: count }, (_, i) => i);
}

// Whether the college's day rules let a lesson take `slot` on `day` (every slot when not known).
export function isOpen(college, day, slot) {
  const open = Array.isArray(college.Openslots) ? college.Openslots[day - 1] : null;
  return !Array.isArray(open) || open.includes(slot);
}
