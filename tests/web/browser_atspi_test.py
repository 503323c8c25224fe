#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The web page as a screen reader meets it in Chromium and in Firefox: from
# another process, over the accessibility bus (AT-SPI), reading the events a
# screen reader hears. In several loads the message box has the focus by the
# time the page has loaded and takes typed text; the warning's text and
# explanation are on the dialog that the focus enters; the Copy button's
# status is announced at every press, and so is the busy note of a long
# message. Run through run_browser_atspi_test.sh, which provides
# the X server, the window manager and a private D-Bus session.
# Usage: browser_atspi_test.py SITE_DIR
import functools
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi
from gi.repository import GLib

LOADS = 3
WARNING = "Quarnel cannot use \u201cabc\u201d as the text width."
HELP = "Enter a whole number of LDraw units from -2147483648 to 2147483647, such as 640."
BUSY = "Laying out the message\u2026"
# Typed, then copied and pasted after itself until it is long enough for the
# busy note: 16 * 2 ** 14 = 262,144 characters.
LONG_START = "Quarnel 7 LDraw "
DOUBLINGS = 14
failures = []


def check(ok, what):
    print(("ok     " if ok else "FAILED ") + what, flush=True)
    if not ok:
        failures.append(what)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def chromium(url, profile, app=True):
    """Chromium with the page, in a window of its own (`app`) or in a browser
    window with an address bar."""
    args = ["chromium", f"--user-data-dir={profile}", "--force-renderer-accessibility",
            "--no-first-run", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--disable-gpu", "--password-store=basic",
            "--window-size=1000,700", f"--app={url}" if app else url]
    if os.geteuid() == 0:
        args.insert(1, "--no-sandbox")
    # Chromium joins the accessibility bus only where told that one is in use.
    env = dict(os.environ, ACCESSIBILITY_ENABLED="1")
    return subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


FIREFOX_PREFS = """
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.reportingpolicy.firstRun", false);
user_pref("app.update.enabled", false);
user_pref("browser.tabs.firefox-view", false);
"""


def firefox(url, profile):
    with open(os.path.join(profile, "user.js"), "w") as prefs:
        prefs.write(FIREFOX_PREFS)
    env = dict(os.environ, GNOME_ACCESSIBILITY="1", HOME=profile, MOZ_CRASHREPORTER_DISABLE="1")
    return subprocess.Popen(["firefox-esr", "--no-remote", "--new-instance", "--profile", profile,
                             "--width", "1000", "--height", "700", url],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def is_our_page(document):
    try:
        return document is not None and document.name == "Quarnel"
    except Exception:
        return False


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "150", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "50", text], check=True)


class Listener:
    """What the browser tells a screen reader, in order, until stopped."""

    def __init__(self):
        self.events = []
        self.kinds = ["object:state-changed:focused", "document:load-complete",
                      "object:text-changed:insert", "object:announcement"]
        for kind in self.kinds:
            pyatspi.Registry.registerEventListener(self.heard, kind)

    def heard(self, event):
        try:
            role = event.source.getRole()
            name = event.source.name
        except Exception:
            return
        self.events.append((event.type, role, name, event.detail1, event.any_data, event.source))

    def run(self, steps, seconds):
        """Runs each step in turn, half a second apart, then listens on for `seconds`."""
        def next_step():
            if steps:
                steps.pop(0)()
                return True
            GLib.timeout_add_seconds(seconds, pyatspi.Registry.stop)
            return False
        GLib.timeout_add(500, next_step)
        pyatspi.Registry.start()

    def close(self):
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(self.heard, kind)


def focused(listener, predicate, since=0):
    """The focus events heard, from the `since`th on, whose event `predicate` takes."""
    return [e for e in listener.events[since:]
            if e[0].startswith("object:state-changed:focused") and e[3] == 1 and predicate(e)]


def ancestors(accessible):
    while accessible is not None:
        yield accessible
        try:
            accessible = accessible.parent
        except Exception:
            return


def attributes(accessible):
    """An accessible's object attributes, as a dict. Firefox answers the first
    question about a node it has just made with none, so ask until it says."""
    deadline = time.monotonic() + 2
    while True:
        found = dict(attribute.split(":", 1) for attribute in accessible.getAttributes()
                     if ":" in attribute)
        if found or time.monotonic() > deadline:
            return found
        time.sleep(0.1)


def find(accessible, predicate, depth=30):
    """The first accessible at or under `accessible` for which `predicate` holds."""
    try:
        if predicate(accessible):
            return accessible
        children = list(accessible) if depth > 0 else []
    except Exception:
        return None
    for child in children:
        found = find(child, predicate, depth - 1)
        if found is not None:
            return found
    return None


def spoken(listener, text):
    """Text inserted into a live region, which a screen reader speaks."""
    said = [e for e in listener.events
            if e[0].startswith("object:text-changed:insert") and text in str(e[4])]
    return said, [e for e in said
                  if attributes(e[5]).get("container-live") in ("polite", "assertive")]


def message_box(e):
    return e[1] in (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT) and e[2] == "Message:"


