// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
// One lane of the page: sends its presses to the server as events, one at a time, again and
// again until answered, and draws the view the server answers.

import { fontCss } from "./layout.js";
import { post, ServerError, sleep } from "./net.js";

export const Texts = {
  menuQuestion: "メニューへもどります。",
  quitQuestion: "「ミルテカ」を終わります。\rみなさん　おわりましたか？",
  waiting: "記録しています。まってください。",
  notAnswering: "つながりません。先生に知らせてください。",
};

const kWaitNoteAfterMs = 600;
const kNotAnsweringAfterMs = 4000;
const kMarkPauseMs = 1500;
const kMaxTyped = 32;

// Shows a message with OK, or asks with はい and いいえ, over `over` (a lane's band or the page);
// resolves true for はい or OK.
export function showMessage(host, over, lane, text, ask) {
  return new Promise((resolve) => {
    const box = document.createElement("div");
    box.className = "message";
    box.setAttribute("role", "alertdialog");
    box.setAttribute("aria-modal", "true");
    const words = document.createElement("p");
    words.style.margin = "0";
    words.textContent = text.replaceAll("\r", "\n");
    const id = `message_${lane}`;
    words.id = `${id}_text`;
    box.setAttribute("aria-labelledby", words.id);
    const buttons = document.createElement("div");
    buttons.className = "buttons";
    const close = (answer) => {
      box.remove();
      resolve(answer);
    };
    const button = (caption, name, answer) => {
      const element = document.createElement("button");
      element.type = "button";
      element.id = `${name}_${lane}`;
      element.textContent = caption;
      element.addEventListener("click", () => close(answer));
      buttons.append(element);
      return element;
    };
    const first = ask ? button("はい", "messageYes", true) : button("OK", "messageOk", true);
    if (ask) button("いいえ", "messageNo", false);
    box.append(words, buttons);
    host.append(box);
    // Centred on the band it holds ({left, top, width, height} in the host's pixels).
    const area = over ?? { left: 0, top: 0, width: host.offsetWidth, height: host.offsetHeight };
    box.style.left = `${Math.max(0, area.left + (area.width - box.offsetWidth) / 2)}px`;
    box.style.top = `${Math.max(0, area.top + (area.height - box.offsetHeight) / 2)}px`;
    first.focus();
  });
}

export class LaneView {
  constructor({ index, id, page, controls, layout, surface }) {
    this.index = index;
    this.id = id;
    this.page = page; // tab, classBase, stop(), oneLane
    this.c = (name) => controls.get(`${name}_${index}`);
    this.layout = layout;
    this.surface = surface;
    this.seq = 0;
    this.busy = false;
    this.view = null;
    this.buildDrawing();
    this.wire();
  }

  // The lane's problem, as the surface draws it: header, prompt, expression and mark on the
  // white rounded panel of the lane's band.
  buildDrawing() {
    const p = this.layout.problem;
    const top = this.index * p.bandHeight;
    const area = document.createElement("div");
    area.className = "problem-area";
    area.id = `problemArea_${this.index}`;
    area.style.left = `${p.panelTopLeft[0]}px`;
    area.style.top = `${top + p.panelTopLeft[1]}px`;
    area.style.width = `${p.panelBottomRight[0] - p.panelTopLeft[0] + 1}px`;
    area.style.height = `${p.panelBottomRight[1] - p.panelTopLeft[1] + 1}px`;
    area.style.borderRadius = `${p.panelCorner / 2}px`;
    area.style.font = fontCss(this.layout, this.layout.surface.font);
    area.hidden = true;
    const drawn = (id, at, extra = "") => {
      const element = document.createElement("div");
      element.className = `drawn ${extra}`;
      element.id = `${id}_${this.index}`;
      element.style.left = `${at[0] - p.panelTopLeft[0]}px`;
      element.style.top = `${at[1] - p.panelTopLeft[1]}px`;
      area.append(element);
      return element;
    };
    this.header = drawn("problemHeader", p.header);
    this.prompt = drawn("problemPrompt", p.prompt);
    this.expression = drawn("problemText", p.expression);
    this.mark = drawn("problemMark", p.mark, "mark");
    this.surface.prepend(area);
    this.area = area;

    const note = document.createElement("div");
    note.className = "wait-note";
    note.id = `waitNote_${this.index}`;
    note.setAttribute("role", "status");
    note.style.font = fontCss(this.layout, "medium");
    note.hidden = true;
    this.surface.append(note);
    this.waitNote = note;
  }

