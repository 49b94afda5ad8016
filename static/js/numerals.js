// A count with its noun in the form Russian gives it after that number: «1 пара», «3 пары»,
// «5 пар», «21 пара». The pages take every such form from here (the server's texts from
// src/schedule/russian_numbers.hpp, by the same rule).

// [after 1, after 2–4, after the rest] of each noun the pages count.
export const PAIRS = ["пара", "пары", "пар"];
export const LESSONS = ["занятие", "занятия", "занятий"];
export const WEEKS = ["неделя", "недели", "недель"];
export const SHEETS = ["лист", "листа", "листов"];
export const TIMES = ["раз", "раза", "раз"];

export function formAfter(n, [one, few, many]) {
  const tens = n % 100;
  const ones = n % 10;
  if (tens >= 11 && tens <= 14) return many;
  if (ones === 1) return one;
  if (ones >= 2 && ones <= 4) return few;
  return many;
}

export function countText(n, forms) {
  return `${n} ${formAfter(n, forms)}`;
}

// After «не больше» and «не меньше» a count takes the genitive: «не больше 1 пары», «21 пары»,
// «4 пар», «11 пар». [after 1, after the rest].
export const PAIRS_OF = ["пары", "пар"];
export const DAYS_OF = ["дня", "дней"];
export const WINDOWS_OF = ["окна", "окон"];
export const DAYS = ["день", "дня", "дней"];

export function countOfText(n, [one, many]) {
  return `${n} ${n % 10 === 1 && n % 100 !== 11 ? one : many}`;
}
