#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The program's two windows as the platform sees them, from another process:
captions, icons, frames, client areas, owner and taskbar, stacking, what
Translate brings forward, minimising and restoring, Alt+Tab and closing.
Each case is written once; the facts come from X11 and its window manager
(openbox), or from Windows' own calls under Wine. See desktop.py for how to
run it."""
import os
import sys

import desktop
from desktop import check, skip, wait_for

MAIN, RESULTS = "Quarnel", "QUARNEL Results"
ICONS = os.path.join(os.path.dirname(os.path.realpath(__file__)), "..", "desktop", "icons")
HI = desktop.listing_in_a_row("Hi")


def scaled(size, window):
    """A size given at 96 dpi, in the window's own pixels."""
    return [round(s * (window["dpi"] or 96) / 96) for s in size]


def near(got, want):
    return all(abs(g - w) <= 1 for g, w in zip(got, want))


def by_id(facts, window_id):
    return next((w for w in facts["windows"] if w["id"] == window_id), None)


def above(facts, upper, lower):
    """Whether `upper` is stacked above `lower`."""
    stack = facts["stacking"]
    return upper["id"] in stack and lower["id"] in stack and (
        stack.index(upper["id"]) > stack.index(lower["id"]))


def overlap(one, other):
    """Whether two rectangles (left, top, width, height) overlap."""
    return (one[0] < other[0] + other[2] and other[0] < one[0] + one[2] and
            one[1] < other[1] + other[3] and other[1] < one[1] + one[3])


def client_area(window):
    """Where the window's client area is on the screen. Its frame, under Wine,
    is drawn by the window manager, not where Windows' calls say."""
    return [*window["client_at"], *window["client"]]


def carries_the_icon(session, window, what):
    """Every image of the window's icon is the program's own of that size, and
    the sizes that the platform asks for are there: 16, 32 and 48 on X11, the
    small and big icon on Windows."""
    icons, wanted = session.platform.icons(window)
    sizes = sorted(icon["width"] for icon in icons if icon["width"])
    check(wanted <= set(sizes), f"{what} carries the program's icon at {sorted(wanted)} px "
          f"(read: {sizes})")
    for icon in icons:
        size = icon["width"]
        png = os.path.join(ICONS, f"{size}.png")
        if not os.path.exists(png):
            continue
        check(desktop.same_image(desktop.decoded(icon), desktop.icon_pixels(png, size)),
              f"{what}'s {icon['role'] + ' ' if icon['role'] else ''}icon of {size} px is the "
              f"program's {size}.png")


def the_main_window(session):
    main = session.window(MAIN)
    if not check(main is not None, "the main window is shown, with the caption Quarnel"):
        raise RuntimeError("no main window")
    check(near(main["client"], scaled((351, 265), main)),
          f"its client area is 351 x 265 at 96 dpi (read: {main['client']} at "
          f"{main['dpi'] or 96} dpi)")
    check(main["owner"] is None and main["taskbar"] and main["type"] == "normal",
          "it is a window of its own, with a taskbar button")
    check(main["actions"] == ["minimise", "close"],
          f"its frame offers minimise and close, and no maximise or resize, its size being "
          f"fixed (read: {main['actions']})")
    check(main["native_children"] == 0,
          f"its controls are drawn in it, with no native windows of their own "
          f"(read: {main['native_children']})")
    carries_the_icon(session, main, "the main window")


def translate_shows_the_results_window(session):
    session.activate(MAIN)
    # The prompt is selected at start, so typing replaces it.
    session.type("Hi")
    session.keys("Tab", "Tab", "Return")
    results = session.window(RESULTS)
    if not check(results is not None, "Translate shows the results window, QUARNEL Results"):
        raise RuntimeError("no results window")
    main = session.window(MAIN)
    check(results["owner"] == main["id"], "the main window owns it")
    check(not overlap(client_area(results), client_area(main)),
          f"it opens beside the main window, covering none of it (read: "
          f"{client_area(results)} beside {client_area(main)})")
    check(not results["taskbar"], "it has no taskbar button")
    check(results["type"] == "normal",
          f"it is an ordinary window, not a tool window or a dialog (read: {results['type']})")
    check(results["actions"] == ["minimise", "maximise", "close", "resize"],
          f"its frame offers minimise, maximise and close, and resizes "
          f"(read: {results['actions']})")
    check(near(results["client"], scaled((334, 290), results)),
          f"its client area is 334 x 290 at 96 dpi (read: {results['client']})")
    check(results["native_children"] == 0,
          f"its box is drawn in it, with no native window (read: {results['native_children']})")
    carries_the_icon(session, results, "the results window")
    check(wait_for(lambda: session.is_active(RESULTS)), "it comes to the foreground")
    # From the caret to the end of its line: the whole first line only where
    # the caret is at the very start of the listing, in the focused box.
    first = HI.split("\r\n")[0]
    check(session.clipboard_after("shift+End", "ctrl+c", holds=first) == first,
          "the focus is in its box, with the caret at the start of the listing")
    check(session.copy_listing(HI) == HI, "Ctrl+A, Ctrl+C copies the listing, with CR LF")