  wire() {
    const c = this.c;
    const box = c("nameBox");
    box.autocomplete = "off";
    box.setAttribute("autocorrect", "off");
    box.setAttribute("autocapitalize", "off");
    box.spellcheck = false;
    box.maxLength = 64;
    box.enterKeyHint = "go";
    box.addEventListener("keydown", (event) => {
      // The Enter that commits kana in the input method is not a press of Start.
      if (event.key !== "Enter" || event.isComposing || event.keyCode === 229) return;
      event.preventDefault();
      this.start();
    });
    c("eightOption").querySelector("input").checked = true;
    c("startButton").addEventListener("click", () => this.start());
    for (let level = 1; level <= 10; level++)
      c(`levelButton${level}`).addEventListener("click", () => this.send("level", { level }));

    const answer = c("answerBox");
    answer.readOnly = true;
    answer.inputMode = "none";
    answer.tabIndex = -1;
    answer.autocomplete = "off";
    answer.classList.add("answer");
    answer.addEventListener("click", () => (answer.style.backgroundColor = this.layout.problem.answerPink));
    const append = (text) => {
      if (answer.value.length < kMaxTyped) answer.value += text;
    };
    for (let digit = 0; digit <= 9; digit++) c(`digitKey${digit}`).addEventListener("click", () => append(String(digit)));
    c("pointKey").addEventListener("click", () => append("."));
    c("eraseKey").addEventListener("click", () => (answer.value = ""));
    c("checkButton").addEventListener("click", () => this.send("check", { typed: answer.value }));
    c("menuButton").addEventListener("click", async () => {
      if (this.busy) return;
      if (await this.ask(Texts.menuQuestion, true)) this.send("menu", {});
    });
    c("perfectMenuButton").addEventListener("click", () => this.send("closePanel", {}));
    c("finishedMenuButton").addEventListener("click", () => this.send("closePanel", {}));
  }

  // The lane's band, where its notes and messages stand: the level menu's place in the
  // window, whether it shows or not; the whole page for one lane.
  band() {
    if (this.page.oneLane) return { left: 0, top: 0, width: this.surface.clientWidth, height: Math.min(this.surface.clientHeight, window.innerHeight) };
    const menu = this.c("levelMenu").style;
    return { left: parseInt(menu.left), top: parseInt(menu.top), width: parseInt(menu.width), height: parseInt(menu.height) };
  }

  ask(text, question) {
    this.busy = true;
    this.setEnabled(false);
    return showMessage(this.surface, this.band(), this.index, text, question).then((answer) => {
      this.busy = false;
      this.setEnabled(this.view?.panel !== "ended");
      return answer;
    });
  }

  start() {
    const name = this.c("nameBox").value;
    const quota = this.c("fiveOption").querySelector("input").checked
      ? 5
      : this.c("tenOption").querySelector("input").checked
        ? 10
        : 8;
    this.send("start", { name, quota });
  }

  setEnabled(enabled) {
    for (const name of ["namePanel", "levelMenu", "keypad", "answerBox", "checkButton", "menuButton", "perfectPanel", "finishedPanel"]) {
      const element = this.c(name);
      element.inert = !enabled;
      for (const control of [element, ...element.querySelectorAll("button, input")]) control.disabled = !enabled;
    }
  }

  showWaitNote(text) {
    const band = this.band();
    const note = this.waitNote;
    note.textContent = text;
    note.style.width = `${Math.round((band.width * 4) / 5)}px`;
    note.hidden = false;
    note.style.left = `${band.left + (band.width - note.offsetWidth) / 2}px`;
    note.style.top = `${band.top + (band.height - note.offsetHeight) / 2}px`;
  }

