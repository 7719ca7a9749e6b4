"""Drives the installed program in an X server of its own, from the keyboard
only, for the keyboard tests of this folder (and bench/frozen-sound-run):
installs it, starts Xvfb and the program, waits for its windows, sends keys
with xdotool, waits until the program has handled them, and reads the files
it writes beside itself (settings, history) while it runs.

Two waits here are fixed: close_wrong_answer_dialog waits out the dialog's
dead time, because that time is the rule under test, and press_button the
toolkit's animated press of a button, whose click nothing outside the program
shows. Every other wait polls for the window, file or answer it stands for,
with a deadline.

Standard library only (the X connection of wait_handled goes through libX11,
which xdotool itself needs).
"""

import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77

# The program's settings file keeps its keys in this section.
SECTION = "Vokabo"

# The install folder, and how the settings file names it: glibc's CP932 takes
# "〜" and "−" to the bytes of "～" and "－", and has no form for "ü" ("?").
INSTALL_FOLDER = "Vokabo 〜−ü"
HELD_FORM = str.maketrans({"〜": "～", "−": "－", "ü": "?"})

STARTUP_TIMEOUT = 30.0
STEP_TIMEOUT = 20.0
EXIT_TIMEOUT = 20.0
POLL_INTERVAL = 0.05
# The wrong-answer dialog ignores keys for 0.5 s after it shows (DeadTimeMs in
# src/ui/run/WrongForm.cpp), so that a key meant for the next problem does not
# close it; the test waits a little longer, from when it sees the dialog.
WRONG_DIALOG_DEAD_TIME = 0.8


class Failure(Exception):
    pass


def die_with_parent():
    """For preexec_fn: Xvfb and the program must not outlive the test, even
    when the test runner kills it outright on a time-out."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        PR_SET_PDEATHSIG = 1
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    except (OSError, AttributeError):
        pass


def stop(proc):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=5)


def on_signal(signum, _frame):
    """Turns SIGTERM/SIGINT into a Failure, so that every finally block runs."""
    raise Failure(f"interrupted by signal {signum}")


def missing_tools(*tools):
    """The tools of the list that are not installed."""
    return [tool for tool in tools if shutil.which(tool) is None]


def main(run, prefix, passed, missing=()):
    """The whole of a keyboard test's main: skipped (77) when something is
    missing, else run(tmp) in a fresh temporary folder; 1 and the message on a
    Failure, 0 and `passed` otherwise."""
    if missing:
        print(f"skipped: {' and '.join(missing)} not installed (scripts/setup installs them)")
        return SKIP
    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    try:
        with tempfile.TemporaryDirectory(prefix=prefix) as tmp:
            run(os.path.realpath(tmp))
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    print(passed)
    return 0


# --- the X server and the program ---------------------------------------

def start_xvfb(log):
    """Starts Xvfb on a free display; returns (process, ':N')."""
    read_fd, write_fd = os.pipe()
    try:
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
            preexec_fn=die_with_parent)
    finally:
        os.close(write_fd)
    try:
        number = b""
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            ready, _, _ = select.select([read_fd], [], [], max(remaining, 0))
            if not ready:
                stop(proc)
                raise Failure(f"Xvfb named no display within {STARTUP_TIMEOUT:.0f} s")
            chunk = os.read(read_fd, 16)
            if not chunk:
                proc.wait(timeout=5)
                raise Failure(f"Xvfb ended (code {proc.returncode}) before naming a display")
            number += chunk
    finally:
        os.close(read_fd)
    return proc, ":" + number.decode().strip()


def install(cmake, build_dir, prefix):
    cmd = [cmake, "--install", build_dir, "--prefix", prefix]
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise Failure(f"`{' '.join(cmd)}` failed:\n{out.stdout}{out.stderr}")
    program = os.path.join(prefix, "vokabo")
    if not os.access(program, os.X_OK):
        raise Failure(f"the install laid no program at {program}")
    return program


def program_env(display, tmp):
    env = dict(os.environ)
    # The test command runs everything offscreen; this program needs the X server.
    for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "QT_IM_MODULE", "XMODIFIERS"):
        env.pop(name, None)
    env["DISPLAY"] = display
    runtime = os.path.join(tmp, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    env["XDG_RUNTIME_DIR"] = runtime
    return env


class Steps:
    """Names the step under way, for the message of a failure."""
    def __init__(self):
        self.now = "starting Xvfb"


def in_session(program, tmp, name, drive, report):
    """Starts Xvfb and the program in it, focuses the main window, runs
    drive(env, main_window, steps), then waits for the program to exit with
    code 0. A failure names its step and shows the logs and report()."""
    xvfb_log = open(os.path.join(tmp, f"xvfb-{name}.log"), "w+")
    program_log = open(os.path.join(tmp, f"vokabo-{name}.log"), "w+")
    xvfb = vokabo = None
    steps = Steps()
    try:
        xvfb, display = start_xvfb(xvfb_log)
        env = program_env(display, tmp)
        steps.now = "starting the program"
        # Started from elsewhere: the program must find its files beside itself.
        vokabo = subprocess.Popen([program], cwd=tmp, env=env, stdin=subprocess.DEVNULL,
                                  stdout=program_log, stderr=program_log,
                                  preexec_fn=die_with_parent)
        steps.now = "waiting for the main window"
        main_window = focus_window(env, "^Vokabo$", STARTUP_TIMEOUT)
        drive(env, main_window, steps)
        steps.now = "waiting for the program to exit"
        try:
            code = vokabo.wait(timeout=EXIT_TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program was still running {EXIT_TIMEOUT:.0f} s after Alt+X") from None
        if code != 0:
            raise Failure(f"the program exited with code {code}, not 0")
    except Failure as e:
        program_log.seek(0)
        xvfb_log.seek(0)
        raise Failure(f"while {steps.now}: {e}\n"
                      f"--- program output ---\n{program_log.read()}"
                      f"--- Xvfb output ---\n{xvfb_log.read()}"
                      f"{report()}") from None
    finally:
        stop(vokabo)
        stop(xvfb)
        program_log.close()
        xvfb_log.close()


# --- keys and windows -----------------------------------------------------

def xdotool(env, *args, timeout=STEP_TIMEOUT):
    cmd = ["xdotool", *args]
    try:
        out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=timeout,
                             preexec_fn=die_with_parent)
    except subprocess.TimeoutExpired:
        raise Failure(f"`{' '.join(cmd)}` did not finish within {timeout:.0f} s") from None
    if out.returncode != 0:
        raise Failure(f"`{' '.join(cmd)}` failed ({out.returncode}): {out.stderr.strip()}")
    return out.stdout


def wait_until(what, probe, timeout=STEP_TIMEOUT):
    """Asks probe() again and again until it gives something true, and returns
    that; fails saying what did not come about within the timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"{what} did not come about within {timeout:.0f} s")
        time.sleep(POLL_INTERVAL)


