// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the drill's window from the layout rows: each control an element at its place and size,
// with its caption, colour and font, its id the control's name and its lane (startButton_0).

export function fontCss(layout, role) {
  const font = layout.fonts[role];
  return `${font.bold ? "bold " : ""}${font.pixelSize}px "${font.family}", serif`;
}

function px(value) {
  return `${value}px`;
}

function makeElement(row, lane, staticBase, layout) {
  let element;
  switch (row.kind) {
    case "button":
      element = document.createElement("button");
      element.type = "button";
      element.textContent = row.caption;
      break;
    case "textBox":
      element = document.createElement("input");
      element.type = "text";
      break;
    case "label":
      element = document.createElement("div");
      element.className = "label";
      element.textContent = row.caption;
      break;
    case "frame": {
      element = document.createElement("fieldset");
      element.classList.add("frame");
      const title = document.createElement("span");
      title.className = "frame-title";
      title.textContent = row.caption;
      element.append(title);
      break;
    }
    case "option": {
      element = document.createElement("label");
      element.classList.add("option");
      const input = document.createElement("input");
      input.type = "radio";
      input.name = `quota_${lane}`;
      element.append(input, document.createTextNode(row.caption));
      break;
    }
    default: {
      // Panels and artwork: an area whose children stand inside its frame.
      element = document.createElement("div");
      element.classList.add(row.framed ? "sunken" : "plain");
      if (row.picture) {
        const picture = document.createElement("img");
        picture.className = "picture";
        picture.alt = "";
        picture.draggable = false;
        // Fetched once drawn: the result panels' pictures, hidden until a set ends, stay unloaded.
        picture.loading = "lazy";
        picture.src = `${staticBase}/art/${row.picture}`;
        element.append(picture);
      }
    }
  }
  element.classList.add("control", `kind-${row.kind}`, `row-${row.name}`);
  if (row.back) element.style.backgroundColor = row.back;
  element.style.font = fontCss(layout, row.font);
  if (!row.visible) element.hidden = true;
  return element;
}

function placeAt(element, pos, size) {
  element.style.left = px(pos[0]);
  element.style.top = px(pos[1]);
  element.style.width = px(size[0]);
  element.style.height = px(size[1]);
}

// Makes the window's elements in `surface`; returns them by id. Rows of one control per lane
// make one for each lane in `lanes` (the lanes this page shows).
// With `positioned` false the elements take no place of their own: the one-lane layout's style
// sheet arranges them.
export function buildWindow(layout, surface, staticBase, lanes, positioned = true) {
  const place = positioned ? placeAt : () => {};
  const byId = new Map([["surface", surface]]);
  const zOrder = new Map();
  layout.stacking.forEach(([name, lane], index) => zOrder.set(`${name}_${lane}`, layout.stacking.length - index));
  for (const row of layout.controls) {
    const rowLanes = row.count === 1 ? [0] : lanes;
    for (const lane of rowLanes) {
      const container = row.container === "surface" ? surface : byId.get(`${row.container}_${lane}`);
      const pos = row.pos[row.count === 1 ? 0 : lane];
      const size = row.size[row.count === 1 ? 0 : lane];
      if (row.kind === "digitKeys") {
        for (let digit = 0; digit <= 9; digit++) {
          const key = makeElement({ ...row, kind: "button", caption: String(digit) }, lane, staticBase, layout);
          key.id = `digitKey${digit}_${lane}`;
          key.classList.add("key");
          place(key, [pos[0] + layout.digitKeyPitch * digit, pos[1]], size);
          container.append(key);
          byId.set(key.id, key);
        }
        continue;
      }
      const element = makeElement(row, lane, staticBase, layout);
      const name = `${row.name}_${lane}`;
      // The top bar's buttons are one for the page, known by their name alone.
      element.id = row.count === 1 && row.kind === "button" ? row.name : name;
      element.dataset.lane = String(lane);
      place(element, pos, size);
      if (zOrder.has(name)) element.style.zIndex = String(zOrder.get(name));
      container.append(element);
      byId.set(name, element);
      if (element.id !== name) byId.set(element.id, element);
    }
  }
  return byId;
}