def the_results_window_stays_above_its_owner(session):
    check(session.activate(MAIN), "the main window can be made active again")
    facts = session.platform.facts()
    results, main = session.window(RESULTS), session.window(MAIN)
    check(results["visible"] and above(facts, results, main),
          "the results window stays open, above the main window")


def translate_again_brings_the_listing_forward(session):
    # The focus went back to Translate, where it was.
    session.keys("space")
    check(wait_for(lambda: session.is_active(RESULTS)),
          "Translate from the main window brings the results window to the foreground")
    check(len(session.windows(RESULTS)) == 1, "there is still one results window")


def a_minimised_results_window_comes_back(session):
    results = session.window(RESULTS)
    session.platform.minimise(results)
    check(wait_for(lambda: session.windows(RESULTS)[0]["minimised"]),
          "the results window can be minimised")
    if session.windows(MAIN)[0]["minimised"]:
        # Openbox minimises a window with the window it belongs to.
        skip("Translate brings back a results window minimised on its own",
             "the window manager minimised the main window with it")
        session.activate(MAIN)
        back = wait_for(lambda: session.window(RESULTS, 1))
        check(back is not None and not back["minimised"],
              "restoring the main window brings the results window back with it")
        return
    session.activate(MAIN)
    session.keys("space")
    back = wait_for(lambda: session.window(RESULTS, 1))
    check(back is not None and not back["minimised"] and near(back["client"],
                                                            results["client"]),
          "Translate brings it back, at the size it had")
    check(wait_for(lambda: session.is_active(RESULTS)), "in the foreground")
    check(session.copy_listing(HI) == HI, "with its listing in its box")


def minimising_the_main_window_takes_the_results_away(session):
    session.activate(MAIN)
    session.platform.minimise(session.window(MAIN))
    hidden = wait_for(lambda: all(not w["visible"] or w["minimised"]
                                  for w in session.platform.facts()["windows"]))
    check(hidden, "minimising the main window takes the results window away with it")
    session.activate(MAIN)
    back = wait_for(lambda: session.window(RESULTS, 1))
    check(back is not None and not back["minimised"],
          "restoring the main window brings the results window back")


def alt_tab_goes_back_to_the_main_window(session):
    session.activate(RESULTS)
    # Alt held as a person holds it.
    desktop.xdotool("keydown", "alt", "sleep", "0.2", "key", "Tab", "sleep", "0.2", "keyup", "alt")
    check(wait_for(lambda: session.is_active(MAIN)), "Alt+Tab goes back to the main window")
    check(session.window(RESULTS, 1) is not None, "and leaves the results window open")
    # A click at the very start of the message leaves the caret there and
    # selects nothing: the next letter goes in front.
    session.click(MAIN, 14, 27)
    session.type("Z")
    session.keys("Tab", "Tab", "space")
    wait_for(lambda: session.is_active(RESULTS))
    listing = desktop.listing_in_a_row("ZHi")
    check(session.copy_listing(listing) == listing,
          "a click into the message puts the caret where it falls, selecting nothing")


def the_primary_selection_keeps_cr_lf(session):
    if not session.platform.has_primary_selection:
        return skip("the primary selection keeps CR LF", "Windows has no primary selection")
    listing = desktop.listing_in_a_row("ZHi")
    session.keys("ctrl+Home", "ctrl+shift+End")
    got = wait_for(lambda: (lambda text: text if text == listing else None)(
        session.platform.clipboard("primary")))
    check(got == listing, "selecting the listing puts it in the primary selection with CR LF")


def closing_the_results_window_discards_it(session):
    session.activate(RESULTS)
    session.keys("alt+F4")
    check(wait_for(lambda: not session.windows(RESULTS)), "Alt+F4 closes the results window")
    session.activate(MAIN)
    session.keys("space")
    check(session.window(RESULTS) is not None and len(session.windows(RESULTS)) == 1,
          "Translate brings one results window back")
    check(wait_for(lambda: session.is_active(RESULTS)), "in the foreground")


CASES = [
    the_main_window,
    translate_shows_the_results_window,
    the_results_window_stays_above_its_owner,
    translate_again_brings_the_listing_forward,
    a_minimised_results_window_comes_back,
    minimising_the_main_window_takes_the_results_away,
    alt_tab_goes_back_to_the_main_window,
    the_primary_selection_keeps_cr_lf,
    closing_the_results_window_discards_it,
]

if __name__ == "__main__":
    sys.exit(desktop.run(CASES, sys.argv))