def visible_windows(env, name=None):
    """The ids of the visible windows titled name (a regular expression), or
    of every visible window (only the program's live in this X server)."""
    selector = ["--name", name] if name is not None else ["--classname", "."]
    cmd = ["xdotool", "search", "--onlyvisible", *selector]
    try:
        out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=STEP_TIMEOUT,
                             preexec_fn=die_with_parent)
    except subprocess.TimeoutExpired:
        raise Failure(f"`{' '.join(cmd)}` did not finish within {STEP_TIMEOUT:.0f} s") from None
    # xdotool says 1 when it finds none.
    return out.stdout.split()


def wait_for_window(env, name, timeout=STEP_TIMEOUT):
    """The id of the visible window titled name, once there is one."""
    return wait_until(f"a window titled {name}", lambda: visible_windows(env, name), timeout)[0]


def wait_for_window_gone(env, name, timeout=STEP_TIMEOUT):
    wait_until(f"the window titled {name} closing", lambda: not visible_windows(env, name),
               timeout)


def wait_for_new_window(env, before, what, timeout=STEP_TIMEOUT):
    """Waits for a visible window that was not among before (a menu, which has
    no title of its own)."""
    return wait_until(what, lambda: [w for w in visible_windows(env) if w not in before],
                      timeout)[0]


def focus_window(env, name, timeout=STEP_TIMEOUT):
    found = wait_for_window(env, name, timeout)
    xdotool(env, "windowfocus", "--sync", found)
    return found


def close_dialog(env, name, key, main_window):
    """Closes the dialog titled name with key, waits until it is gone and
    gives the keyboard back to the main window."""
    xdotool(env, "key", key)
    wait_for_window_gone(env, name)
    xdotool(env, "windowfocus", "--sync", main_window)


def close_wrong_answer_dialog(env, main_window):
    """The wrong-answer dialog takes no key for its dead time from when it
    shows: it is waited out from when the dialog is seen, then Enter. The one
    fixed wait of these tests: the time is the rule, not a stand-in for a
    condition."""
    focus_window(env, "^不正解$")
    time.sleep(WRONG_DIALOG_DEAD_TIME)
    close_dialog(env, "^不正解$", "Return", main_window)


class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _XClientMessage),
                ("pad", ctypes.c_long * 24)]


def _xlib():
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    x = ctypes.CDLL(name)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(_XEvent)]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x


_ping_count = 0


