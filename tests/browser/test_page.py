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
    width, height = 1366, 768

    def setUp(self):
        self.answers = {}
        self.server = Server(SERVER)
        self.addCleanup(self.server.stop)
        self.driver = browser(self.width, self.height)
        self.addCleanup(self.driver.quit)
        self.open()

    def open(self, query=""):
        self.driver.get(self.server.class_url + query)
        wait_for(self.driver, lambda d: shown(d, "startButton_0") and d.execute_script(
            "return document.fonts.status") == "loaded", "the page drawn")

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
        return by_id(self.driver, f"problemText_{lane}").text

    def type_and_check(self, lane, typed):
        for character in typed:
            self.click(f"pointKey_{lane}" if character == "." else f"digitKey{character}_{lane}")
        self.assertEqual(by_id(self.driver, f"answerBox_{lane}").get_attribute("value"), typed)
        header = by_id(self.driver, f"problemHeader_{lane}").text
        self.click(f"checkButton_{lane}")
        # The mark over the problem for the pause, then the lane takes presses again.
        wait_for(self.driver, lambda d: by_id(d, f"problemMark_{lane}").text in ("○", "×"), "the mark")
        wait_for(self.driver, lambda d: by_id(d, f"problemMark_{lane}").text == "", "the mark wiped")
        return header

    def answer(self, lane, right=True):
        wait_for(self.driver, lambda d: self.problem(lane), f"a problem in lane {lane}")
        problem = self.problem(lane)
        expected = right_answer(problem)
        typed = expected if right else expected + "1"
        self.type_and_check(lane, typed)
        self.answers.setdefault(lane, []).append((problem, typed, "○" if right else "×"))

    def assert_record(self, name, level, answers):
        """The record file of a pupil, line by line: the header, the level's start, each answer as
        the page showed and took it, and the return to the menu that ends the set."""
        [record] = [f for f in self.server.record_files() if f.startswith(name + "_")]
        self.assertRegex(record, r"_\d{4}_\d{4}\.REC$")
        lines = self.server.record_lines(record)
        time_text = r"\d\d:\d\d:\d\d"
        expected = [re.escape(f"ミルテカ '{name}'"), f"レベル{level:02},'スタート','{time_text}'"]
        expected += [re.escape(f"'{problem}','{typed}',{mark},") + r"\d+,\d+'" for problem, typed, mark in answers]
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
        # The whole window in the viewport.
        rect = self.driver.execute_script("return document.getElementById('window').getBoundingClientRect().toJSON()")
        viewport = self.driver.execute_script("return [innerWidth, innerHeight]")
        self.assertLessEqual(rect["right"], viewport[0] + 0.5)
        self.assertLessEqual(rect["bottom"], viewport[1] + 0.5)
        self.assertGreater(max(rect["width"] / viewport[0], rect["height"] / viewport[1]), 0.99)
        self.shot("names")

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
        # Lane 0: a wrong answer, then right: finished with a miss.
        self.answer(0, right=False)
        self.assertEqual(by_id(self.driver, "answerBox_0").get_attribute("value"), "")
        for _ in range(5):
            self.answer(0)
        self.wait_panel(0, "finishedPanel")
        self.assertEqual(by_id(self.driver, "resultCount_0").text, "出題数(5) ○○○○×")
        # Lane 1: a give-up (three wrong) moves on; the set then runs one longer.
        first = self.problem(1)
        first_header = by_id(self.driver, "problemHeader_1").text
        for _ in range(3):
            self.answer(1, right=False)
        wait_for(self.driver, lambda d: by_id(d, "problemHeader_1").text != first_header, "the next problem")
        self.assertIn("×", by_id(self.driver, "problemHeader_1").text)
        del first
        for _ in range(8):
            self.answer(1)
        self.wait_panel(1, "finishedPanel")
        self.assertEqual(by_id(self.driver, "resultCount_1").text, "出題数(9) ○○○○○○○○×")
        # Lane 2: ten right: perfect.
        for _ in range(10):
            self.answer(2)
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
            self.click(f"pointKey_0" if character == "." else f"digitKey{character}_0")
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
