// The one small helper the timetable's pages build their tables with.

// An element with a class and a text, either left out when not given.
export function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}
