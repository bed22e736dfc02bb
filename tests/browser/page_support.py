# SPDX-FileCopyrightText: 2026 The ミルテカ developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The server over a real socket on 127.0.0.1 and Debian's Chromium, headless, through its driver."""

import os
import re
import signal
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


class Server:
    """The server program given on the command line, on a port of its own choosing, writing to a
    fresh record folder."""

    def __init__(self, command):
        self.folder = tempfile.TemporaryDirectory(prefix="miruteka-page-")
        self.records = os.path.join(self.folder.name, "records")
        os.makedirs(self.records)
        self.process = subprocess.Popen(
            command + ["--listen", "127.0.0.1:0", "--record-folder", self.records + "/"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd=self.folder.name,
            env=dict(os.environ, HOME=self.folder.name))
        self.class_url = None
        deadline = time.monotonic() + 30
        while self.class_url is None and time.monotonic() < deadline:
            line = self.process.stdout.readline()
            if not line:
                break
            match = re.match(r"class: (\S+)", line)
            if match:
                self.class_url = match.group(1)
        if self.class_url is None:
            self.stop()
            raise RuntimeError("the server printed no class link")

    def pause(self):
        self.process.send_signal(signal.SIGSTOP)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def record_files(self):
        return sorted(name for name in os.listdir(self.records) if name.upper().endswith(".REC"))

    def record_lines(self, name):
        with open(os.path.join(self.records, name), "rb") as file:
            data = file.read()
        assert data.endswith(b"\r\n"), f"{name} does not end with CR LF"
        return data.decode("cp932").split("\r\n")[:-1]

    def stop(self):
        self.resume()
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.folder.cleanup()


def browser(width, height):
    """Headless Chromium at a window size; its own fresh profile."""
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="miruteka-chromium-")
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--disable-dev-shm-usage", f"--user-data-dir={profile}", f"--window-size={width},{height}"):
        options.add_argument(flag)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.profile_folder = profile
    return driver


def wait_for(driver, condition, what, timeout=15):
    return WebDriverWait(driver, timeout, poll_frequency=0.05).until(lambda d: condition(d), message=what)


def by_id(driver, element_id):
    return driver.find_element(By.ID, element_id)


def shown(driver, element_id):
    elements = driver.find_elements(By.ID, element_id)
    return bool(elements) and elements[0].is_displayed()
