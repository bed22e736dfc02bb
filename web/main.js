// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The pupil's page: the drill's window with three lanes, or one lane for one pupil's device,
// drawn from the layout and driven by what the server answers.

import { buildWindow } from "./layout.js";
import { LaneView, showMessage, Texts } from "./lane.js";
import { post, randomId, ServerError, sleep } from "./net.js";
import { openRecords } from "./records.js";

const kOneLaneBelowWidth = 900;
const kTakenNote = "ほかのタブがこのレーンを使っています。このページは止まりました。";
const kEndedNote = "終わりました。";
const kOffline = "つながりません";

const body = document.body;
const staticBase = body.dataset.static;
const classBase = body.dataset.class;

// The layout is chosen once, when the page opens: by ?lanes=1 or ?lanes=3, or by the width.
function chooseLaneCount() {
  const asked = new URLSearchParams(location.search).get("lanes");
  if (asked === "1" || asked === "3") return Number(asked);
  return window.innerWidth < kOneLaneBelowWidth ? 1 : 3;
}

function stored(storage, key, make) {
  let value = null;
  try {
    value = storage.getItem(key);
  } catch (error) {
    console.warn(`storage unavailable: ${error.message}`);
  }
  if (value && /^[0-9a-f]{32}$/.test(value)) return value;
  value = make();
  try {
    storage.setItem(key, value);
  } catch (error) {
    console.warn(`storage unavailable, the lane lasts as long as the page: ${error.message}`);
  }
  return value;
}

function showPageNote(text) {
  const note = document.getElementById("pageNote");
  note.textContent = text;
  note.hidden = !text;
}

const laneCount = chooseLaneCount();
const oneLane = laneCount === 1;
const laneIndexes = oneLane ? [0] : [0, 1, 2];
const page = {
  classBase,
  oneLane,
  stopped: false,
  tab: stored(sessionStorage, "miruteka:tab", randomId),
  scale: () => 1,
  taken() {
    if (page.stopped) return;
    page.stopped = true;
    showPageNote(kTakenNote);
    document.getElementById("window").inert = true;
  },
};
const laneIds = laneIndexes.map((lane) => stored(localStorage, `miruteka:${classBase}:${laneCount}:${lane}`, randomId));

async function main() {
  const pageArea = document.getElementById("page");
  if (!navigator.onLine) showPageNote(kOffline);
  const layout = await (await fetch(`${staticBase}/layout.json`)).json();

  const win = document.createElement("div");
  win.id = "window";
  win.className = "window";
  win.style.backgroundColor = layout.windowBack;
  win.style.width = `${layout.client[0]}px`;
  win.style.height = `${layout.client[1]}px`;
  const surface = document.createElement("div");
  surface.id = "surface";
  surface.className = "control sunken";
  if (!oneLane) {
    surface.style.left = `${layout.surface.pos[0]}px`;
    surface.style.top = `${layout.surface.pos[1]}px`;
    surface.style.width = `${layout.surface.size[0]}px`;
    surface.style.height = `${layout.surface.size[1]}px`;
  }
  surface.style.backgroundColor = layout.surface.back;
  win.append(surface);
  pageArea.append(win);
  if (oneLane) body.classList.add("one-lane");
  const controls = buildWindow(layout, surface, staticBase, laneIndexes, !oneLane);
  if (oneLane) {
    // One lane on one device: the other lanes' artwork stays away.
    for (const name of ["boyPicture_0", "childrenPicture_0"]) controls.get(name).hidden = true;
  } else {
    const fit = () => fitWindow(win, layout);
    page.scale = () => win.getBoundingClientRect().width / win.offsetWidth || 1;
    fit();
    window.addEventListener("resize", fit);
  }

  const lanes = laneIndexes.map((index) => new LaneView({ index, id: laneIds[index], page, controls, layout, surface }));
  addLayoutSwitch();

  controls.get("recordsButton").addEventListener("click", () =>
    openRecords({ host: win, layout, classBase, tab: page.tab, lanes: laneIds }));
  controls.get("quitButton").addEventListener("click", async () => {
    if (page.stopped || lanes.some((lane) => lane.busy)) return;
    if (!(await showMessage(win, null, "page", Texts.quitQuestion, true))) return;
    await Promise.all(lanes.map((lane) => (lane.view?.panel === "ended" ? null : lane.send("quit", {}))));
    showPageNote(kEndedNote);
  });

  const openLanes = async () => {
    for (;;) {
      try {
        const answer = await post(classBase, "lanes", { tab: page.tab, lanes: laneIds });
        showPageNote("");
        answer.lanes.forEach((view, i) => {
          if (!lanes[i].busy) lanes[i].draw(view);
        });
        if (answer.lanes.every((view) => view.panel === "ended")) showPageNote(kEndedNote);
        return;
      } catch (error) {
        if (error instanceof ServerError && error.status === 409 && error.body?.error === "taken") return page.taken();
        if (error instanceof ServerError && error.status < 500 && error.status !== 429) {
          console.warn(`lanes refused: ${error.message}`);
          showPageNote(Texts.notAnswering);
          return;
        }
        showPageNote(kOffline);
        await sleep(2000);
      }
    }
  };
  await openLanes();
  // A page woken from sleep or restored from the browser's cache asks for its lanes again.
  window.addEventListener("pageshow", (event) => {
    if (event.persisted) openLanes();
  });
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "visible" && !page.stopped) openLanes();
  });
  window.addEventListener("offline", () => showPageNote(kOffline));
  window.addEventListener("online", () => openLanes());

  if ("serviceWorker" in navigator && window.isSecureContext)
    navigator.serviceWorker.register(`${classBase}/sw.js`, { scope: `${classBase}/` }).catch((error) => {
      console.warn(`no service worker: ${error.message}`);
    });
}

// The whole window in the viewport, by one transform, centred.
function fitWindow(win, layout) {
  const [width, height] = layout.client;
  const scale = Math.min(window.innerWidth / width, window.innerHeight / height);
  const left = Math.max(0, (window.innerWidth - width * scale) / 2);
  const top = Math.max(0, (window.innerHeight - height * scale) / 2);
  win.style.transform = `translate(${left}px, ${top}px) scale(${scale})`;
}

function addLayoutSwitch() {
  const toggle = document.createElement("button");
  toggle.type = "button";
  toggle.id = "layoutSwitch";
  toggle.className = "layout-switch";
  toggle.textContent = oneLane ? "３人" : "１人";
  toggle.title = oneLane ? "3 lanes" : "1 lane";
  toggle.addEventListener("click", () => {
    const url = new URL(location.href);
    url.searchParams.set("lanes", oneLane ? "3" : "1");
    location.assign(url);
  });
  body.append(toggle);
}

main().catch((error) => {
  console.error(`the page could not start: ${error.message}`);
  showPageNote(kOffline);
});
