#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The ミルテカ developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The pupil's page: what its first screen fetches, by file, gzipped (as a server or proxy would
send it; fonts and pictures are already compressed and count as they are), and its first paint
in headless Chromium with the CPU slowed four times, as on a low-end Chromebook. Figures only.

Usage: page_weight.py SERVER_PROGRAM [RUNS]
"""

import gzip
import os
import sys
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
from page_support import Server, browser, shown, wait_for  # noqa: E402

ALREADY_COMPRESSED = (".woff2", ".png", ".webp")


def sent_size(url):
    with urllib.request.urlopen(url) as answer:
        body = answer.read()
    if url.endswith(ALREADY_COMPRESSED):
        return len(body), len(body)
    return len(body), len(gzip.compress(body, 9))


def main():
    program = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    server = Server([program])
    driver = browser(1366, 768)
    try:
        driver.execute_cdp_cmd("Network.enable", {})
        driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        driver.get(server.class_url)
        wait_for(driver, lambda d: shown(d, "startButton_0") and d.execute_script(
            "return document.fonts.status") == "loaded", "the page drawn")
        time.sleep(0.5)
        # Every file the first screen loads, the layout's JSON fetched by the script among them;
        # the lanes' events and answers are not files and stay out.
        urls = driver.execute_script("""
            const files = new URL(document.body.dataset.static, location.href).href + '/';
            return [location.href, ...performance.getEntriesByType('resource')
              .filter(e => (e.initiatorType !== 'fetch' && e.initiatorType !== 'xmlhttprequest') ||
                           e.name.startsWith(files))
              .map(e => e.name)];""")
        total = 0
        print(f"{'file':40} {'bytes':>9} {'gzipped':>9}")
        for url in dict.fromkeys(urls):
            raw, sent = sent_size(url)
            total += sent
            if url == urls[0]:
                name = "(the page)"
            elif "/static/" in url:
                name = url.split("/static/", 1)[-1].split("/", 1)[-1]
            else:
                name = url.rsplit("/", 1)[-1]  # the manifest, beside the page
            print(f"{name:40} {raw:9} {sent:9}")
        print(f"{'first screen, compressed':40} {'':9} {total:9}  (goal under 153600)")

        driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
        paints = []
        for _ in range(runs):
            driver.execute_cdp_cmd("Network.clearBrowserCache", {})
            driver.get(server.class_url)
            wait_for(driver, lambda d: d.execute_script(
                "return performance.getEntriesByName('first-contentful-paint').length"), "the first paint", 30)
            paints.append(driver.execute_script(
                "return performance.getEntriesByName('first-contentful-paint')[0].startTime"))
        paints.sort()
        print(f"first contentful paint, CPU slowed 4x, {runs} cold loads: median {paints[len(paints) // 2]:.0f} ms, "
              f"slowest {paints[-1]:.0f} ms  (goal under 1000 ms)")
    finally:
        driver.quit()
        server.stop()


if __name__ == "__main__":
    main()
