#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The ミルテカ developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the page's fonts: each IPA font cut down to the characters the page draws, as WOFF2.

Usage: page_fonts.py OUTPUT_FOLDER FONT... -- SOURCE...

The characters are printable ASCII and every one in the given source files (the page's scripts,
the layout's captions, the problems, headers, marks and messages of the lane). A typed name's
characters that are not among them draw in the device's own font. Hinting is left out: it is a
third of each font, and the browser draws these sizes well without it.
"""

import os
import subprocess
import sys


def page_characters(sources):
    characters = {chr(c) for c in range(0x20, 0x7F)}
    for source in sources:
        with open(source, encoding="utf-8") as file:
            characters |= {c for c in file.read() if c.isprintable()}
    return "".join(sorted(characters))


def main():
    split = sys.argv.index("--")
    output, fonts, sources = sys.argv[1], sys.argv[2:split], sys.argv[split + 1:]
    os.makedirs(output, exist_ok=True)
    text_file = os.path.join(output, "characters.txt")
    with open(text_file, "w", encoding="utf-8") as file:
        file.write(page_characters(sources))
    for font in fonts:
        name = os.path.splitext(os.path.basename(font))[0] + ".woff2"
        subprocess.run([sys.executable, "-m", "fontTools.subset", font, f"--text-file={text_file}", "--flavor=woff2", "--no-hinting",
                        f"--output-file={os.path.join(output, name)}"], check=True)


if __name__ == "__main__":
    main()