  // Sends one event and waits for its answer, sending it again with the same number until one
  // comes; the lane takes no other press meanwhile.
  async send(event, fields) {
    if (this.busy || this.page.stopped) return null;
    this.busy = true;
    this.setEnabled(false);
    const body = { tab: this.page.tab, lane: this.id, seq: this.seq + 1, event, ...fields };
    const waitTimer = setTimeout(() => this.showWaitNote(Texts.waiting), kWaitNoteAfterMs);
    const lostTimer = setTimeout(() => this.showWaitNote(Texts.notAnswering), kNotAnsweringAfterMs);
    let view = null;
    try {
      view = await this.deliver(body);
    } finally {
      clearTimeout(waitTimer);
      clearTimeout(lostTimer);
      this.waitNote.hidden = true;
    }
    this.busy = false;
    if (view) await this.draw(view, event === "check");
    else this.setEnabled(this.view?.panel !== "ended");
    return view;
  }

  async deliver(body) {
    for (;;) {
      if (this.page.stopped) return null;
      try {
        return await post(this.page.classBase, "event", body);
      } catch (error) {
        if (error instanceof ServerError) {
          if (error.status === 409 && error.body?.error === "taken") {
            this.page.taken();
            return null;
          }
          if (error.status === 409 && error.body?.view) return error.body.view;
          if (error.status === 429) {
            await sleep(1000);
            continue;
          }
          console.warn(`lane ${this.index + 1}: ${body.event} refused: ${error.message}`);
          if (error.status >= 500) {
            await sleep(1000);
            continue;
          }
          return null;
        }
        // No answer: the network dropped or the server did not answer in time.
        if (error.name !== "AbortError") await sleep(1000);
      }
    }
  }

  // Draws a view of the lane. After a check with a mark the mark shows over the problem for
  // the pause, then the view's problem or panel.
  async draw(view, afterCheck = false) {
    if (afterCheck && view.mark && this.view?.panel === "problem") {
      this.mark.textContent = view.mark;
      this.setEnabled(false);
      this.busy = true;
      beep();
      await sleep(kMarkPauseMs);
      this.mark.textContent = "";
      this.busy = false;
    }
    const before = this.view;
    this.view = view;
    this.seq = view.seq;
    const c = this.c;
    const panel = view.panel;
    c("namePanel").hidden = panel !== "name";
    c("levelMenu").hidden = panel === "problem";
    c("perfectPanel").hidden = panel !== "perfect";
    c("finishedPanel").hidden = panel !== "finished";
    c("resultCount").textContent = view.resultCount || "";
    const atProblem = panel === "problem";
    for (const name of ["keypad", "answerBox", "checkButton"]) c(name).hidden = !atProblem;
    if (panel === "name" && (!before || !c("nameBox").value)) {
      c("nameBox").value = view.name || "";
      const option = { 5: "fiveOption", 8: "eightOption", 10: "tenOption" }[view.quota];
      if (option) c(option).querySelector("input").checked = true;
    }
    this.drawProblem(view, before);
    this.setEnabled(panel !== "ended");
    if (view.message) {
      const yes = await this.ask(view.message.text, view.message.ask);
      if (yes && view.message.ask) await this.send("backToName", {});
    }
  }

  drawProblem(view, before) {
    const hasProblem = Boolean(view.problem);
    this.area.hidden = !hasProblem;
    const answer = this.c("answerBox");
    if (!hasProblem) return;
    this.header.textContent = view.header;
    this.prompt.textContent = view.prompt;
    this.expression.textContent = view.problem;
    const fresh = !before || before.problem !== view.problem || before.header !== view.header;
    if (fresh || view.clearAnswer) {
      answer.value = "";
      answer.style.backgroundColor = this.layout.problem.answerPink;
    }
    if (!this.page.oneLane) {
      // Just right of the expression, as the window places it.
      const p = this.layout.problem;
      const width = Math.round(this.expression.getBoundingClientRect().width / this.page.scale());
      answer.style.left = `${p.expression[0] + width + p.answerBoxGap}px`;
      answer.style.top = `${this.index * p.bandHeight + p.answerBoxTop}px`;
    }
  }
}

let audio = null;
// The short beep of a judged answer.
function beep() {
  try {
    audio ??= new AudioContext();
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    gain.gain.value = 0.1;
    tone.frequency.value = 880;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.15);
  } catch (error) {
    console.warn(`no beep: ${error.message}`);
  }
}
