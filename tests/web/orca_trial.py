#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The web page with Orca itself, as a blind user meets it, in Chromium and in
# Firefox: Orca starts first; then in each of several loads the page opens,
# each in a browser started afresh, or with --same-browser the first so and
# the others from the address bar of the same window, or with --one-file the
# one-file page beside SITE_DIR opened from disk; "Hello" is typed as soon
# as Orca has said where the focus is ("Message:"), or with --at-once the
# moment the page has loaded, and must land in the message box;
# in the last load a width of "abc" must have Orca speak the warning and its
# explanation, a long message pasted in must have it speak the busy note, and
# Copy what it did, at each of three presses.
# What Orca says comes from its debug file, each utterance a
# "SPEECH OUTPUT" line; speech itself goes to a null sound device. Not part of
# CI (Orca and speech-dispatcher are large, and Orca's timing is its own): run
# through scripts/try-orca.sh.
# Usage: orca_trial.py SITE_DIR [LOADS] [--at-once] [--same-browser] [--one-file]
import functools
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time

import browser_atspi_test as common

AT_ONCE = "--at-once" in sys.argv
SAME_BROWSER = "--same-browser" in sys.argv
ONE_FILE = "--one-file" in sys.argv
ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
LOADS = int(ARGS[1]) if len(ARGS) > 1 else 5
# A message of a million characters, which the worker takes a tenth of a
# second to lay out: shorter ones, laid out in some 20 ms, take the busy note
# away again before Orca, busy with the paste, comes to it.
DOUBLINGS = 16
SPEECH_CONFIG = """AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
"""


def start_orca(home):
    """Orca, with preferences of its own and speech to nothing, writing its
    debug file a line at a time (its launcher would keep it until Orca ends)."""
    config = os.path.join(home, ".config", "speech-dispatcher")
    os.makedirs(config)
    with open(os.path.join(config, "speechd.conf"), "w") as conf:
        conf.write(SPEECH_CONFIG)
    with open(os.path.join(home, ".asoundrc"), "w") as asound:
        asound.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
    with open("/usr/bin/orca") as launcher:
        script = launcher.read().replace("open(args.debug_file, 'w')",
                                         "open(args.debug_file, 'w', buffering=1)")
    orca = os.path.join(home, "orca")
    with open(orca, "w") as out:
        out.write(script)
    log = os.path.join(home, "orca.log")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
    process = subprocess.Popen(
        ["/usr/bin/python3", orca, "--replace", "-u", os.path.join(home, "prefs"),
         "--debug-file", log], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and "SPEECH OUTPUT" not in read(log):
        time.sleep(0.5)
    return process, log


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def speech(text):
    return re.findall(r"SPEECH OUTPUT: '(.*)'", text)


def trial_load(browser, url, load, log, open_page):
    listener = common.Listener()
    begun = len(read(log))
    try:
        open_page()
        loaded = common.wait_for_page(listener)
        common.check(loaded is not None, f"{browser}, load {load}: the page loads")
        if loaded is None:
            return
        deadline = time.monotonic() + 10
        while not AT_ONCE and time.monotonic() < deadline and not any(
                "Message:" in line for line in speech(read(log)[begun:])):
            listener.run([], 0)
        common.type_text("Hello")
        listener.run([], 2)
        box = common.focused(listener, common.message_box)
        text = box[-1][5].queryText() if box else None
        typed = text.getText(0, text.characterCount) if text else None
        said = speech(read(log)[begun:])
        common.check(typed == "Hello",
                     f"{browser}, load {load}: typing at load lands in the message box "
                     f"(read {typed!r}; Orca said {said})")
        if load == LOADS:
            begun = len(read(log))
            listener.run([lambda: common.keys("Tab"), lambda: common.keys("ctrl+a"),
                          lambda: common.type_text("abc"), lambda: common.keys("Tab"),
                          lambda: common.keys("space")], 4)
            said = speech(read(log)[begun:])
            whole = " ".join(said)
            common.check(common.WARNING in whole and common.HELP in whole,
                         f"{browser}: Orca speaks the warning and its explanation (said {said})")
            common.check(whole.count(common.WARNING) == 1,
                         f"{browser}: once ({whole.count(common.WARNING)} times)")
            trial_busy_note(browser, listener, box[-1][5], log)
            trial_copy(browser, listener, log)
    finally:
        listener.close()


def trial_busy_note(browser, listener, box, log):
    """A long message, pasted in and translated: Orca speaks the busy note."""
    listener.run([lambda: common.keys("Escape"), lambda: common.keys("ctrl+a"),
                  lambda: common.type_text("640")], 0)
    common.paste_long_message(listener, box, DOUBLINGS)
    begun = len(read(log))
    heard = len(listener.events)
    listener.run([lambda: common.keys("Tab"), lambda: common.keys("Tab"),
                  lambda: common.keys("space")], 0)
    # Until the listing has the focus: with a million characters in the message
    # box, the browsers take seconds to tell Orca all that has changed.
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and not common.focused(
            listener, lambda e: e[2] == "Listing", heard):
        listener.run([], 0)
    busy = [line for line in speech(read(log)[begun:]) if common.BUSY in line]
    common.check(bool(busy), f"{browser}: Orca speaks the busy note of a long message ({busy})")


def trial_copy(browser, listener, log):
    """From the listing that has the focus, Tab to Copy and press it three
    times: Orca speaks the status at every press."""
    listener.run([lambda: common.keys("Tab")], 1)
    for press in (1, 2, 3):
        begun = len(read(log))
        listener.run([lambda: common.keys("space")], 3)
        copied = [line for line in speech(read(log)[begun:]) if "Copied" in line]
        common.check(any("Copied 851,968 lines." in line for line in copied),
                     f"{browser}: Orca speaks what Copy did at press {press} ({copied})")


def trial_browser(browser, start, url, log):
    process = None

    def start_afresh():
        nonlocal process
        if process:
            common.stop(process)
        process = start(url, tempfile.mkdtemp(prefix=f"quarnel-orca-{browser}-"))

    def from_address_bar():
        common.keys("ctrl+l")
        common.type_text(url)
        common.keys("Return")

    try:
        for load in range(1, LOADS + 1):
            again = SAME_BROWSER and load > 1
            trial_load(browser, url, load, log, from_address_bar if again else start_afresh)
    finally:
        common.stop(process)


def main():
    server, url = common.serve(ARGS[0])
    if ONE_FILE:
        url = pathlib.Path(ARGS[0]).resolve().parent.joinpath("quarnel.html").as_uri()
    home = tempfile.mkdtemp(prefix="quarnel-orca-")
    orca, log = start_orca(home)
    try:
        common.check("SPEECH OUTPUT" in read(log), "Orca starts and speaks")
        chromium = functools.partial(common.chromium, app=not SAME_BROWSER)
        for browser, start in [("Chromium", chromium), ("Firefox", common.firefox)]:
            trial_browser(browser, start, url, log)
    finally:
        common.stop(orca)
        server.shutdown()
    failures = common.failures
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
