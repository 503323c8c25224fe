#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The program as a screen reader meets it, from another process: over AT-SPI
on Linux, and through UI Automation on Windows, which Wine 10 serves. Each
case is written once: the windows and their controls by role and name, the
boxes named after their labels, an id of its own for each label, the Tab
order as the focus events tell it, the focus moving to the listing on
Translate and back, and the whole tree read while the user types. What a
reader cannot tell is skipped by name.
    accessibility_test.py linux QUARNEL X11_FACTS
        (in a D-Bus session of its own, as run_accessibility_test.sh gives)
    accessibility_test.py windows QUARNEL.ZIP WIN32_FACTS.EXE CLIPBOARD_TEXT.EXE UIA_CLIENT.EXE
Run it through with_x_server.sh."""
import json
import os
import subprocess
import sys
import threading
import time

import desktop
from desktop import check, listing_in_a_row, skip, wait_for

MAIN, RESULTS = "Quarnel", "QUARNEL Results"
CONTROLS = [("label", "Message:"), ("text", "Message"), ("label", "Text Width:"),
            ("text", "Text width"), ("button", "Translate")]
TYPED = "The quick brown fox jumps over the lazy dog 0123456789"


def nodes(tree):
    """Every element of a tree, the root first."""
    yield tree
    for child in tree["children"]:
        yield from nodes(child)


class AtSpi:
    """The program's accessible tree on the accessibility bus, as Orca reads it."""
    name = "AT-SPI"

    def __init__(self):
        import pyatspi
        from gi.repository import Atspi
        self.pyatspi, self.atspi = pyatspi, Atspi
        self.roles = {pyatspi.ROLE_LABEL: "label", pyatspi.ROLE_TEXT: "text",
                      pyatspi.ROLE_ENTRY: "text", pyatspi.ROLE_PUSH_BUTTON: "button",
                      pyatspi.ROLE_FRAME: "window", pyatspi.ROLE_WINDOW: "window",
                      pyatspi.ROLE_DIALOG: "window"}
        self.app = wait_for(self.application, 30, 0.2)
        self.unserved = set()

    def application(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Quarnel" and app.childCount > 0:
                return app
        return None

    def node(self, accessible):
        extents = accessible.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        state = accessible.getState()
        return {"role": self.roles.get(accessible.getRole(), accessible.getRoleName()),
                "name": accessible.name, "id": self.atspi.Accessible.get_accessible_id(accessible),
                "focused": state.contains(self.pyatspi.STATE_FOCUSED),
                "rect": [extents.x, extents.y, extents.width, extents.height],
                "accessible": accessible,
                "children": [self.node(child) for child in accessible if child is not None]}

    def windows(self):
        return [self.node(window) for window in self.app if window is not None]

    def focus_events(self, act, seconds=20):
        """The elements that gained the focus while `act` ran, in order: the
        keys go in from a thread of their own while the bus's events come in
        here."""
        from gi.repository import GLib
        focused = []

        def on_focus(event):
            if event.detail1 == 1:
                focused.append({"role": self.roles.get(event.source.getRole(), ""),
                                "name": event.source.name})

        registry = self.pyatspi.Registry

        def run():
            act()
            # Events still on their way when the keys are done.
            time.sleep(1)
            GLib.idle_add(registry.stop)

        registry.registerEventListener(on_focus, "object:state-changed:focused")
        threading.Thread(target=run).start()
        GLib.timeout_add_seconds(seconds, registry.stop)
        registry.start()
        registry.deregisterEventListener(on_focus, "object:state-changed:focused")
        return focused

    def walk_while(self, act):
        """Reads every tree again and again while `act` runs: how often, and
        the longest read, in seconds."""
        done = threading.Event()
        worker = threading.Thread(target=lambda: (act(), done.set()))
        walks, longest = 0, 0.0
        worker.start()
        while not done.is_set() or walks == 0:
            start = time.monotonic()
            self.windows()
            longest = max(longest, time.monotonic() - start)
            walks += 1
        worker.join()
        return walks, longest


class Uia:
    """The program's UI Automation tree, read by uia_client.exe under Wine."""
    name = "UI Automation"

    def __init__(self, client):
        self.client = client
        self.unserved = set(self.tree().get("unserved", []))

    def tree(self):
        done = subprocess.run(["timeout", "120", "wine", self.client, "quarnel.exe", "tree"],
                              capture_output=True)
        return json.loads(done.stdout.decode("utf-8") or "{}")

    def windows(self):
        return [w for w in self.tree().get("windows", []) if w["role"] == "window"]

    def focus_events(self, act, seconds=20):
        listener = subprocess.Popen(["timeout", str(seconds + 20), "wine", self.client,
                                     "quarnel.exe", "focus", str(seconds)],
                                    stdout=subprocess.PIPE, text=True)
        assert json.loads(listener.stdout.readline()).get("listening")
        act()
        # Events still on their way when the keys are done.
        time.sleep(1)
        listener.terminate()
        return [json.loads(line) for line in listener.stdout.read().splitlines() if line]

    def walk_while(self, act, seconds=8):
        walker = subprocess.Popen(["timeout", str(seconds + 60), "wine", self.client,
                                   "quarnel.exe", "walk", str(seconds)],
                                  stdout=subprocess.PIPE, text=True)
        time.sleep(1)
        act()
        read = json.loads(walker.communicate()[0] or '{"walks": 0, "longest": 0}')
        return read["walks"], read["longest"]


def focus_path(events):
    """The controls that the focus went to, in order, as a screen reader says
    them: a window that gains the focus hands it on to a control of its own,
    and the same control twice running is said once."""
    path = []
    for event in events:
        if event["role"] != "window" and (not path or path[-1] != event["name"]):
            path.append(event["name"])
    return path


def press_each(session, keys, pause=0.4):
    """Presses the keys one at a time, as a person reading along would."""
    for key in keys:
        session.keys(key)
        time.sleep(pause)


def window(reader, caption):
    return next((w for w in reader.windows() if w["name"] == caption), None)


def find(tree, role, name):
    return next((n for n in nodes(tree) if n["role"] == role and n["name"] == name), None)


def the_main_window(session, reader):
    main = wait_for(lambda: window(reader, MAIN), 30, 0.5)
    if not check(main is not None and main["role"] == "window",
                 f"{reader.name}: the main window is a window named Quarnel"):
        raise RuntimeError("no main window")
    for role, name in CONTROLS:
        check(find(main, role, name) is not None, f"it holds the {role} {name!r}")


def the_boxes_are_named_after_their_labels(session, reader):
    main = window(reader, MAIN)
    if "LabeledBy" in reader.unserved:
        return skip("each label is tied to its box", f"Wine's {reader.name} serves no LabeledBy")
    for caption, box in [("Message:", "Message"), ("Text Width:", "Text width")]:
        label, text = find(main, "label", caption), find(main, "text", box)
        if label is None or text is None:
            continue
        relation = reader.pyatspi.RELATION_LABELLED_BY
        tied = [t.name for rel in text["accessible"].getRelationSet()
                if rel.getRelationType() == relation
                for t in (rel.getTarget(i) for i in range(rel.getNTargets()))]
        check(tied == [caption], f"the box {box!r} is labelled by {caption!r} (read: {tied})")


def each_label_has_an_id_of_its_own(session, reader):
    main = window(reader, MAIN)
    labels = [n for n in nodes(main) if n["role"] == "label"]
    ids = [label["id"] for label in labels]
    if not any(ids):
        return skip("each label has an id of its own", f"this Qt reports no id over {reader.name}")
    check(len(labels) == 2 and len(set(ids)) == 2 and all(ids),
          f"the two labels have ids of their own (read: {ids})")
    siblings = [n["id"] for n in main["children"] if n["id"]]
    check(len(siblings) == len(set(siblings)),
          f"no two controls of the main window share an id (read: {siblings})")


def tab_goes_round_the_controls(session, reader):
    session.activate(MAIN)
    # At start the focus is in the message.
    keys = ["Tab", "Tab", "Tab", "shift+Tab", "shift+Tab", "shift+Tab"]
    said = focus_path(reader.focus_events(lambda: press_each(session, keys)))
    check(said == ["Text width", "Translate", "Message", "Translate", "Text width", "Message"],
          f"Tab and Shift+Tab take the focus round the message, the width and Translate, as "
          f"the focus events tell (read: {said})")


def translate_gives_the_listing_the_focus(session, reader):
    def translate_and_come_back():
        session.type("Hi")
        session.keys("Tab", "Tab", "Return")
        wait_for(lambda: session.is_active(RESULTS))
        time.sleep(0.5)
        session.activate(MAIN)
        time.sleep(0.5)
    said = focus_path(reader.focus_events(translate_and_come_back))
    check(said[:3] == ["Text width", "Translate", "Listing"],
          f"after Translate, the listing has the focus (read: {said})")
    check(said[3:] == ["Translate"],
          f"back in the main window, Translate has it again (read: {said[3:]})")
    results = window(reader, RESULTS)
    check(results is not None and results["role"] == "window",
          "the results window is a window named QUARNEL Results")
    listing = results and find(results, "text", "Listing")
    check(listing is not None, "it holds the text 'Listing'")
    facts = session.window(RESULTS)
    area = [*facts["client_at"], *facts["client"]]
    check(listing is not None and listing["rect"] == area,
          f"the listing fills the results window (read: {listing and listing['rect']}, "
          f"in {area})")
    if "text pattern" in reader.unserved:
        return skip("the listing reads as the lines for Hi",
                    f"Wine's {reader.name} serves no Text pattern")
    text = listing["accessible"].queryText()
    lines = text.getText(0, text.characterCount).splitlines()
    check(lines == listing_in_a_row("Hi").splitlines(),
          f"the listing reads as the two lines for Hi (read: {lines!r})")


def reading_the_tree_loses_no_key(session, reader):
    session.activate(MAIN)
    session.click(MAIN, 100, 50)
    session.keys("ctrl+a")
    walks, longest = reader.walk_while(lambda: session.type(TYPED, delay=30))
    check(walks >= 2 and longest < 10,
          f"the whole tree reads again and again while the user types ({walks} times, the "
          f"longest {longest:.2f} s)")
    session.keys("Tab", "Tab", "Return")
    wait_for(lambda: session.is_active(RESULTS))
    expected = desktop.listing_of(*((10 * i, 0, c) for i, c in enumerate(TYPED)
                                    if c.isalnum()))
    check(session.copy_listing(expected) == expected,
          "every key typed meanwhile reached the message, in order")


def the_width_is_heard_whole(session, reader):
    """What a screen reader asks of the width box to speak it, as the caret
    moves and after the warning: every character, in one run of text."""
    if "text pattern" in reader.unserved:
        return skip("the width box is heard whole", f"Wine's {reader.name} serves no Text pattern")
    width = find(window(reader, MAIN), "text", "Text width")["accessible"]
    session.activate(MAIN)
    # From Translate, where the focus came back to, Shift+Tab reaches the width.
    session.keys("shift+Tab")
    heard_whole(reader, width, "640", "after Shift+Tab")
    # A bad width warns; dismissing the warning selects the width again.
    session.type("abc")
    session.keys("Tab", "Return")
    check(session.window(MAIN, 20, owned=True) is not None, "a width of abc warns")
    session.keys("Return")
    heard_whole(reader, width, "abc", "after the warning")
    for keys, offset in [(["End"], 3), (["Home", "Right"], 1), (["Right"], 2), (["Home"], 0)]:
        session.keys(*keys)
        text = width.queryText()
        moved = wait_for(lambda: text if text.caretOffset == offset else None, 5)
        check(moved is not None,
              f"after {'+'.join(keys)} the caret is at {offset} (read: {text.caretOffset})")
    session.keys("ctrl+a")
    session.type("640")


def heard_whole(reader, width, value, when):
    focused = wait_for(lambda: width.getState().contains(reader.pyatspi.STATE_FOCUSED), 10)
    if not check(focused, f"{when}, the width box has the focus"):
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
    line = text.getTextAtOffset(text.caretOffset, reader.pyatspi.TEXT_BOUNDARY_LINE_START)
    check(tuple(line) == (value, 0, count),
          f"{when}, the line at the caret is the whole width (read: {tuple(line)!r})")
    for offset in range(count):
        character = text.getTextAtOffset(offset, reader.pyatspi.TEXT_BOUNDARY_CHAR)
        check(tuple(character) == (value[offset], offset, offset + 1),
              f"{when}, character {offset} is {value[offset]!r} (read: {tuple(character)!r})")


CASES = [the_main_window, the_boxes_are_named_after_their_labels,
         each_label_has_an_id_of_its_own, tab_goes_round_the_controls,
         translate_gives_the_listing_the_focus, the_width_is_heard_whole,
         reading_the_tree_loses_no_key]


def main(argv):
    platform = desktop.platform_from(argv)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    session = desktop.Session(platform, env)
    try:
        if not check(session.window(MAIN) is not None, "the program shows its main window"):
            return 1
        reader = AtSpi() if platform.name == "linux" else Uia(argv[5])
        for case in CASES:
            print(f"== {case.__name__.replace('_', ' ')}", flush=True)
            case(session, reader)
    finally:
        session.end()
    print(f"{len(desktop.failures)} failed" if desktop.failures else "all passed", flush=True)
    return 1 if desktop.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