def wait_for_page(listener, seconds=30):
    """Listens until the page reports that it has loaded; the index of that
    event among those heard, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        listener.run([], 0)
        for i, e in enumerate(listener.events):
            if e[0] == "document:load-complete" and is_our_page(e[5]):
                return i
    return None


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()


def check_load(browser, start, url, load):
    """The message box has the focus when the page has loaded, and takes typing."""
    profile = tempfile.mkdtemp(prefix=f"quarnel-{browser}-")
    listener = Listener()
    process = start(url, profile)
    try:
        loaded = wait_for_page(listener)
        check(loaded is not None, f"{browser}, load {load}: the page loads")
        if loaded is None:
            return
        box = focused(listener, message_box)
        before = [e for e in listener.events[:loaded + 1] if e in box]
        check(bool(box), f"{browser}, load {load}: the message box reports the focus")
        check(bool(before), f"{browser}, load {load}: it has the focus by the time the page has loaded")
        listener.run([lambda: type_text("Hi")], 1)
        text = box[0][5].queryText() if box else None
        typed = text.getText(0, text.characterCount) if text else None
        check(typed == "Hi", f"{browser}, load {load}: typing replaces the prompt (read {typed!r})")
        if load == LOADS and box:
            check_warning_and_copy(browser, listener)
            check_busy_note(browser, listener, box[0][5])
    finally:
        listener.close()
        stop(process)
        shutil.rmtree(profile, ignore_errors=True)


def check_warning_and_copy(browser, listener):
    """The warning, once the focus enters it, and the Copy button's status."""
    listener.events.clear()
    listener.run([lambda: keys("Tab"), lambda: keys("ctrl+a"), lambda: type_text("abc"),
                  lambda: keys("Tab"), lambda: keys("space")], 2)
    ok = focused(listener, lambda e: e[1] == pyatspi.ROLE_PUSH_BUTTON and e[2] == "OK")
    check(bool(ok), f"{browser}: the warning's OK button takes the focus")
    if ok:
        dialogs = [a for a in ancestors(ok[-1][5])
                   if a.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)]
        check(bool(dialogs) and dialogs[0].name == WARNING,
              f"{browser}: the focus is in an alert named by the warning "
              f"(read {dialogs[0].name if dialogs else None!r})")
        check(bool(dialogs) and dialogs[0].description == HELP,
              f"{browser}: the alert's description is the explanation")
    listener.events.clear()
    listener.run([lambda: keys("Escape"), lambda: keys("ctrl+a"), lambda: type_text("640"),
                  lambda: keys("Tab"), lambda: keys("space"), lambda: keys("Tab"),
                  lambda: keys("space")], 2)
    before = None
    for press in ("first", "second", "third"):
        if press != "first":
            listener.events.clear()
            listener.run([lambda: keys("space")], 2)
        said, live = spoken(listener, "Copied 2 lines.")
        check(bool(said), f"{browser}: the Copy button's status reaches the screen reader "
                          f"at its {press} press")
        check(bool(live), f"{browser}: in a live region, which a screen reader speaks")
        # Orca passes over the very words it was last given by a live region.
        words = str(said[-1][4]) if said else None
        check(words != before, f"{browser}: in words that differ from the press before "
                               f"({words!r}, then {before!r})")
        before = words


def paste_long_message(listener, box, doublings=DOUBLINGS):
    """Types the start of a long message into `box` and doubles it by copying
    and pasting; waits until the browser has it all, as pasting a long text
    takes a while; returns its length."""
    box.queryComponent().grabFocus()
    listener.run([lambda: type_text(LONG_START)]
                 + [lambda: keys("ctrl+a", "ctrl+c", "ctrl+v", "ctrl+v")] * doublings, 0)
    deadline = time.monotonic() + 30
    while (box.queryText().characterCount < len(LONG_START) << doublings
           and time.monotonic() < deadline):
        listener.run([], 0)
    return box.queryText().characterCount


def check_busy_note(browser, listener, box):
    """A long message, pasted in and translated, has its busy note spoken."""
    length = paste_long_message(listener, box)
    check(length == len(LONG_START) << DOUBLINGS,
          f"{browser}: the long message is in (read {length} characters)")
    listener.events.clear()
    document = next(a for a in ancestors(box) if a.getRole() == pyatspi.ROLE_DOCUMENT_WEB)
    go = find(document, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == "Translate")
    check(go is not None, f"{browser}: the Translate button is found")
    if go is None:
        return
    listener.run([lambda: go.queryAction().doAction(0)], 3)
    said, live = spoken(listener, BUSY)
    check(bool(said), f"{browser}: the busy note of a long message reaches the screen reader")
    check(bool(live), f"{browser}: in a live region, which a screen reader speaks")


def main():
    server, url = serve(sys.argv[1])
    try:
        for browser, start in [("Chromium", chromium), ("Firefox", firefox)]:
            for load in range(1, LOADS + 1):
                check_load(browser, start, url, load)
    finally:
        server.shutdown()
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
