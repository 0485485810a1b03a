"""Runs the real program in an X server of its own and uses it from outside,
as a person would: keys and clicks through xdotool, the clipboard through
xclip, screenshots through ImageMagick, and the accessibility interface where
a label's text has to be read.

Every process a session starts carries a marker in its environment; the
session ends them all by their process group and then looks for the marker
once more, so nothing it started outlives it. Every wait polls for what it
expects and gives up after a bound."""

import ctypes
import ctypes.util
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN_TITLE = "The Cookorum"
# The system's Python has the accessibility bindings; a Python of one's own
# may not.
SYSTEM_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable
WAIT = float(os.environ.get("COOKORUM_E2E_WAIT", "30"))
POLL = 0.05
# Session services that the bus starts by itself (accessibility, settings).
SESSION_SERVICES = {"at-spi-bus-launcher", "at-spi2-registryd", "dbus-daemon", "dconf-service"}

TOOLS = {"Xvfb": "xvfb", "xdotool": "xdotool", "xclip": "xclip", "import": "imagemagick",
         "dbus-daemon": "dbus-daemon"}


class JourneyFailure(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise JourneyFailure(message)


def wait_for(probe, what, timeout=None):
    """Polls probe() until it gives something true, and returns that."""
    deadline = time.monotonic() + (timeout or WAIT)
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise JourneyFailure(f"gave up after {timeout or WAIT:.0f} s waiting for {what}")
        time.sleep(POLL)


def _ere(text):
    """An anchored POSIX extended expression matching text exactly."""
    return "^" + re.sub(r"([\\.^$*+?()\[\]{}|])", r"\\\1", text) + "$"


class _Display:
    """A few Xlib calls the command-line tools do not offer."""

    def __init__(self, name):
        x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_XEvent)]
        x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
        x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        self.display = x11.XOpenDisplay(name.encode())
        check(self.display, f"cannot open the X display {name}")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.x11.XSync(self.display, 0)
        self.x11.XCloseDisplay(self.display)
        return False

    def send_delete(self, window):
        x11, d = self.x11, self.display
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(d, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
        check(x11.XSendEvent(d, window, 0, 0, ctypes.byref(event)), "XSendEvent failed")

    def bind_characters(self, chars):
        """Binds every character to an unused key code."""
        x11, d = self.x11, self.display
        low, high = ctypes.c_int(), ctypes.c_int()
        x11.XDisplayKeycodes(d, ctypes.byref(low), ctypes.byref(high))
        per = ctypes.c_int()
        count = high.value - low.value + 1
        table = x11.XGetKeyboardMapping(d, low.value, count, ctypes.byref(per))
        free = [low.value + i for i in range(count)
                if not any(table[i * per.value + j] for j in range(per.value))]
        x11.XFree(table)
        check(len(free) >= len(chars), "no spare key codes left for the characters to type")
        for code, char in zip(free, chars):
            # Latin-1 characters have their code as key symbol, the others
            # their code point plus 0x1000000.
            sym = ord(char) if ord(char) <= 0xFF else 0x1000000 + ord(char)
            syms = (ctypes.c_ulong * 2)(sym, sym)
            x11.XChangeKeyboardMapping(d, code, 2, syms, 1)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class Session:
    """One X server, one session bus, a fresh copy of the distribution folder
    and a fresh configuration folder; the program can be started in it more
    than once."""

    def __init__(self, dist, artefacts, name, window_manager=None):
        self.dist_source = dist
        self.artefacts = artefacts
        self.name = name
        # None: the bare X server, where nothing frames or focuses the
        # windows but the program itself; else a window manager's command.
        self.window_manager = window_manager
        self.marker = uuid.uuid4().hex
        self.procs = []
        self.program = None
        self.runs = 0
        self._xclip = None
        self._mapped = set()

    # ------------------------------------------------------------ lifecycle
    def __enter__(self):
        tools = dict(TOOLS, **({self.window_manager: self.window_manager} if self.window_manager else {}))
        missing = [f"{tool} (Debian package {pkg})" for tool, pkg in tools.items() if not shutil.which(tool)]
        check(not missing, "missing tools: " + ", ".join(missing) + "; `make deps-test` installs them")
        check(os.path.exists(os.path.join(self.dist_source, "cookorum")),
              f"no built program in {self.dist_source}; build first")
        self.tmp = tempfile.mkdtemp(prefix=f"cookorum-e2e-{self.name}-")
        self.dist = os.path.join(self.tmp, "dist")
        shutil.copytree(self.dist_source, self.dist)
        self.config = os.path.join(self.tmp, "config")
        home = os.path.join(self.tmp, "home")
        runtime = os.path.join(self.tmp, "runtime")
        for d in (self.config, home, runtime):
            os.makedirs(d, mode=0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": self.config,
            "XDG_RUNTIME_DIR": runtime,
            "LANG": "C.UTF-8",
            "COOKORUM_E2E_RUN": self.marker,
        }
        for keep in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if keep in os.environ:
                self.env[keep] = os.environ[keep]
        try:
            self._start_x()
            self._start_bus()
            if self.window_manager:
                self._start_window_manager()
        except BaseException:
            self._cleanup()
            raise
        return self

    def __exit__(self, kind, error, tb):
        failed = kind is not None
        if failed:
            self._keep_artefacts()
        leftovers = self._cleanup()
        if not failed:
            shutil.rmtree(self.tmp, ignore_errors=True)
            if leftovers:
                raise JourneyFailure(f"processes left behind: {leftovers}")
        return False

    def _spawn(self, argv, env=None, **kw):
        proc = subprocess.Popen(argv, env=env or self.env, start_new_session=True, **kw)
        self.procs.append(proc)
        return proc

    def _start_x(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = self._spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-noreset"],
                                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = self._read_line(read_fd, "Xvfb to name its display")
        self.env["DISPLAY"] = ":" + number

    def _start_window_manager(self):
        """Starts the window manager on the session's display and waits
        until it runs its start-up command, which it does once it manages
        the screen."""
        ready = os.path.join(self.tmp, "window-manager-ready")
        self._spawn([self.window_manager, "--sm-disable", "--startup", f"touch {ready}"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(ready), f"the window manager {self.window_manager} to start")

    def _start_bus(self):
        read_fd, write_fd = os.pipe()
        self.bus = self._spawn(["dbus-daemon", "--session", "--nofork", f"--print-address={write_fd}"],
                               pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self._read_line(read_fd, "the session bus address")

    @staticmethod
    def _read_line(fd, what):
        data = b""
        deadline = time.monotonic() + WAIT
        try:
            while b"\n" not in data:
                left = deadline - time.monotonic()
                check(left > 0, f"gave up waiting for {what}")
                ready, _, _ = select.select([fd], [], [], left)
                if ready:
                    chunk = os.read(fd, 256)
                    check(chunk, f"no answer while waiting for {what}")
                    data += chunk
        finally:
            os.close(fd)
        return data.decode().strip()

    def _keep_artefacts(self):
        os.makedirs(self.artefacts, exist_ok=True)
        shot = os.path.join(self.artefacts, f"{self.name}-failed.png")
        try:
            subprocess.run(["import", "-window", "root", shot], env=self.env, timeout=20,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            print(f"screenshot of the failed journey: {shot}", flush=True)
        except (subprocess.SubprocessError, OSError) as e:
            print(f"no screenshot of the failed journey ({e})", flush=True)
        for run in range(1, self.runs + 1):
            log = os.path.join(self.tmp, f"program-{run}.log")
            if os.path.exists(log):
                kept = os.path.join(self.artefacts, f"{self.name}-program-{run}.log")
                shutil.copy(log, kept)
                print(f"program output: {kept}", flush=True)
        print(f"working folder kept: {self.tmp}", flush=True)

    def _cleanup(self):
        if self._xclip:
            self._xclip.stdin and self._xclip.stdin.close()
        for proc in reversed(self.procs):  # the program first, the X server last
            self._end_group(proc)
        return self._sweep()

    @staticmethod
    def _end_group(proc):
        for sig, grace in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
            try:
                os.killpg(proc.pid, sig)
            except ProcessLookupError:
                pass
            try:
                proc.wait(grace)
                break
            except subprocess.TimeoutExpired:
                continue
        # Whatever else is in the group (a forked helper) goes too.
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass

    def _marked(self):
        found = []
        needle = f"COOKORUM_E2E_RUN={self.marker}".encode()
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if needle in f.read().split(b"\0"):
                        found.append(int(entry))
            except OSError:
                continue
        return found

    def _sweep(self):
        """Ends, by their ids, any marked processes that left their group."""
        left = []
        for pid in self._marked():
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
                os.kill(pid, signal.SIGKILL)
                # The desktop's own session services, started on demand by
                # the journey's bus, are ended but are not the program's.
                if os.path.basename(command.split(" ")[0]) not in SESSION_SERVICES:
                    left.append(f"{pid} {command}")
            except OSError:
                pass
        deadline = time.monotonic() + 5
        while self._marked() and time.monotonic() < deadline:
            time.sleep(POLL)
        return left

    # ------------------------------------------------------------- program
    def start(self, *args, program=None, cwd=None):
        """Starts the program (the copied distribution folder's, unless
        another is named) in the copied distribution folder (or cwd) and
        waits until its main window has run its start-up."""
        check(self.program is None or self.program.poll() is not None, "the program is running already")
        self.runs += 1
        env = dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        log = open(self._log(), "wb")
        self.program = self._spawn([program or os.path.join(self.dist, "cookorum"), *args], env=env,
                                   cwd=cwd or self.dist, stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.main = self.until(lambda: self.window(MAIN_TITLE), "the main window")
        self.wait_tree(MAIN_TITLE, lambda t: self.number_of_recipes(t) is not None, "the recipe count")
        return self.main

    def wait_exit(self, what="the program to end"):
        """Waits for the program to end by itself, and for a clean exit."""
        wait_for(lambda: self.program.poll() is not None, what)
        check(self.program.returncode == 0,
              f"the program ended with status {self.program.returncode} (its output: {self._log()})")

    def _log(self):
        return os.path.join(self.tmp, f"program-{self.runs}.log")

    def until(self, probe, what):
        """wait_for, giving up at once when the program has ended."""
        def guarded():
            if self.program is not None and self.program.poll() is not None:
                raise JourneyFailure(f"the program ended (status {self.program.returncode}, its output: "
                                     f"{self._log()}) while waiting for {what}")
            return probe()
        return wait_for(guarded, what)

    def path(self, *parts):
        return os.path.join(self.dist, *parts)

    @property
    def home(self):
        """The empty home folder of the session's user."""
        return self.env["HOME"]

    def install(self):
        """The program and its help file laid out as an installation under
        a prefix of the session's own (bin/, share/cookorum/); gives the
        installed program."""
        prefix = os.path.join(self.tmp, "prefix")
        data = os.path.join(prefix, "share", "cookorum")
        os.makedirs(os.path.join(prefix, "bin"))
        os.makedirs(data)
        program = os.path.join(prefix, "bin", "cookorum")
        shutil.copy2(os.path.join(self.dist, "cookorum"), program)
        shutil.copy2(os.path.join(self.dist, "ckohelp.hlp"), data)
        return program

    # ---------------------------------------------------------- X helpers
    def x(self, *argv, timeout=20):
        result = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout)
        return result.returncode, result.stdout.decode(errors="replace")

    def window(self, title):
        """The shown top-level window of exactly that title, or None."""
        rc, out = self.x("xdotool", "search", "--onlyvisible", "--name", _ere(title))
        ids = out.split()
        return ids[-1] if rc == 0 and ids else None

    def windows(self, title):
        rc, out = self.x("xdotool", "search", "--onlyvisible", "--name", _ere(title))
        return out.split() if rc == 0 else []

    def window_titled_from(self, start):
        """The shown top-level window whose title begins with start, or None."""
        rc, out = self.x("xdotool", "search", "--onlyvisible", "--name", _ere(start)[:-1])
        ids = out.split()
        return ids[-1] if rc == 0 and ids else None

    def focused(self):
        """The title of the window that has the keyboard focus."""
        rc, out = self.x("xdotool", "getwindowfocus", "getwindowname")
        return out.rstrip("\n") if rc == 0 else None

    def focused_id(self):
        rc, out = self.x("xdotool", "getwindowfocus", "-f")
        return out.strip() if rc == 0 else None

    def wait_dialog(self, title, other_than=()):
        """Waits until a window of that title is shown and has the focus (a
        modal dialog takes it when it opens), and gives its id. Windows named
        in other_than do not count: a question can bear the title of the
        dialog that asks it, and an input box that of the dialog after it."""
        def probe():
            focus = self.focused_id()
            return focus if focus and focus not in other_than and focus in self.windows(title) else None
        return self.until(probe, f'the window "{title}"')

    def wait_gone(self, title):
        wait_for(lambda: not self.windows(title), f'the window "{title}" to close')

    def focus_main(self):
        self.x("xdotool", "windowfocus", "--sync", self.main)
        self.until(lambda: self.focused() == MAIN_TITLE, "the main window to take the focus")

    def keys(self, *keys):
        rc, out = self.x("xdotool", "key", *keys)
        check(rc == 0, f"xdotool key {keys} failed")

    def type(self, text):
        # xdotool types a character that has no key by binding it to a spare
        # key for a moment; the program can look the key up after the binding
        # is gone and miss the character. Such characters get keys of their
        # own, for good, before they are typed.
        wanted = sorted({c for c in text if ord(c) > 0x7E} - self._mapped)
        if wanted:
            with _Display(self.env["DISPLAY"]) as x:
                x.bind_characters(wanted)
            self._mapped.update(wanted)
        rc, out = self.x("xdotool", "type", "--delay", "8", "--", text, timeout=120)
        check(rc == 0, f"xdotool type {text!r} failed")

    def click(self, window, x, y):
        rc, out = self.x("xdotool", "mousemove", "--window", window, str(x), str(y), "click", "1")
        check(rc == 0, "xdotool click failed")

    def geometry(self, window):
        """The window's place and size on the screen: x, y, width, height."""
        rc, out = self.x("xdotool", "getwindowgeometry", "--shell", window)
        check(rc == 0, f"no geometry for window {window}")
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def drag_files(self, paths, onto):
        """Drags the files from a drag source of the desktop's toolkit (as
        a file manager offers them) onto the middle of the window `onto`,
        with the pointer and its button as a person moves them; gives the
        source's process, which ends when the journey closes it."""
        source = self._spawn([SYSTEM_PYTHON, os.path.join(HERE, "drag_source.py"), "700", "560", *paths],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        check(self._read_line(os.dup(source.stdout.fileno()), "the drag source to show") == "ready",
              "the drag source did not start")
        window = wait_for(lambda: self.window("Files to drag"), "the drag source's window")
        sx, sy, sw, sh = self.geometry(window)
        tx, ty, tw, th = self.geometry(onto)
        fx, fy = sx + sw // 2, sy + sh // 2
        to_x, to_y = tx + tw // 2, ty + th // 2
        steps = [("mousemove", fx, fy), ("mousedown",), ("mousemove", fx + 8, fy + 8),
                 ("mousemove", fx + 20, fy + 20)]
        steps += [("mousemove", fx + (to_x - fx) * i // 8, fy + (to_y - fy) * i // 8) for i in range(1, 9)]
        steps += [("mousemove", to_x + 4, to_y + 4), ("mousemove", to_x, to_y), ("mouseup",)]
        for step in steps:
            argv = ["xdotool", step[0], *(["1"] if step[0] in ("mousedown", "mouseup") else map(str, step[1:]))]
            rc, out = self.x(*argv)
            check(rc == 0, f"{' '.join(argv)} failed")
            time.sleep(0.1)
        return source

    def close_by_frame(self, window):
        """Asks the window to close, as a window manager does when its
        frame's close box is used: the WM_DELETE_WINDOW message."""
        with _Display(self.env["DISPLAY"]) as x:
            x.send_delete(int(window))

    def screenshot(self, path, window=None):
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        rc, out = self.x("import", "-window", window or "root", path, timeout=60)
        check(rc == 0, f"screenshot {path} failed")

    # ------------------------------------------------------------ clipboard
    def clipboard(self):
        """The clipboard's text, or None when nobody holds it."""
        rc, out = self.x("xclip", "-o", "-selection", "clipboard")
        if rc != 0:
            return None
        return out

    def set_clipboard(self, text):
        if self._xclip:
            self._xclip.stdin.close() if self._xclip.stdin else None
            self._end_group(self._xclip)
        # -quiet keeps xclip in the foreground, serving the text until another
        # program takes the clipboard; it stays our child.
        self._xclip = self._spawn(["xclip", "-i", "-selection", "clipboard", "-quiet"],
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self._xclip.stdin.write(text.encode("utf-8"))
        self._xclip.stdin.close()
        wait_for(lambda: self.clipboard() == text, "the clipboard to hold the text")

    def wait_clipboard_change(self, old):
        return self.until(lambda: (lambda now: now if now is not None and now != old else None)(self.clipboard()),
                          "the clipboard to change")

    # ------------------------------------------------------- accessibility
    def tree(self, title, role=None):
        """What the accessibility interface shows of the window, or None."""
        try:
            result = subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "atspi_dump.py"), title]
                                    + ([role] if role else []),
                                    env=self.env, capture_output=True, timeout=30)
        except subprocess.TimeoutExpired:
            return None
        if result.returncode != 0:
            return None
        try:
            return json.loads(result.stdout)
        except ValueError:
            return None

    def wait_tree(self, title, predicate, what, role=None):
        def probe():
            t = self.tree(title, role)
            return t if t is not None and predicate(t) else None
        return self.until(probe, what)

    @staticmethod
    def labels(tree):
        return [e["name"] for e in tree if e["role"] == "label"]

    def message(self, title, other_than=()):
        """Waits for a message box of that title and gives its text."""
        self.wait_dialog(title, other_than)
        tree = self.wait_tree(title, lambda t: any(e["role"] == "label" and e["name"] for e in t),
                              f'the text of "{title}"', role="alert")
        return "\n".join(name for name in self.labels(tree) if name)

    @staticmethod
    def value_right_of(tree, caption):
        """The label in the same row just right of the caption label."""
        heads = [e for e in tree if e["role"] == "label" and e["name"] == caption and "x" in e]
        check(heads, f'no label "{caption}" on the screen')
        head = heads[0]
        row = [e for e in tree if e["role"] == "label" and "x" in e and e["y"] == head["y"] and e["x"] > head["x"]]
        check(row, f'nothing right of "{caption}"')
        # A value with no text is named by the caption that labels it, as a
        # screen reader says an empty field.
        name = min(row, key=lambda e: e["x"])["name"]
        return "" if name == caption else name

    @staticmethod
    def text_below(tree, caption):
        """The text of the memo just below the caption label."""
        heads = [e for e in tree if e["role"] == "label" and e["name"] == caption and "x" in e]
        check(heads, f'no label "{caption}" on the screen')
        head = heads[0]
        below = [e for e in tree if e["role"] == "text" and "x" in e and "text" in e
                 and e["y"] > head["y"] and abs(e["x"] - head["x"]) < 16]
        check(below, f'no text box below "{caption}"')
        return min(below, key=lambda e: e["y"])["text"]

    def number_of_recipes(self, tree):
        try:
            return self.value_right_of(tree, "Number of Recipes")
        except JourneyFailure:
            return None

    def wait_count(self, count):
        """Waits until the status line shows that many recipes."""
        return self.wait_tree(MAIN_TITLE, lambda t: self.number_of_recipes(t) == str(count),
                              f"the status line to show {count} recipes")
