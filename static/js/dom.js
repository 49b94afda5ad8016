// The one helper the pages build their nodes with.

// An element with its properties (className, textContent, htmlFor, …) and its children.
export function element(tag, props = {}, children = []) {
  const node = Object.assign(document.createElement(tag), props);
  node.append(...children);
  return node;
}

// The short form the timetable's tables use: a class and a text, either left out when not given.
export function el(tag, className, text) {
  const props = {};
  if (className) props.className = className;
  if (text !== undefined) props.textContent = text;
  return element(tag, props);
}

// A form's field: its label, the control and, when given, a hint under it that the control is
// described by (aria-describedby). The control needs its id.
export function labelledField(control, label, hintText) {
  const parts = [element("label", { htmlFor: control.id, textContent: label }), control];
  if (hintText) {
    const hint = element("p", { id: `${control.id}-hint`, className: "hint", textContent: hintText });
    control.setAttribute("aria-describedby", hint.id);
    parts.push(hint);
  }
  return element("div", { className: "field" }, parts);
}
