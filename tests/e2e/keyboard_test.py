#!/usr/bin/env python3
"""Installs Vokabo into a temporary folder, starts it in its own Xvfb server
and drives it from the keyboard only, as a learner without a mouse would:
Alt+W and Down change the mode, Alt+L and a digit choose a block, Alt+X quits.
Then the settings file the program wrote beside itself must hold the choices,
and the program must have exited with code 0. A second start drills a block
of three words with typed answers, one of them wrong (the wrong-answer dialog
closed with Enter after its dead time), closes the finish dialog with Enter,
and the history file must hold exactly that run's record.

The program is installed into a folder whose name has no exact code page 932
form ("〜" U+301C, "−" U+2212, "ü"), as learners' folders may be named: it
must find and write its files there all the same.

Usage: keyboard_test.py --cmake CMAKE --build-dir BUILD

Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
Standard library only.
"""

import argparse
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77

# The program keeps each choice in these keys as soon as it is made.
SECTION = "Vokabo"
ENTRIES = 40  # three blocks at the default 15 entries a block
BLOCK_KEY = "3"  # the last block, saved counted from 0
EXPECTED = {"AnserType": "1", "DictionaryBlockNo": "2"}

# The install folder, and how the settings file names it: glibc's CP932 takes
# "〜" and "−" to the bytes of "～" and "－", and has no form for "ü" ("?").
INSTALL_FOLDER = "Vokabo 〜−ü"
HELD_FORM = str.maketrans({"〜": "～", "−": "－", "ü": "?"})

STARTUP_TIMEOUT = 30.0
STEP_TIMEOUT = 20.0
EXIT_TIMEOUT = 20.0
POLL_INTERVAL = 0.05
# The wrong-answer dialog ignores keys this long after it shows (0.8 s in the
# program), so that a key meant for the next problem does not close it.
WRONG_DIALOG_DEAD_TIME = 0.8


class Failure(Exception):
    pass


def _die_with_parent():
    # Xvfb and the program must not outlive this script, even when the test
    # runner kills it outright on a time-out.
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        PR_SET_PDEATHSIG = 1
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    except (OSError, AttributeError):
        pass


def _stop(proc):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(timeout=5)


def _on_signal(signum, _frame):
    # Turn SIGTERM/SIGINT into an exception so that every finally block runs.
    raise Failure(f"interrupted by signal {signum}")


def start_xvfb(log):
    """Starts Xvfb on a free display; returns (process, ':N')."""
    read_fd, write_fd = os.pipe()
    try:
        proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=log, stderr=log,
            preexec_fn=_die_with_parent)
    finally:
        os.close(write_fd)
    try:
        number = b""
        deadline = time.monotonic() + STARTUP_TIMEOUT
        while not number.endswith(b"\n"):
            remaining = deadline - time.monotonic()
            ready, _, _ = select.select([read_fd], [], [], max(remaining, 0))
            if not ready:
                _stop(proc)
                raise Failure(f"Xvfb named no display within {STARTUP_TIMEOUT:.0f} s")
            chunk = os.read(read_fd, 16)
            if not chunk:
                proc.wait(timeout=5)
                raise Failure(f"Xvfb ended (code {proc.returncode}) before naming a display")
            number += chunk
    finally:
        os.close(read_fd)
    return proc, ":" + number.decode().strip()


def xdotool(env, *args, timeout=STEP_TIMEOUT):
    cmd = ["xdotool", *args]
    try:
        out = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=timeout,
                             preexec_fn=_die_with_parent)
    except subprocess.TimeoutExpired:
        raise Failure(f"`{' '.join(cmd)}` did not finish within {timeout:.0f} s") from None
    if out.returncode != 0:
        raise Failure(f"`{' '.join(cmd)}` failed ({out.returncode}): {out.stderr.strip()}")
    return out.stdout


def install(cmake, build_dir, prefix):
    cmd = [cmake, "--install", build_dir, "--prefix", prefix]
    out = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise Failure(f"`{' '.join(cmd)}` failed:\n{out.stdout}{out.stderr}")
    program = os.path.join(prefix, "vokabo")
    if not os.access(program, os.X_OK):
        raise Failure(f"the install laid no program at {program}")
    return program