def wait_handled(env, window, what="the program taking the keys sent",
                 timeout=STEP_TIMEOUT):
    """Waits until the program has handled every key sent to it so far: it is
    sent a _NET_WM_PING for window and answers it from its event loop, after
    the events that came before (a run started, an answer judged and the next
    problem shown, a chime played to its end)."""
    global _ping_count
    _ping_count += 1
    token = _ping_count
    xlib = _xlib()
    display = xlib.XOpenDisplay(env["DISPLAY"].encode())
    if not display:
        raise Failure(f"cannot open the display {env['DISPLAY']} to ask the program")
    try:
        root = xlib.XDefaultRootWindow(display)
        protocols = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        ping = xlib.XInternAtom(display, b"_NET_WM_PING", 0)
        # The answer goes to the root window for those who take its
        # StructureNotify events (the window manager's SubstructureRedirect
        # is for one client alone).
        STRUCTURE_NOTIFY = 1 << 17
        CLIENT_MESSAGE = 33
        xlib.XSelectInput(display, root, STRUCTURE_NOTIFY)
        event = _XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = int(window)
        event.xclient.message_type = protocols
        event.xclient.format = 32
        event.xclient.data[0] = ping
        event.xclient.data[1] = 0  # CurrentTime
        event.xclient.data[2] = int(window)
        event.xclient.data[3] = token  # the answer is a copy
        xlib.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
        xlib.XFlush(display)
        deadline = time.monotonic() + timeout
        fd = xlib.XConnectionNumber(display)
        while True:
            while xlib.XPending(display):
                got = _XEvent()
                xlib.XNextEvent(display, ctypes.byref(got))
                m = got.xclient
                if (got.type == CLIENT_MESSAGE and m.message_type == protocols
                        and m.data[0] == ping and m.data[3] == token):
                    return
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise Failure(f"{what} did not come about within {timeout:.0f} s "
                              "(no answer to a ping)")
            select.select([fd], [], [], remaining)
    finally:
        xlib.XCloseDisplay(display)


# A button's mnemonic (Alt+S) does not click the button at once: Qt shows it
# pressed and clicks it 100 ms later (QAbstractButton::animateClick), from a
# timer that no window or file shows.
BUTTON_MNEMONIC_CLICK = 0.1


def press_button(env, window, key, what):
    """Presses a button's mnemonic and waits until the program has handled
    the click: the key taken, the toolkit's press time waited out (the other
    fixed wait here: a timer of the toolkit, not a condition of the
    program's), and the click handled."""
    xdotool(env, "key", key)
    wait_handled(env, window, what)
    time.sleep(BUTTON_MNEMONIC_CLICK * 1.5)
    wait_handled(env, window, what)


def type_answers(env, main_window, answers):
    """Types each answer and Enter, each once the one before is handled; a
    (wrong, right) pair closes the wrong-answer dialog in between. Then closes
    the finish dialog with Enter. An answer that is not the word asked brings
    up the wrong-answer dialog, and the finish dialog never comes."""
    for answer in answers:
        if isinstance(answer, tuple):
            wrong, right = answer
            xdotool(env, "type", wrong)
            xdotool(env, "key", "Return")
            close_wrong_answer_dialog(env, main_window)
            answer = right
        xdotool(env, "type", answer)
        xdotool(env, "key", "Return")
        wait_handled(env, main_window, f"the answer {answer!r} judged")
    focus_window(env, "^学習終了$")
    close_dialog(env, "^学習終了$", "Return", main_window)


# --- the files the program writes ----------------------------------------

def read_bytes(path):
    """The file's bytes, or None when there is no file."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def wait_for_file(path, check, what, timeout=STEP_TIMEOUT):
    """Waits until check(the file's bytes, or None) is true: a file the
    program writes a moment after the key that changed it."""
    deadline = time.monotonic() + timeout
    while True:
        got = read_bytes(path)
        if check(got):
            return got
        if time.monotonic() >= deadline:
            raise Failure(f"{path} did not come to hold {what} within {timeout:.0f} s; "
                          f"it holds {got!r}")
        time.sleep(POLL_INTERVAL)


def read_settings(path):
    """The keys of [Vokabo] in the settings file, or None when it is missing."""
    try:
        with open(path, "rb") as f:
            text = f.read().decode("cp932")
    except FileNotFoundError:
        return None
    keys, section = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            section = line[1:-1]
        elif section == SECTION and "=" in line:
            key, value = line.split("=", 1)
            keys[key.strip()] = value.strip()
    return keys


# Typed words in file order, no countdown, no blocks, no re-asking, no
# sounds: the order of the problems is known.
PLAIN_RUN = {"AnserType": "0", "IsRandomProblem": "0", "IsAnserTime": "0",
             "IsDictionaryBlock": "0", "NoAgeinInterval": "1", "IsSoundRight": "0",
             "IsSoundFailure": "0"}


def write_settings(path, keys):
    """A settings file of only these keys (CP932, CR LF)."""
    text = f"[{SECTION}]\r\n" + "".join(f"{k}={v}\r\n" for k, v in keys.items())
    with open(path, "wb") as f:
        f.write(text.encode("cp932"))


def set_settings(path, values):
    """Rewrites keys of [Vokabo] in the settings file (CP932, CR LF)."""
    with open(path, "rb") as f:
        lines = f.read().decode("cp932").splitlines()
    done = set()
    for i, line in enumerate(lines):
        key = line.split("=", 1)[0].strip()
        if "=" in line and key in values:
            lines[i] = f"{key}={values[key]}"
            done.add(key)
    lines += [f"{k}={v}" for k, v in values.items() if k not in done]
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def settings_hold(path, keys):
    """A check for wait_for_file: the settings file holds these keys."""
    def check(_bytes):
        held = read_settings(path) or {}
        return all(held.get(k) == v for k, v in keys.items())
    return check


def read_history(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("cp932")
    except FileNotFoundError:
        return None
