#!/usr/bin/env python3
"""The daily review from the keyboard alone, in the installed program under
its own Xvfb server, with the program's clock moved to three days by
libfaketime (the clock the program reads is the system's; nothing of the
program knows it is tested): on 2026-12-01 a ten-word dictionary answered
with five right and five wrong; on 12-02 "今日の復習" (Alt+G, R) asks exactly
the five missed; on 12-04 (Ctrl+D) the five the reference scheduler says are
due. The state file beside the history file is checked byte for byte after
every day, and the history file at the end.

Usage: review_keyboard_test.py --cmake CMAKE --build-dir BUILD

Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb, xdotool or libfaketime
missing). Standard library only; the X server, the keys and the files are
x11driver's.
"""

import argparse
import os
import re
import shutil
import stat
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11driver as x  # noqa: E402

FAKETIME_LIBRARIES = ["/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                      "/usr/lib/faketime/libfaketime.so.1"]
WORDS = [(f"w{i}", f"意味{i}") for i in range(10)]
MISSED = ["w1", "w3", "w5", "w7", "w9"]
RIGHT = [w for w, _ in WORDS if w not in MISSED]
DICTIONARY = "Words.csv"

# What the reference scheduler (ts-fsrs 5.x, no fuzz, no short-term steps,
# retention 0.9) gives for these answers on these days.
NEW_GOOD = "2.3065,2.11810397,2026/12/01,2026/12/04,1,0"
NEW_AGAIN = "0.212,6.4133,2026/12/01,2026/12/02,1,0"
AGAIN_THEN_GOOD = "1.88678762,6.40211507,2026/12/02,2026/12/05,2,0"
GOOD_THEN_GOOD = "13.82690327,2.11121424,2026/12/04,2026/12/18,2,0"


def faketime_library():
    return next((p for p in FAKETIME_LIBRARIES if os.path.exists(p)), None)


def write_dictionary(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    lines = ["# 今日の復習の試験用"] + [f"{w},{m}" for w, m in WORDS]
    with open(os.path.join(folder, DICTIONARY), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def states(by_word):
    meaning = dict(WORDS)
    return "".join(f"{DICTIONARY},{w},{meaning[w]},{by_word[w]}\r\n"
                   for w, _ in WORDS).encode("cp932")


def on_day(program, tmp, day):
    """A script that starts the program with its clock at 20:00 of day."""
    path = os.path.join(tmp, f"vokabo-{day}.sh")
    with open(path, "w") as f:
        f.write("#!/bin/sh\n"
                f"export LD_PRELOAD='{faketime_library()}'\n"
                f"export FAKETIME='@{day} 20:00:00'\n"
                # Timers keep the machine's own pace.
                "export DONT_FAKE_MONOTONIC=1\n"
                f"exec '{program}' \"$@\"\n")
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path


class ReviewDays:
    def __init__(self, state_file):
        self.state_file = state_file

    def expect_states(self, steps, by_word):
        want = states(by_word)
        try:
            x.wait_for_file(self.state_file, lambda got: got == want, repr(want))
        except x.Failure as e:
            raise x.Failure(f"after {steps.now}: {e}") from None

    def day1(self, env, main_window, steps):
        steps.now = "day 1: the ten words, five missed (Alt+S)"
        x.press_button(env, main_window, "alt+s", "the run started")
        x.type_answers(env, main_window,
                         [("oops", w) if w in MISSED else w for w, _ in WORDS])
        self.expect_states(steps, {w: NEW_AGAIN if w in MISSED else NEW_GOOD for w, _ in WORDS})
        steps.now = "day 1: nothing due today (Ctrl+D), closing its message"
        x.xdotool(env, "key", "ctrl+d")
        x.focus_window(env, "^情報$")
        x.close_dialog(env, "^情報$", "Return", main_window)
        steps.now = "day 1: quitting (Alt+X)"
        x.xdotool(env, "key", "alt+x")

    def day2(self, env, main_window, steps):
        steps.now = "day 2: the review from the menu (Alt+G, R): the five missed"
        before = x.visible_windows(env)
        x.xdotool(env, "key", "alt+g")
        x.wait_for_new_window(env, before, "the menu opened by Alt+G")
        x.xdotool(env, "key", "r")
        x.wait_handled(env, main_window, "the review started")
        x.type_answers(env, main_window, MISSED)
        self.expect_states(steps, {w: AGAIN_THEN_GOOD if w in MISSED else NEW_GOOD
                                   for w, _ in WORDS})
        steps.now = "day 2: quitting (Alt+X)"
        x.xdotool(env, "key", "alt+x")

    def day4(self, env, main_window, steps):
        steps.now = "day 4: the review by its key (Ctrl+D): the five due"
        x.xdotool(env, "key", "ctrl+d")
        x.wait_handled(env, main_window, "the review started")
        x.type_answers(env, main_window, RIGHT)
        self.expect_states(steps, {w: AGAIN_THEN_GOOD if w in MISSED else GOOD_THEN_GOOD
                                   for w, _ in WORDS})
        steps.now = "day 4: quitting (Alt+X)"
        x.xdotool(env, "key", "alt+x")


def check_history(path):
    text = x.read_bytes(path)
    if text is None:
        raise x.Failure(f"no history file at {path}")
    dates = re.findall(rb'^"(\d\d/\d\d/\d\d \d\d:\d\d)",', text, re.M)
    wanted_days = [b"26/12/04", b"26/12/02", b"26/12/01"]
    if len(dates) != 3 or [d[:8] for d in dates] != wanted_days:
        raise x.Failure(f"the history file holds {text!r}; expected three records on "
                         f"{wanted_days!r}")
    for d in dates:
        if not b"20:00" <= d[9:] <= b"20:05":
            raise x.Failure(f"a record starts at {d!r}, not within minutes of the faked 20:00")
    lines = ["完了,単語の入力,5,0,復習", "完了,単語の入力,5,0,復習", "完了,単語の入力,10,5,全"]
    expected = b"".join(f'"{d.decode()}",{line},{DICTIONARY}\r\n'.encode("cp932")
                        for d, line in zip(dates, lines))
    if text != expected:
        raise x.Failure(f"the history file holds {text!r}; expected {expected!r}")


def run(cmake, build_dir, tmp):
    prefix = os.path.join(tmp, x.INSTALL_FOLDER)
    program = x.install(cmake, build_dir, prefix)
    write_dictionary(os.path.join(prefix, "Dictionary"))
    x.write_settings(os.path.join(prefix, "vokabo.ini"), x.PLAIN_RUN)
    history = os.path.join(prefix, "vokabo.his")
    state_file = os.path.join(prefix, "vokabo.review")
    days = ReviewDays(state_file)

    def report():
        return (f"--- states ---\n{x.read_bytes(state_file)!r}\n"
                f"--- history ---\n{x.read_bytes(history)!r}")

    for day, drive in (("2026-12-01", days.day1), ("2026-12-02", days.day2),
                       ("2026-12-04", days.day4)):
        x.in_session(on_day(program, tmp, day), tmp, f"review-{day}", drive, report)
    check_history(history)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build_dir)
    missing = x.missing_tools("Xvfb", "xdotool")
    if faketime_library() is None:
        missing.append("libfaketime")
    return x.main(lambda tmp: run(args.cmake, build_dir, tmp), "vokabo-e2e-review-",
                  "passed: ten words on day 1, the five missed reviewed on day 2, the five due "
                  "on day 4; the state file and the history checked byte for byte", missing)


if __name__ == "__main__":
    sys.exit(main())
