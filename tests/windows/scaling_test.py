#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Both windows at Windows' display scaling, 100, 125, 150 and 200 % (96, 120,
144 and 192 dpi), each in a fresh Wine prefix: the client areas, as Windows'
calls give them, and every control's rectangle, as UI Automation gives it,
are the design's scaled by the factor, within a pixel; the listing is the same
at every scale. With --screenshots FOLDER, both windows are shot at each scale.
Run through with_x_server.sh, with Debian 13's Wine 10.
Usage: scaling_test.py QUARNEL.ZIP WIN32_FACTS.EXE CLIPBOARD_TEXT.EXE UIA_CLIENT.EXE
                       [--screenshots FOLDER]"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.realpath(__file__)), ".."))
import desktop  # noqa: E402
from accessibility_test import Uia, find, window  # noqa: E402
from desktop import check  # noqa: E402
from window_manager_test import client_area, overlap  # noqa: E402

MAIN, RESULTS = "Quarnel", "QUARNEL Results"
# Where each control sits at 96 dpi, relative to the client area. The labels
# size themselves to their captions, in a font that grows with the scale:
# their places are the design's.
CONTROLS = [("text", "Message", (12, 24, 329, 69)), ("text", "Text width", (12, 120, 69, 19)),
            ("button", "Translate", (28, 160, 109, 49))]
LABELS = [("Message:", (4, 8)), ("Text Width:", (0, 104))]
MESSAGE = "Scale 150"


def near(got, want):
    return all(abs(g - w) <= 1 for g, w in zip(got, want))


def relative(rect, window):
    x, y = window["client_at"]
    return [rect[0] - x, rect[1] - y, rect[2], rect[3]]


def at_scale(argv, log_pixels, shots):
    factor = log_pixels / 96

    def scaled(numbers):
        return [round(n * factor) for n in numbers]

    platform = desktop.Windows(*argv[1:4], log_pixels=log_pixels)
    session = desktop.Session(platform)
    percent = f"{round(factor * 100)} %"
    try:
        main = session.window(MAIN)
        if not check(main is not None, f"{percent}: the main window is shown"):
            return
        check(main["dpi"] == log_pixels, f"{percent}: Windows gives it {log_pixels} dpi "
              f"(read: {main['dpi']})")
        check(near(main["client"], scaled((351, 265))),
              f"{percent}: its client area is {scaled((351, 265))} (read: {main['client']})")
        reader = Uia(argv[4])
        tree = window(reader, MAIN)
        for role, name, rect in CONTROLS:
            node = tree and find(tree, role, name)
            got = node and relative(node["rect"], main)
            check(got is not None and near(got, scaled(rect)),
                  f"{percent}: the {role} {name!r} is at {scaled(rect)} (read: {got})")
        for caption, place in LABELS:
            node = tree and find(tree, "label", caption)
            got = node and relative(node["rect"], main)[:2]
            check(got is not None and near(got, scaled(place)),
                  f"{percent}: the label {caption!r} is at {scaled(place)} (read: {got})")
        session.activate(MAIN)
        session.type(MESSAGE)
        session.keys("Tab", "Tab", "Return")
        results = session.window(RESULTS)
        if not check(results is not None, f"{percent}: Translate shows the results window"):
            return
        check(not overlap(client_area(results), client_area(main)),
              f"{percent}: it opens beside the main window (read: {client_area(results)} beside "
              f"{client_area(main)})")
        check(near(results["client"], scaled((334, 290))),
              f"{percent}: its client area is {scaled((334, 290))} (read: {results['client']})")
        listing_node = find(window(reader, RESULTS) or {"children": []}, "text", "Listing")
        got = listing_node and relative(listing_node["rect"], results)
        check(got is not None and near(got, [0, 0, *results["client"]]),
              f"{percent}: the listing fills it (read: {got})")
        expected = desktop.listing_of(*((10 * i, 0, c) for i, c in enumerate(MESSAGE)
                                        if c.isalnum()))
        check(session.copy_listing(expected) == expected,
              f"{percent}: the listing is the same as at every other scale")
        if shots:
            for name, caption in [("main", MAIN), ("results", RESULTS)]:
                subprocess.run(["import", "-frame", "-window", session.x_window(caption),
                                os.path.join(shots, f"{name}-{log_pixels}dpi.png")], check=True)
    finally:
        session.end()


def main(argv):
    shots = None
    if "--screenshots" in argv:
        at = argv.index("--screenshots")
        shots, argv = argv[at + 1], argv[:at] + argv[at + 2:]
        os.makedirs(shots, exist_ok=True)
    if len(argv) != 5:
        sys.exit(__doc__)
    for log_pixels in [96, 120, 144, 192]:
        at_scale(argv, log_pixels, shots)
    print(f"{len(desktop.failures)} failed" if desktop.failures else "all passed", flush=True)
    return 1 if desktop.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