def write_dictionary(folder):
    """A small CP932 dictionary with CR LF and a comment line, the only file of
    the dictionary folder."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    lines = ["# キーボード操作の試験用"]
    lines += [f"word{i},意味{i}" for i in range(ENTRIES)]
    path = os.path.join(folder, "Words.csv")
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
    return path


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


def read_history(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("cp932")
    except FileNotFoundError:
        return None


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


def run(cmake, build_dir, tmp):
    prefix = os.path.join(tmp, INSTALL_FOLDER)
    program = install(cmake, build_dir, prefix)
    dictionary = write_dictionary(os.path.join(prefix, "Dictionary"))
    ini = os.path.join(prefix, "vokabo.ini")
    history = os.path.join(prefix, "vokabo.his")
    if os.path.exists(ini):
        raise Failure(f"the fresh install already holds a settings file: {ini}")

    in_session(program, tmp, "choose",
               lambda env, window, steps: choose_from_keyboard(env, window, steps, ini),
               lambda: f"--- settings file ---\n{read_settings(ini)}")
    keys = read_settings(ini)
    if keys is None:
        raise Failure(f"the program wrote no settings file beside itself ({ini})")
    wrong = {k: (keys.get(k), v) for k, v in EXPECTED.items() if keys.get(k) != v}
    if wrong:
        raise Failure("settings file [Vokabo] holds "
                      + ", ".join(f"{k}={got!r} where {want!r} was expected"
                                  for k, (got, want) in wrong.items())
                      + f"\nwhole section: {keys}")
    if keys.get("DictionaryFileName") != dictionary.translate(HELD_FORM):
        raise Failure(f"DictionaryFileName={keys.get('DictionaryFileName')!r}, "
                      f"expected the loaded dictionary {dictionary.translate(HELD_FORM)!r}")
    strays = [name for name in os.listdir(tmp) if name.startswith("Vokabo") and
              name != INSTALL_FOLDER]
    if strays:
        raise Failure(f"the program wrote outside its folder: {strays}")

    # Block 1 of three words, in file order, typed answers, no countdown.
    set_settings(ini, {"AnserType": "0", "DictionaryBlockNo": "0", "DictionaryBlockCount": "3",
                       "IsRandomProblem": "0", "IsAnserTime": "0", "IsDictionaryBlock": "1"})
    in_session(program, tmp, "drill", drill_from_keyboard,
               lambda: f"--- history file ---\n{read_history(history)!r}")
    text = read_history(history)
    expected = ",完了,単語の入力,3,1,1,Words.csv\r\n"
    if text is None or not text.endswith(expected) or text.count("\r\n") != 1:
        raise Failure(f"the history file holds {text!r}; expected one record ending {expected!r}")
    if read_settings(ini).get("DictionaryBlockNo") != "1":
        raise Failure("the finished block did not move on: "
                      f"DictionaryBlockNo={read_settings(ini).get('DictionaryBlockNo')!r}")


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
                             preexec_fn=_die_with_parent)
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
    shows: it is waited out from when the dialog is seen, then Enter."""
    focus_window(env, "^不正解$")
    time.sleep(WRONG_DIALOG_DEAD_TIME)
    close_dialog(env, "^不正解$", "Return", main_window)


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
                                  preexec_fn=_die_with_parent)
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
        _stop(vokabo)
        _stop(xvfb)
        program_log.close()
        xvfb_log.close()


def settings_hold(path, keys):
    """A check for wait_for_file: the settings file holds these keys."""
    def check(_bytes):
        held = read_settings(path) or {}
        return all(held.get(k) == v for k, v in keys.items())
    return check


def choose_from_keyboard(env, _main_window, steps, ini):
    steps.now = "changing the mode (Alt+W, Down)"
    xdotool(env, "key", "alt+w", "Down")
    keys = {"AnserType": EXPECTED["AnserType"]}
    wait_for_file(ini, settings_hold(ini, keys), keys)
    steps.now = f"choosing block {BLOCK_KEY} (Alt+L, {BLOCK_KEY})"
    xdotool(env, "key", "alt+l", BLOCK_KEY)
    wait_for_file(ini, settings_hold(ini, EXPECTED), EXPECTED)
    steps.now = "quitting (Alt+X)"
    xdotool(env, "key", "alt+x")


def drill_from_keyboard(env, main_window, steps):
    steps.now = "starting the run (Alt+S)"
    xdotool(env, "key", "alt+s")
    time.sleep(0.5)
    steps.now = "answering word0"
    xdotool(env, "type", "word0")
    xdotool(env, "key", "Return")
    steps.now = "answering the second problem wrong"
    xdotool(env, "type", "oops")
    xdotool(env, "key", "Return")
    steps.now = "closing the wrong-answer dialog with Enter after its dead time"
    close_wrong_answer_dialog(env, main_window)
    steps.now = "answering the rest (word1, word2, and word1 asked again)"
    for word in ("word1", "word2", "word1"):
        xdotool(env, "type", word)
        xdotool(env, "key", "Return")
        time.sleep(0.2)
    steps.now = "closing the finish dialog with Enter"
    focus_window(env, "^学習終了$")
    close_dialog(env, "^学習終了$", "Return", main_window)
    steps.now = "quitting (Alt+X)"
    xdotool(env, "key", "alt+x")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "xdotool") if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {' and '.join(missing)} not installed (scripts/setup installs them)")
        return SKIP

    signal.signal(signal.SIGTERM, _on_signal)
    signal.signal(signal.SIGINT, _on_signal)
    try:
        with tempfile.TemporaryDirectory(prefix="vokabo-e2e-") as tmp:
            run(args.cmake, os.path.abspath(args.build_dir), os.path.realpath(tmp))
    except Failure as e:
        print(f"FAILED: {e}", file=sys.stderr)
        return 1
    print("passed: mode and block chosen from the keyboard are in the settings file, "
          "a typed run with one wrong answer left its record, exit code 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
