# SPDX-License-Identifier: MIT
"""The program as a user meets it on the X server of the run, on Linux or on
Windows under Wine: started, its windows found by caption, keys and clicks
sent as real X input through xdotool, the clipboard read as the platform
keeps it, and the facts of its windows as the platform's reader gives them
(x11_facts on X11, windows/win32_facts.exe under Wine, both in the same JSON).

The tests that use it (window_manager_test.py, real_keys_test.py) name the
platform first:
    TEST linux QUARNEL X11_FACTS
    TEST windows QUARNEL.ZIP WIN32_FACTS.EXE CLIPBOARD_TEXT.EXE
Run them through with_x_server.sh; a Windows run makes a Wine prefix of its
own, and unpacks the zip where a Windows user's downloads are."""
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

failures = []


def check(ok, what):
    print(("ok     " if ok else "FAILED ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def skip(what, why):
    print(f"skip   {what}: {why}", flush=True)


def wait_for(find, seconds=20, every=0.1):
    """What `find` gives once it gives something other than None or False."""
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        if found not in (None, False) or time.monotonic() > deadline:
            return found
        time.sleep(every)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True,
                          text=True).stdout.strip()


def listing_of(*lines):
    """The listing of placement lines given as (x, y, character)."""
    return "".join(f"1 16 {x} {y} 0 1 0 0 0 1 0 0 0 1 N\\{ord(c.upper()):03d}.dat\r\n"
                   for x, y, c in lines)


def listing_in_a_row(text, y=0):
    return listing_of(*((10 * i, y, c) for i, c in enumerate(text)))


class Linux:
    """The Linux program, on the X server as it is."""
    name = "linux"
    has_primary_selection = True
    copies_message_text = False

    def __init__(self, program, facts):
        self.program, self.reader = program, facts

    def start(self, env=None):
        return subprocess.Popen([self.program], env=env)

    def facts(self):
        return json.loads(subprocess.run([self.reader, "quarnel"], check=True,
                                         capture_output=True, text=True).stdout)

    def clipboard(self, selection="clipboard"):
        done = subprocess.run(["xclip", "-selection", selection, "-o", "-t", "UTF8_STRING"],
                              capture_output=True, timeout=10)
        return done.stdout.decode("utf-8") if done.returncode == 0 else None

    def icons(self, window):
        """The images of the window's icon, and the sizes it must have."""
        return window["icons"], {16, 32, 48}

    def minimise(self, window):
        subprocess.run([self.reader, "--minimise", window["id"]], check=True)

    def end(self):
        pass


class Windows:
    """quarnel.exe from the zip, unpacked into a folder whose path has blanks
    and letters beyond ASCII, as Windows users' own names give them, in a
    fresh Wine prefix that writes no menu entries for the desktop. Wine's
    clipboard bridge to X turns CR LF into LF, so the clipboard is read on
    the Windows side."""
    name = "windows"
    has_primary_selection = False
    copies_message_text = True
    folder = "users/Zo\u00eb \u00dcnal/Downloads/Quarnel 1.0"

    def __init__(self, zip_file, facts, clipboard, log_pixels=None):
        self.reader, self.clipboard_reader = facts, clipboard
        self.home = tempfile.mkdtemp(prefix="quarnel-wine-")
        prefix = os.path.join(self.home, "prefix")
        os.environ.update(HOME=self.home, WINEPREFIX=prefix, WINEDEBUG="-all",
                          WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")
        os.makedirs(prefix)
        quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL)
        # Wine's services outlive the commands that start them: started
        # apart, they keep no pipe of the caller's open.
        subprocess.run(["wineserver", "-p"], check=True, **quiet)
        subprocess.run(["wineboot", "--init"], check=True, **quiet)
        if log_pixels:
            subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                            "LogPixels", "/t", "REG_DWORD", "/d", str(log_pixels), "/f"],
                           check=True, **quiet)
            # Read when the prefix's server starts again, with Wine's services,
            # which a program and a reader started at once may wait on for
            # ever.
            subprocess.run(["wineserver", "-k"], **quiet)
            subprocess.run(["wineserver", "-w"], **quiet)
            subprocess.run(["wineserver", "-p"], check=True, **quiet)
            subprocess.run(["wine", "cmd", "/c", "exit"], check=True, **quiet)
        unpacked = os.path.join(prefix, "drive_c", self.folder)
        os.makedirs(unpacked)
        with zipfile.ZipFile(zip_file) as archive:
            archive.extractall(unpacked)
        [top] = os.listdir(unpacked)
        self.program = os.path.join(unpacked, top, "quarnel.exe")
        self.windows_path = "C:\\" + os.path.relpath(self.program, os.path.join(
            prefix, "drive_c")).replace("/", "\\")

    def start(self, env=None):
        return subprocess.Popen(["wine", self.program], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def wine(self, *args, timeout=60):
        return subprocess.run(["wine", *args], capture_output=True, timeout=timeout)

    def facts(self):
        # Under Wine 10, a reader started in the very moment the program's
        # window is made may hang for good: it is started again.
        for tries in range(3):
            try:
                done = self.wine(self.reader, "quarnel.exe", timeout=10)
                return json.loads(done.stdout.decode("utf-8"))
            except subprocess.TimeoutExpired:
                print(f"       ({self.reader} hung, and is started again)", flush=True)
        raise RuntimeError(f"{self.reader} hangs")

    def clipboard(self, selection="clipboard"):
        done = self.wine(self.clipboard_reader)
        return done.stdout.decode("utf-8") if done.returncode == 0 else None

    def icons(self, window):
        """The images of the window's big and small icon, and the sizes they
        must have. Wine answers no other process's WM_GETICON: there the
        images are those that Wine made the X window's icon of, which it takes
        from the same WM_GETICON, in the program's own process."""
        if any(icon["width"] for icon in window["icons"]):
            return window["icons"], {16, 32}
        print("       (Wine answers no other process's WM_GETICON: the icons are read as "
              "Wine hands them to X)", flush=True)
        return x11_icons(window["x_window"]), {16, 32}

    def minimise(self, window):
        self.wine(self.reader, "--minimise", window["id"])

    def end(self):
        subprocess.run(["wineserver", "-k"], stderr=subprocess.DEVNULL)
        shutil.rmtree(self.home, ignore_errors=True)


def platform_from(argv):
    """The platform that the command line names (see the module's text)."""
    if len(argv) >= 4 and argv[1] == "linux":
        return Linux(*argv[2:4])
    if len(argv) >= 5 and argv[1] == "windows":
        return Windows(*argv[2:5])
    sys.exit(f"usage: {argv[0]} linux QUARNEL X11_FACTS | "
             "windows QUARNEL.ZIP WIN32_FACTS.EXE CLIPBOARD_TEXT.EXE")


class Session:
    """One run of the program, with its windows as the reader finds them."""

    def __init__(self, platform, env=None):
        self.platform = platform
        self.process = platform.start(env)

    def end(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.platform.end()

    def windows(self, caption):
        return [w for w in self.platform.facts()["windows"] if w["caption"] == caption]

    def window(self, caption, seconds=60, owned=None):
        """The one window of that caption, once it is shown; of those that
        another window owns, or of those that none owns, where `owned` says."""
        def shown():
            found = [w for w in self.windows(caption) if w["visible"] and (
                owned is None or (w["owner"] is not None) == owned)]
            return found[0] if len(found) == 1 else None
        return wait_for(shown, seconds, 0.3)

    def x_window(self, caption):
        """The X window that shows the program's window of that caption, shown
        or minimised; of two, the one that no other window owns."""
        def found():
            windows = sorted(self.windows(caption), key=lambda w: w["owner"] is not None)
            return windows[0]["x_window"] if windows else None
        return wait_for(found, 20, 0.3)

    def activate(self, caption):
        xdotool("windowactivate", "--sync", self.x_window(caption))
        return wait_for(lambda: self.is_active(caption), 20, 0.2)

    def is_active(self, caption):
        facts = self.platform.facts()
        return any(w["id"] == facts["active"] and w["caption"] == caption
                   for w in facts["windows"])

    def keys(self, *keys, delay=100):
        xdotool("key", "--delay", str(delay), *keys)

    def type(self, text, delay=50):
        xdotool("type", "--delay", str(delay), text)

    def click(self, caption, x, y):
        """A click at (x, y) in the client area of the window of that caption."""
        xdotool("mousemove", "--window", self.x_window(caption), str(x), str(y), "click", "1")

    def clipboard_after(self, *keys, holds=None, seconds=20):
        """What the clipboard holds after the keys, once it holds `holds` if
        given, or once it holds anything new."""
        before = self.platform.clipboard()
        self.keys(*keys)
        expected = (lambda text: text == holds) if holds is not None else (
            lambda text: text not in (None, before))
        got = wait_for(lambda: (lambda text: text if expected(text) else None)(
            self.platform.clipboard()), seconds, 0.3)
        return got if got is not None else self.platform.clipboard()

    def copy_listing(self, expected=None):
        """Ctrl+A, Ctrl+C in the results window, and what the clipboard then holds."""
        return self.clipboard_after("ctrl+a", "ctrl+c", holds=expected)


def x11_icons(x_window):
    """The images of an X window's _NET_WM_ICON, as x11_facts gives them."""
    shown = subprocess.run(["xprop", "-id", x_window, "-notype", "-f", "_NET_WM_ICON", "32c",
                            "_NET_WM_ICON"], capture_output=True, text=True).stdout
    numbers = [int(n) for n in re.findall(r"\d+", shown.partition("=")[2])]
    icons = []
    while len(numbers) >= 2:
        width, height = numbers[:2]
        pixels, numbers = numbers[2:2 + width * height], numbers[2 + width * height:]
        rgba = b"".join(bytes([(p >> 16) & 255, (p >> 8) & 255, p & 255, p >> 24])
                        for p in pixels)
        icons.append({"width": width, "height": height, "role": "",
                      "rgba": base64.b64encode(rgba).decode()})
    return icons


def icon_pixels(path, size):
    """The RGBA pixels of a PNG, scaled to `size` if it is not that size."""
    done = subprocess.run(["convert", path, "-resize", f"{size}x{size}", "-depth", "8",
                           "rgba:-"], check=True, capture_output=True)
    return done.stdout


def same_image(rgba, expected, tolerance=3):
    """Whether two RGBA images match: each channel within `tolerance` where the
    pixel shows, colour premultiplied, since a platform keeps icons so."""
    if len(rgba) != len(expected):
        return False
    for i in range(0, len(rgba), 4):
        a, b = rgba[i:i + 4], expected[i:i + 4]
        if abs(a[3] - b[3]) > tolerance:
            return False
        if any(abs(a[c] * a[3] - b[c] * b[3]) / 255 > tolerance for c in range(3)):
            return False
    return True


def decoded(icon):
    return base64.b64decode(icon["rgba"])


def run(cases, argv):
    """Runs each case in order on one session of the program, as a user works
    on: each takes the session and checks what it finds."""
    platform = platform_from(argv)
    session = Session(platform)
    try:
        for case in cases:
            print(f"== {case.__name__.replace('_', ' ')}", flush=True)
            case(session)
    finally:
        session.end()
    print(f"{len(failures)} failed" if failures else "all passed", flush=True)
    return 1 if failures else 0
