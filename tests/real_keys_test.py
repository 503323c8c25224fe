#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The focus rules as the platform delivers real key presses and clicks (X
input through xdotool, which Wine hands to Windows' own platform of Qt): the
prompt selected at start, Tab and Shift+Tab into the message selecting it, a
click leaving the caret where it falls, Space and Return on Translate, and
the warning for a width that does not convert. What each step left in the
boxes is read as a user reads it: from the listing that Translate makes of
them, copied with Ctrl+A, Ctrl+C. See desktop.py for how to run it."""
import sys

import desktop
from desktop import check, listing_in_a_row, listing_of, skip, wait_for

MAIN, RESULTS = "Quarnel", "QUARNEL Results"
# Where a click lands in the main window, at 96 dpi: the very start of the
# message, the far end of its first line, and the width box.
MESSAGE_START, MESSAGE_END, WIDTH = (14, 27), (300, 30), (40, 129)


def listing_after_translate(session, keys, expected, what):
    """Presses `keys`, which end in a Translate, and checks the listing that
    the results window then holds."""
    session.keys(*keys)
    check(wait_for(lambda: session.is_active(RESULTS)), f"{what}: the results window comes forward")
    got = session.copy_listing(expected)
    check(got == expected, f"{what}: the listing is as expected" +
          ("" if got == expected else f" (read: {got!r})"))


def the_prompt_is_selected_at_start(session):
    if not check(session.window(MAIN) is not None, "the main window is shown"):
        raise RuntimeError("no main window")
    session.activate(MAIN)
    session.type("Hi")
    listing_after_translate(session, ["Tab", "Tab", "Return"], listing_in_a_row("Hi"),
                            "typing at start replaces the prompt, and Return on Translate "
                            "translates")


def tab_into_the_message_selects_it(session):
    # Back in the main window the focus is on Translate, where it was.
    session.activate(MAIN)
    session.keys("Tab")
    session.type("AB")
    listing_after_translate(session, ["Tab", "Tab", "space"], listing_in_a_row("AB"),
                            "Tab into the message selects it whole, and Space on Translate "
                            "translates")


def shift_tab_into_the_message_selects_it(session):
    session.activate(MAIN)
    session.keys("shift+Tab", "shift+Tab")
    session.type("CD")
    listing_after_translate(session, ["Tab", "Tab", "Return"], listing_in_a_row("CD"),
                            "Shift+Tab into the message selects it whole")


def a_click_leaves_the_caret_where_it_falls(session):
    session.activate(MAIN)
    session.click(MAIN, *MESSAGE_START)
    session.type("X")
    session.click(MAIN, *MESSAGE_END)
    session.type("Y")
    listing_after_translate(session, ["Tab", "Tab", "Return"], listing_in_a_row("XCDY"),
                            "a click into the message selects nothing and puts the caret "
                            "where it falls, at the start or the end")


def a_width_that_does_not_convert_warns(session):
    shown = listing_in_a_row("XCDY")
    for dismiss, width, listing in [
            ("Return", "30", listing_of((0, 0, "X"), (10, 0, "C"), (20, 0, "D"), (0, 15, "Y"))),
            ("Escape", "640", listing_in_a_row("XCDY"))]:
        session.activate(MAIN)
        session.click(MAIN, *WIDTH)
        session.keys("ctrl+a")
        session.type("abc")
        session.keys("Tab", "Return")
        # The warning's window has the main window's caption, and its owner.
        warning = session.window(MAIN, 20, owned=True)
        if not check(warning is not None, f"a width of abc brings up the warning ({dismiss})"):
            continue
        check(warning["owner"] == session.window(MAIN, 1, owned=False)["id"],
              "the main window owns it")
        if session.platform.copies_message_text:
            text = session.clipboard_after("ctrl+c")
            check("Quarnel cannot use \u201cabc\u201d as the text width." in text and
                  "Enter a whole number of LDraw units from -2147483648 to 2147483647, "
                  "such as 640." in text,
                  f"Ctrl+C copies its text, which says why and what to enter (read: {text!r})")
        else:
            skip("the warning's text, copied with Ctrl+C",
                 "Qt's message box copies its text so on Windows only")
        session.keys(dismiss)
        check(wait_for(lambda: session.window(MAIN, 0, owned=True) is None),
              f"{dismiss} closes the warning")
        session.activate(RESULTS)
        check(session.copy_listing(shown) == shown, "the results window holds the listing it had")
        # Back in the main window, the width, still selected, is replaced by
        # what is typed next.
        session.activate(MAIN)
        session.type(width)
        listing_after_translate(session, ["Tab", "Return"], listing,
                                f"{dismiss} gives the focus back to the width, selected")
        shown = listing


CASES = [
    the_prompt_is_selected_at_start,
    tab_into_the_message_selects_it,
    shift_tab_into_the_message_selects_it,
    a_click_leaves_the_caret_where_it_falls,
    a_width_that_does_not_convert_warns,
]

if __name__ == "__main__":
    sys.exit(desktop.run(CASES, sys.argv))
