// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The records viewer over the window, as the desktop draws it: the chosen file's text on the
// left, もどる and the list of record files on the right. It lists only the files this page's
// lanes wrote.

import { post } from "./net.js";

function placed(element, left, top, width, height) {
  element.style.left = `${left}px`;
  element.style.top = `${top}px`;
  element.style.width = `${width}px`;
  element.style.height = `${height}px`;
  return element;
}

export async function openRecords({ host, layout, classBase, tab, lanes }) {
  let files;
  try {
    files = (await post(classBase, "records", { tab, lanes })).files;
  } catch (error) {
    // As the desktop does when its folder cannot be listed: no viewer, no message.
    console.warn(`records not listed: ${error.message}`);
    return;
  }
  const viewer = document.createElement("div");
  viewer.id = "recordsViewer";
  viewer.className = "control viewer";
  viewer.setAttribute("role", "dialog");
  viewer.setAttribute("aria-label", "記録を見る");
  placed(viewer, 0, 0, layout.client[0], layout.client[1]);
  const oneLane = document.body.classList.contains("one-lane");
  if (oneLane) viewer.style.position = "fixed";

  const text = placed(document.createElement("textarea"), 4, 4, 709, 725);
  text.id = "recordText";
  text.spellcheck = false;
  text.style.font = `19px "IPAGothic", monospace`;
  const back = placed(document.createElement("button"), 752, 4, 245, 65);
  back.type = "button";
  back.id = "recordsBack";
  back.className = "control";
  back.textContent = "もどる";
  back.style.font = `32px "IPAGothic", monospace`;
  const list = placed(document.createElement("select"), 752, 76, 245, 374);
  list.id = "recordList";
  list.size = 2;
  list.style.font = `16px "IPAPGothic", sans-serif`;
  for (const file of files) list.append(new Option(file, file));
  if (oneLane) {
    // One lane: the list and もどる above, the text below, each the width of the page.
    placed(back, 8, 8, 160, 56);
    placed(list, 176, 8, Math.max(160, window.innerWidth - 200), 120);
    placed(text, 8, 136, window.innerWidth - 24, window.innerHeight - 150);
  }
  viewer.append(text, back, list);
  host.append(viewer);

  list.addEventListener("change", async () => {
    const file = list.value;
    try {
      const { lines } = await post(classBase, "record", { tab, lanes, file });
      // Every line followed by CR LF, the last one too.
      text.value = lines.map((line) => `${line}\r\n`).join("");
      text.scrollTop = 0;
    } catch (error) {
      console.warn(`record ${file} not read: ${error.message}`);
      text.value = "";
    }
  });
  back.addEventListener("click", () => viewer.remove());
  list.focus();
}
