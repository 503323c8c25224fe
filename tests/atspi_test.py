#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The program as a screen reader meets it: from another process, over the
# accessibility bus (AT-SPI). Walks both windows, types a message and presses
# Translate from the keyboard, waits for the listing to take the focus and
# reads it. Run through run_atspi_test.sh, which provides the X server, the
# window manager and a private D-Bus session.
# Usage: atspi_test.py QUARNEL
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

failures = []
LABEL, TEXT = pyatspi.ROLE_LABEL, pyatspi.ROLE_TEXT


def check(ok, what):
    print(("ok     " if ok else "FAILED ") + what)
    if not ok:
        failures.append(what)


def wait_for(find, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Quarnel" and app.childCount > 0:
            return app
    return None


def window(app, caption):
    for child in app:
        if child is not None and child.name == caption:
            return child
    return None


def controls(frame):
    return {(child.getRole(), child.name): child for child in frame}


def role_name(role):
    """The role's name as the installed libatspi spells it ("push button" or "button")."""
    return Atspi.role_get_name(role)


def targets(accessible, relation):
    for rel in accessible.getRelationSet():
        if rel.getRelationType() == relation:
            return [rel.getTarget(i).name for i in range(rel.getNTargets())]
    return []


def is_window(accessible):
    return accessible is not None and accessible.getRole() in (pyatspi.ROLE_FRAME,
                                                               pyatspi.ROLE_WINDOW)


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([sys.argv[1]], env=env)
    try:
        run(program)
    finally:
        program.terminate()
        program.wait(10)
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


def run(program):
    app = wait_for(application)
    check(app is not None, "the program is on the accessibility bus")
    if app is None:
        return
    main_window = window(app, "Quarnel")
    check(is_window(main_window), "the main window is a window named Quarnel")
    if main_window is None:
        return

    found = controls(main_window)
    for role, name in [(LABEL, "Message:"), (TEXT, "Message"), (LABEL, "Text Width:"),
                       (TEXT, "Text width"), (pyatspi.ROLE_PUSH_BUTTON, "Translate")]:
        check((role, name) in found, f"the main window holds the {role_name(role)} {name!r}")
    for caption, box in [("Message:", "Message"), ("Text Width:", "Text width")]:
        if (LABEL, caption) in found and (TEXT, box) in found:
            check(targets(found[(LABEL, caption)], pyatspi.RELATION_LABEL_FOR) == [box],
                  f"{caption!r} is the label for {box!r}")
            check(targets(found[(TEXT, box)], pyatspi.RELATION_LABELLED_BY) == [caption],
                  f"{box!r} is labelled by {caption!r}")
        if (TEXT, box) in found:
            check(found[(TEXT, box)].getState().contains(pyatspi.STATE_EDITABLE),
                  f"{box!r} is editable")

    # Keys go to the active window, so wait until the window manager has made
    # the main window active.
    active = wait_for(lambda: main_window if main_window.getState().contains(
        pyatspi.STATE_ACTIVE) else None, 10)
    check(active is not None, "the main window is active at start")

    focused = []

    def on_focus(event):
        if event.detail1 == 1 and event.source.name == "Listing":
            focused.append(event.source)
            pyatspi.Registry.stop()

    def type_and_translate():
        # The prompt is selected at start, so typing replaces it.
        subprocess.run(["xdotool", "type", "--delay", "20", "Hi"], check=True)
        subprocess.run(["xdotool", "key", "--delay", "50", "Tab", "Tab", "Return"], check=True)
        return False

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(300, type_and_translate)
    GLib.timeout_add_seconds(20, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()
    check(len(focused) == 1, "after Translate the listing box reports that it has the focus")

    results = wait_for(lambda: window(app, "QUARNEL Results"), 10)
    check(is_window(results), "the results window is a window named QUARNEL Results")
    if results is None:
        return
    body = controls(results).get((TEXT, "Listing"))
    check(body is not None, "the results window holds the text 'Listing'")
    if body is None:
        return
    text = body.queryText()
    lines = text.getText(0, text.characterCount).splitlines()
    check(lines == ["1 16 0 0 0 1 0 0 0 1 0 0 0 1 N\\072.dat",
                    "1 16 10 0 0 1 0 0 0 1 0 0 0 1 N\\073.dat"],
          f"the listing reads as the two lines for Hi (read: {lines!r})")

    width = found.get((TEXT, "Text width"))
    if width is None:
        return
    # Back in the main window, whose focus is on Translate: Shift+Tab reaches
    # the width, selected whole.
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Quarnel$", "windowactivate",
                    "--sync"],
                   check=True)
    subprocess.run(["xdotool", "key", "--delay", "100", "shift+Tab"], check=True)
    check_width_heard_whole(width, "640", "after Shift+Tab")
    # A bad width warns; dismissing the warning selects the width again.
    subprocess.run(["xdotool", "type", "--delay", "50", "abc"], check=True)
    subprocess.run(["xdotool", "key", "--delay", "200", "Tab", "Return"], check=True)
    time.sleep(1)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    check_width_heard_whole(width, "abc", "after the warning")
    check_caret_followed(width)


def check_caret_followed(width):
    """A screen reader speaks the character at the caret as the caret moves."""
    for keys, offset in [(["End"], 3), (["Home", "Right"], 1), (["Right"], 2), (["Home"], 0)]:
        subprocess.run(["xdotool", "key", "--delay", "100", *keys], check=True)
        text = width.queryText()
        moved = wait_for(lambda: text if text.caretOffset == offset else None, 5)
        check(moved is not None,
              f"after {'+'.join(keys)} the caret is at {offset} (read: {text.caretOffset})")


def check_width_heard_whole(width, value, when):
    """What a screen reader asks of the width box to speak it: every character."""
    focused = wait_for(lambda: width if width.getState().contains(pyatspi.STATE_FOCUSED)
                       else None, 10)
    check(focused is not None, f"{when}, the width box has the focus")
    if focused is None:
        active = subprocess.run(["xdotool", "getactivewindow", "getwindowname"],
                                capture_output=True, text=True).stdout.strip()
        print(f"       (the active window is {active!r}; width state "
              f"{width.getState().getStates()})")
        return
    text = width.queryText()
    count = text.characterCount
    check(text.getText(0, count) == value, f"{when}, the width box reads {value!r}")
    runs = [text.getAttributeRun(offset, False) for offset in range(count + 1)]
    check(all((start, end) == (0, count) for _, start, end in runs),
          f"{when}, one attribute run covers the whole width at every offset "
          f"(read: {[(start, end) for _, start, end in runs]})")
    check(text.getNSelections() == 1 and tuple(text.getSelection(0)) == (0, count),
          f"{when}, the whole width is selected")
    caret = text.caretOffset
    line = text.getTextAtOffset(caret, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(tuple(line) == (value, 0, count),
          f"{when}, the line at the caret is the whole width (read: {tuple(line)!r})")
    for offset in range(count):
        character = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_CHAR)
        check(tuple(character) == (value[offset], offset, offset + 1),
              f"{when}, character {offset} is {value[offset]!r} (read: {tuple(character)!r})")


if __name__ == "__main__":
    sys.exit(main())
