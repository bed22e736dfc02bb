#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The ミルテカ developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A class day against a running miruteka-server: many pupils, each answering every few seconds.

Each simulated pupil opens one lane on its class's link, starts under a name of its own, picks
a level and answers the problems it is shown (mostly right, now and then wrong), one answer
every PERIOD seconds, choosing a level again whenever a set ends. An event that gets no answer
within its timeout is sent again with the same event number, as the page does.

Prints the events' times (median and 99th percentile), how many were sent again, and the
generator's own CPU time, and writes a JSON summary (--summary) with the checks each pupil saw
answered, so that the caller can count the answer lines in the record files against it: a line
missing is an event lost, a line too many is one written twice.

    class_day.py --period 5 --seconds 60 URL_OF_CLASS_1 URL_OF_CLASS_2 ...
"""
import argparse
import asyncio
import json
import os
import random
import resource
import statistics
import time
import urllib.parse
from decimal import Decimal


def answer_of(problem):
    """The exact answer of a problem as the server shows it ("43.6 X 623 =", "3.5 + 1.36 X 7.2 =",
    "A X C ＋ B X C =")."""
    total = Decimal(0)
    for term in problem.replace("=", "").replace("＋", "+").split("+"):
        product = Decimal(1)
        for factor in term.split("X"):
            product *= Decimal(factor.strip())
        total += product
    return format(total.normalize(), "f")


class Connection:
    """One keep-alive HTTP/1.1 connection to the server, as one pupil's device holds it."""

    def __init__(self, host, port):
        self.host, self.port = host, port
        self.reader = self.writer = None

    async def post(self, path, body, timeout):
        data = json.dumps(body, ensure_ascii=False).encode()
        request = (f"POST {path} HTTP/1.1\r\nHost: {self.host}:{self.port}\r\n"
                   f"Content-Type: application/json\r\nContent-Length: {len(data)}\r\n\r\n").encode() + data
        try:
            if self.writer is None:
                self.reader, self.writer = await asyncio.wait_for(
                    asyncio.open_connection(self.host, self.port), timeout)
            self.writer.write(request)
            return await asyncio.wait_for(self._answer(), timeout)
        except (OSError, asyncio.TimeoutError, asyncio.IncompleteReadError, ValueError):
            self.close()
            return None

    async def _answer(self):
        status_line = await self.reader.readline()
        status = int(status_line.split()[1])
        length = 0
        while True:
            line = await self.reader.readline()
            if line in (b"\r\n", b""):
                break
            name, _, value = line.decode("latin-1").partition(":")
            if name.strip().lower() == "content-length":
                length = int(value)
        body = await self.reader.readexactly(length)
        return status, json.loads(body) if body else {}

    def close(self):
        if self.writer is not None:
            self.writer.close()
        self.reader = self.writer = None


class Pupil:
    def __init__(self, class_url, number, stats, rng):
        url = urllib.parse.urlsplit(class_url)
        self.base = url.path.rstrip("/")
        self.connection = Connection(url.hostname, url.port or 80)
        self.lane = "%032x" % rng.getrandbits(128)
        self.tab = "%032x" % rng.getrandbits(128)
        self.name = "ぷ%05d" % number
        self.seq = 0
        self.stats = stats
        self.rng = rng
        self.checks = 0  # checks answered with a mark: each is one answer line

    async def send(self, event, **fields):
        self.seq += 1
        body = {"tab": self.tab, "lane": self.lane, "seq": self.seq, "event": event, **fields}
        first = time.monotonic()
        tries = 0
        while True:
            tries += 1
            answer = await self.connection.post(self.base + "/api/event", body, timeout=5)
            if answer is not None and answer[0] == 429:
                await asyncio.sleep(0.2)
                continue
            if answer is not None:
                break
            self.stats["resent"] += 1
        self.stats["times"].append(time.monotonic() - first)
        status, view = answer
        if status != 200:
            self.stats["refused"][str(status)] = self.stats["refused"].get(str(status), 0) + 1
            return None
        return view

    async def day(self, period, until):
        await asyncio.sleep(self.rng.uniform(0, period))  # pupils do not all press at once
        opened = await self.connection.post(self.base + "/api/lanes", {"tab": self.tab, "lanes": [self.lane]}, 10)
        if opened is None or opened[0] != 200:
            self.stats["refused"]["lanes"] = self.stats["refused"].get("lanes", 0) + 1
            return
        view = await self.send("start", name=self.name, quota=10)
        while view is not None and time.monotonic() < until:
            if view.get("panel") in ("perfect", "finished"):
                view = await self.send("closePanel")
            elif view.get("panel") == "levels":
                view = await self.send("level", level=self.rng.randint(1, 10))
            elif view.get("panel") == "problem":
                right = answer_of(view["problem"])
                typed = right if self.rng.random() < 0.8 else right + "1"
                view = await self.send("check", typed=typed)
                if view is not None and view.get("mark"):
                    self.checks += 1
                await asyncio.sleep(period)
            else:
                break
        self.connection.close()


async def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("classes", nargs="+", help="the class links the server printed")
    parser.add_argument("--pupils", type=int, default=40, help="pupils per class")
    parser.add_argument("--period", type=float, default=5.0, help="seconds between a pupil's answers")
    parser.add_argument("--seconds", type=float, default=60.0, help="length of the day")
    parser.add_argument("--summary", help="a JSON file for the pupils' names and answered checks")
    args = parser.parse_args()

    stats = {"times": [], "resent": 0, "refused": {}}
    rng = random.Random(20261214)
    pupils = [Pupil(url, c * args.pupils + i, stats, random.Random(rng.getrandbits(64)))
              for c, url in enumerate(args.classes) for i in range(args.pupils)]
    began = time.monotonic()
    cpu_before = resource.getrusage(resource.RUSAGE_SELF)
    await asyncio.gather(*(p.day(args.period, began + args.seconds) for p in pupils))
    cpu_after = resource.getrusage(resource.RUSAGE_SELF)
    wall = time.monotonic() - began

    times = sorted(stats["times"])
    cpu = (cpu_after.ru_utime - cpu_before.ru_utime) + (cpu_after.ru_stime - cpu_before.ru_stime)
    if times:
        p99 = times[min(len(times) - 1, int(len(times) * 0.99))]
        print(f"{len(pupils)} pupils, {len(times)} events in {wall:.0f} s ({len(times) / wall:.0f} a second): "
              f"median {statistics.median(times) * 1000:.1f} ms, 99th percentile {p99 * 1000:.1f} ms, "
              f"sent again {stats['resent']}, refused {stats['refused'] or 'none'}")
    print(f"the load generator's own CPU: {cpu:.1f} s in {wall:.0f} s ({100 * cpu / wall:.0f} % of a core)")
    if args.summary:
        with open(args.summary, "w", encoding="utf-8") as out:
            json.dump({p.name: p.checks for p in pupils}, out, ensure_ascii=False)


if __name__ == "__main__":
    os.environ.setdefault("PYTHONHASHSEED", "0")
    asyncio.run(main())
