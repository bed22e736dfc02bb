#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The ミルテカ developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The pupil's page played in headless Chromium against the server over a real socket.

Usage: test_page.py SERVER_PROGRAM [SCREENSHOT_FOLDER [TEST...]]
"""

import os
import re
import sys
import time
import unittest
from decimal import Decimal

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

from page_support import Server, browser, by_id, shown, wait_for

SERVER = [os.path.abspath(sys.argv[1])] if len(sys.argv) > 1 else []
SHOTS = sys.argv[2] if len(sys.argv) > 2 else None
MENU_QUESTION = "メニューへもどります。"
QUIT_QUESTION = "「ミルテカ」を終わります。\nみなさん　おわりましたか？"
WAITING = "記録しています。まってください。"
NOT_ANSWERING = "つながりません。先生に知らせてください。"


def right_answer(expression):
    """The answer a pupil types to an expression as the page shows it: 3.6 X 7 =, 3.5 ＋ 1.36 X 7.2 ="""
    sums = expression.rstrip("= ").replace("＋", "+").split("+")
    total = Decimal(0)
    for term in sums:
        product = Decimal(1)
        for factor in term.split("X"):
            product *= Decimal(factor.strip())
        total += product
    text = format(total.normalize(), "f")
    return text


class PageTest(unittest.TestCase):
    """One browser for the tests of a screen size; a fresh server and record folder for each test."""
    width, height = 1366, 768

    @classmethod
    def setUpClass(cls):
        cls.driver = browser(cls.width, cls.height)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()

    def setUp(self):
        self.answers = {}
        self.driver.set_window_size(self.width, self.height)
        self.server = Server(SERVER)
        self.addCleanup(self.server.stop)
        self.addCleanup(self.leave_page)
        self.open()

    def leave_page(self):
        self.driver.execute_script("localStorage.clear(); sessionStorage.clear();")
        self.driver.get("about:blank")

    def open(self, query=""):
        self.driver.get(self.server.class_url + query)
        wait_for(self.driver, lambda d: shown(d, "startButton_0") and d.execute_script(
            "return document.fonts.status") == "loaded", "the page drawn")
        self.watch_marks()

    def watch_marks(self):
        """Every mark each lane shows, kept by the page as it appears, so that lanes checked at
        once can be waited on one by one without missing a mark that came and went."""
        self.driver.execute_script("""
            window.seenMarks = {};
            for (const mark of document.querySelectorAll('[id^=problemMark_]')) {
              const lane = mark.id.split('_')[1];
              window.seenMarks[lane] = [];
              new MutationObserver(() => { if (mark.textContent) window.seenMarks[lane].push(mark.textContent); })
                .observe(mark, {childList: true, characterData: true, subtree: true});
            }""")

    def marks_seen(self, lane):
        return self.driver.execute_script(f"return window.seenMarks['{lane}'].length")

    def shot(self, name):
        if SHOTS:
            os.makedirs(SHOTS, exist_ok=True)
            self.driver.save_screenshot(os.path.join(SHOTS, f"{name}-{self.width}x{self.height}.png"))

    def click(self, element_id):
        wait_for(self.driver, lambda d: shown(d, element_id) and by_id(d, element_id).is_enabled(),
                 f"{element_id} to take a press")
        by_id(self.driver, element_id).click()

    def start(self, lane, name, quota):
        box = by_id(self.driver, f"nameBox_{lane}")
        box.clear()
        box.send_keys(name)
        self.click({5: "fiveOption", 8: "eightOption", 10: "tenOption"}[quota] + f"_{lane}")
        self.click(f"startButton_{lane}")
        wait_for(self.driver, lambda d: not shown(d, f"namePanel_{lane}"), "the level menu")

    def problem(self, lane):
        # Exactly as drawn, spaces and all.
        return by_id(self.driver, f"problemText_{lane}").get_attribute("textContent")

    def press_check(self, lane, right=True):
        """Types an answer on the keypad and presses Check; returns the number of marks seen before."""
        wait_for(self.driver, lambda d: self.problem(lane), f"a problem in lane {lane}")
        problem = self.problem(lane)
        expected = right_answer(problem)
        typed = expected if right else expected + "1"
        keys = [f"pointKey_{lane}" if character == "." else f"digitKey{character}_{lane}" for character in typed]
        # The keys pressed as a pupil presses them, in one round trip to the browser.
        elements = self.driver.execute_script("return arguments[0].map((id) => document.getElementById(id))", keys)
        presses = ActionChains(self.driver, duration=0)
        for element in elements:
            presses.click(element)
        presses.perform()
        self.assertEqual(by_id(self.driver, f"answerBox_{lane}").get_attribute("value"), typed)
        marks_before = self.marks_seen(lane)
        self.click(f"checkButton_{lane}")
        self.answers.setdefault(lane, []).append((problem, typed, "○" if right else "×"))
        return marks_before

    def wait_mark(self, lane, marks_before):
        """The mark over the problem for the pause, the right one, then the lane takes presses again."""
        wait_for(self.driver, lambda d: self.marks_seen(lane) > marks_before, f"the mark in lane {lane}")
        wait_for(self.driver, lambda d: by_id(d, f"problemMark_{lane}").text == "", f"the mark wiped in lane {lane}")
        mark = self.driver.execute_script(f"return window.seenMarks['{lane}'][{marks_before}]")
        self.assertEqual(mark, self.answers[lane][-1][2])

    def answer(self, lane, right=True):
        self.wait_mark(lane, self.press_check(lane, right))

    def answer_at_once(self, plan):
        """Checks in several lanes one after another before any mark is wiped: {lane: right}."""
        before = {lane: self.press_check(lane, right) for lane, right in plan.items()}
        for lane, marks_before in before.items():
            self.wait_mark(lane, marks_before)

    def assert_record(self, name, level, answers):
        """The record file of a pupil, line by line: the header, the level's start, each answer as
        the page showed and took it, and the return to the menu that ends the set."""
        [record] = [f for f in self.server.record_files() if f.startswith(name + "_")]
        self.assertRegex(record, r"_\d{4}_\d{4}\.REC$")
        lines = self.server.record_lines(record)
        time_text = r"\d\d:\d\d:\d\d"
        expected = [re.escape(f"ミルテカ '{name}'"), f"レベル{level:02},'スタート','{time_text}'"]
        # An answer line holds the expression as drawn and one blank, as the window's lines do.
        expected += [re.escape(f"'{problem} ','{typed}',{mark},") + r"\d+,\d+'" for problem, typed, mark in answers]
        expected.append(f"レベル01,'メニューへもどる','{time_text}'")
        self.assertEqual(len(lines), len(expected), lines)
        for line, pattern in zip(lines, expected):
            self.assertRegex(line, f"^{pattern}$")

    def wait_panel(self, lane, name):
        wait_for(self.driver, lambda d: shown(d, f"{name}_{lane}"), f"{name} of lane {lane}")

    def message(self):
        wait_for(self.driver, lambda d: d.find_elements(By.CSS_SELECTOR, "[role=alertdialog]"), "a message")
        return self.driver.find_element(By.CSS_SELECTOR, "[role=alertdialog]")


class ThreeLanes(PageTest):
    def test_controls_named_as_the_window_names_them(self):
        for lane in range(3):
            names = ["nameBox", "fiveOption", "eightOption", "tenOption", "startButton", "pointKey", "eraseKey",
                     "answerBox", "checkButton", "menuButton", "perfectMenuButton", "finishedMenuButton",
                     "resultCount", "waitNote", "problemText", "problemHeader"]
            names += [f"levelButton{level}" for level in range(1, 11)] + [f"digitKey{d}" for d in range(10)]
            for name in names:
                self.assertTrue(self.driver.find_elements(By.ID, f"{name}_{lane}"), f"{name}_{lane}")
        self.assertEqual(by_id(self.driver, "recordsButton").text, "学習記録を見る")
        self.assertEqual(by_id(self.driver, "quitButton").text, "終わる")
        self.assertEqual(by_id(self.driver, "levelButton1_2").get_attribute("textContent"),
                         "ﾚﾍﾞﾙ1 \u3000 \u3000\u3000\u3000３.６×７")
        # The name box for the device's keyboard and input method, the answer box for the keypad only.
        box = by_id(self.driver, "nameBox_1")
        for attribute, value in (("autocomplete", "off"), ("autocorrect", "off"), ("autocapitalize", "off"),
                                 ("spellcheck", "false")):
            self.assertEqual(box.get_dom_attribute(attribute), value, attribute)
        answer = by_id(self.driver, "answerBox_1")
        self.assertEqual(answer.get_attribute("inputmode"), "none")
        self.assertIsNotNone(answer.get_dom_attribute("readonly"))
        key = by_id(self.driver, "digitKey3_0")
        self.assertEqual(key.value_of_css_property("touch-action"), "manipulation")
        self.assertEqual(key.value_of_css_property("user-select"), "none")
        self.shot("names")

    def assert_window_fits(self):
        """The scaled window and everything drawn on it inside the viewport, the window filling it
        in one direction; the screenshot is the viewport, so it shows the window whole."""
        fit = self.driver.execute_script("""
            const box = (e) => e.getBoundingClientRect().toJSON();
            const drawn = [...document.querySelectorAll('#window .control, #window .problem-area')]
              .filter((e) => e.getClientRects().length).map((e) => [e.id || e.className, box(e)]);
            return {viewport: [innerWidth, innerHeight], window: box(document.getElementById('window')), drawn};""")
        width, height = fit["viewport"]
        for name, rect in [("window", fit["window"])] + fit["drawn"]:
            self.assertGreaterEqual(rect["left"], -0.5, name)
            self.assertGreaterEqual(rect["top"], -0.5, name)
            self.assertLessEqual(rect["right"], width + 0.5, name)
            self.assertLessEqual(rect["bottom"], height + 0.5, name)
        rect = fit["window"]
        self.assertGreater(max(rect["width"] / width, rect["height"] / height), 0.99, fit)
        return rect

    def test_window_fits_the_viewport_whole(self):
        self.start(0, "ひかり", 5)
        self.click("levelButton1_0")
        wait_for(self.driver, lambda d: self.problem(0), "a problem")
        first = self.assert_window_fits()
        # A device turned, or a window made smaller: the same three lanes, fitted again.
        self.driver.set_window_size(self.height, self.width)
        wait_for(self.driver, lambda d: d.execute_script(
            "return document.getElementById('window').getBoundingClientRect().width") < first["width"] - 1,
            "the window fitted again")
        self.assertTrue(shown(self.driver, "startButton_2"))
        self.assert_window_fits()

    def test_composing_enter_does_not_start(self):
        box = by_id(self.driver, "nameBox_0")
        box.send_keys("たろう")
        self.driver.execute_script("""
            const box = document.getElementById('nameBox_0');
            box.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', keyCode: 229, isComposing: true, bubbles: true}));""")
        time.sleep(0.5)
        self.assertTrue(shown(self.driver, "namePanel_0"))
        self.assertEqual(self.server.record_files(), [])

    def test_three_lanes_at_once_sets_of_each_length(self):
        self.start(0, "たろう", 5)
        self.start(1, "HANAKO", 8)
        self.start(2, "じろう", 10)
        for lane in range(3):
            self.click(f"levelButton1_{lane}")
        wait_for(self.driver, lambda d: all(self.problem(lane) for lane in range(3)), "three problems")
        self.shot("three-problems")
        first_header = by_id(self.driver, "problemHeader_1").text
        # Lane 0 a wrong answer, lane 1 three (a give-up), lane 2 right: each lane's mark pause
        # holds that lane only, so the three lanes are checked together.
        self.answer_at_once({0: False, 1: False, 2: True})
        self.assertEqual(by_id(self.driver, "answerBox_0").get_attribute("value"), "")
        self.assertEqual(by_id(self.driver, "problemHeader_1").text, first_header)
        self.answer_at_once({0: True, 1: False, 2: True})
        self.answer_at_once({0: True, 1: False, 2: True})
        # The problem given up goes on to the next one, marked in the header; it does not
        # lengthen the set: seven right answers end the set of eight.
        self.assertNotEqual(by_id(self.driver, "problemHeader_1").text, first_header)
        self.assertIn("×", by_id(self.driver, "problemHeader_1").text)
        for _ in range(3):
            self.answer_at_once({0: True, 1: True, 2: True})
        # Lane 0: a wrong answer, then five right: finished with a miss.
        self.wait_panel(0, "finishedPanel")
        self.assertEqual(by_id(self.driver, "resultCount_0").text, "出題数(5) ○○○○×")
        for _ in range(4):
            self.answer_at_once({1: True, 2: True})
        self.wait_panel(1, "finishedPanel")
        self.assertEqual(by_id(self.driver, "resultCount_1").text, "出題数(8) ○○○○○○○×")
        # Lane 2: ten right: perfect.
        self.wait_panel(2, "perfectPanel")
        self.shot("result-panels")
        self.click("perfectMenuButton_2")
        self.wait_panel(2, "levelMenu")
        self.assertFalse(shown(self.driver, "perfectPanel_2"))
        # The records read back, code page 932 with CR LF: one file a pupil, every check a line.
        self.assertEqual(len(self.server.record_files()), 3, self.server.record_files())
        for lane, name in enumerate(("たろう", "HANAKO", "じろう")):
            self.assert_record(name, 1, self.answers[lane])

    def test_menu_question_and_reload_mid_set(self):
        self.start(1, "さくら", 5)
        self.click("levelButton2_1")
        wait_for(self.driver, lambda d: self.problem(1), "a problem")
        self.answer(1)
        header, problem = by_id(self.driver, "problemHeader_1").text, self.problem(1)
        self.driver.refresh()
        wait_for(self.driver, lambda d: shown(d, "checkButton_1") and self.problem(1), "the lane back")
        self.assertEqual((by_id(self.driver, "problemHeader_1").text, self.problem(1)), (header, problem))
        self.assertTrue(shown(self.driver, "namePanel_0"))
        # メニュー asks over its lane; いいえ stays, はい goes back to the level menu.
        self.click("menuButton_1")
        self.assertEqual(self.message().find_element(By.TAG_NAME, "p").text, MENU_QUESTION)
        self.shot("menu-question")
        self.click("messageNo_1")
        self.assertTrue(shown(self.driver, "checkButton_1"))
        self.click("menuButton_1")
        self.click("messageYes_1")
        self.wait_panel(1, "levelMenu")
        self.assertFalse(shown(self.driver, "checkButton_1"))

    def test_server_paused_mid_check(self):
        self.start(0, "ゆき", 5)
        self.click("levelButton1_0")
        wait_for(self.driver, lambda d: self.problem(0), "a problem")
        expected = right_answer(self.problem(0))
        for character in expected:
            self.click("pointKey_0" if character == "." else f"digitKey{character}_0")
        self.server.pause()
        by_id(self.driver, "checkButton_0").click()
        wait_for(self.driver, lambda d: by_id(d, "waitNote_0").text == WAITING, "the wait note")
        self.shot("waiting")
        wait_for(self.driver, lambda d: by_id(d, "waitNote_0").text == NOT_ANSWERING, "the note of no answer")
        self.assertFalse(by_id(self.driver, "checkButton_0").is_enabled())
        time.sleep(4)  # a resend or two more, unanswered
        self.server.resume()
        wait_for(self.driver, lambda d: by_id(d, "problemMark_0").text == "○", "the mark", timeout=20)
        wait_for(self.driver, lambda d: not shown(d, "waitNote_0"), "the note gone")
        [record] = self.server.record_files()
        lines = self.server.record_lines(record)
        self.assertEqual(sum(1 for line in lines if "○" in line), 1, lines)

    def test_records_viewer_lists_only_this_pages_files(self):
        self.start(0, "あき", 5)
        other = browser(self.width, self.height)
        try:
            other.get(self.server.class_url)
            wait_for(other, lambda d: shown(d, "startButton_0"), "the other page")
            other.find_element(By.ID, "nameBox_0").send_keys("ふゆ")
            other.find_element(By.ID, "startButton_0").click()
            wait_for(other, lambda d: not shown(d, "namePanel_0"), "the other start")
        finally:
            other.quit()
        self.assertEqual(len(self.server.record_files()), 2)
        self.click("recordsButton")
        wait_for(self.driver, lambda d: shown(d, "recordList"), "the viewer")
        options = [o.text for o in self.driver.find_elements(By.CSS_SELECTOR, "#recordList option")]
        self.assertEqual(len(options), 1, options)
        self.assertTrue(options[0].startswith("あき_"))
        self.driver.find_element(By.CSS_SELECTOR, "#recordList option").click()
        lines = self.server.record_lines(options[0])
        # Each line ended, the last one too (a text box holds its line ends as LF).
        wait_for(self.driver, lambda d: by_id(d, "recordText").get_attribute("value") ==
                 "".join(line + "\n" for line in lines), "the file's lines")
        self.shot("records")
        self.click("recordsBack")
        self.assertFalse(self.driver.find_elements(By.ID, "recordsViewer"))

    def test_quit_asks_then_ends_this_pages_lanes(self):
        self.start(0, "なつ", 5)
        self.click("quitButton")
        self.assertEqual(self.message().find_element(By.TAG_NAME, "p").text, QUIT_QUESTION)
        self.click("messageNo_page")
        self.assertTrue(by_id(self.driver, "levelButton1_0").is_enabled())
        self.click("quitButton")
        self.click("messageYes_page")
        wait_for(self.driver, lambda d: shown(d, "pageNote"), "the page saying so")
        self.assertFalse(by_id(self.driver, "levelButton1_0").is_enabled())
        self.assertFalse(by_id(self.driver, "startButton_1").is_enabled())
        self.driver.refresh()
        wait_for(self.driver, lambda d: shown(d, "pageNote"), "still ended after a reload")


class ThreeLanesOnATablet(ThreeLanes):
    width, height = 1024, 768


class OneLane(PageTest):
    width, height = 768, 1024

    def test_one_lane_by_width_with_large_controls(self):
        self.assertFalse(self.driver.find_elements(By.ID, "startButton_1"))
        self.start(0, "みき", 5)
        self.click("levelButton10_0")
        wait_for(self.driver, lambda d: self.problem(0), "a problem")
        self.shot("one-lane-problem")
        small = self.driver.execute_script("""
            return [...document.querySelectorAll('button, input:not([type=radio]), label')]
              .filter(e => e.offsetParent !== null)
              .map(e => [e.id || e.textContent, e.getBoundingClientRect()])
              .filter(([, r]) => r.width < 44 || r.height < 44).map(([id]) => id);""")
        self.assertEqual(small, [])
        for _ in range(5):
            self.answer(0)
        self.wait_panel(0, "perfectPanel")
        self.shot("one-lane-perfect")

    def test_switch_to_three_lanes(self):
        self.click("layoutSwitch")
        wait_for(self.driver, lambda d: shown(d, "startButton_2"), "three lanes")
        self.driver.set_window_size(1024, 768)
        self.assertTrue(shown(self.driver, "startButton_2"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
