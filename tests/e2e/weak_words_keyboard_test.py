#!/usr/bin/env python3
"""Weak words from the keyboard alone, in the installed program under its own
Xvfb server: a run of four words with two of them missed, then
"苦手な単語の学習" (Alt+G, W: it has no shortcut) three times, each run
asking exactly the two missed words, answered right, until they have left the
list and a fourth try says there is none; the progress chart opened with
Alt+G, P and closed with Esc. The weak-words file beside the history file is
checked byte for byte after every run, and the history file at the end.

Usage: weak_words_keyboard_test.py --cmake CMAKE --build-dir BUILD

Exit codes: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
Standard library only; the X server, the keys and the files are x11driver's.
"""

import argparse
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11driver as x  # noqa: E402

WORDS = [("w0", "意味0"), ("w1", "意味1"), ("w2", "意味2"), ("w3", "意味3")]
MISSED = ["w1", "w2"]
DICTIONARY = "Words.csv"


def write_dictionary(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    lines = ["# 苦手な単語の試験用"] + [f"{w},{m}" for w, m in WORDS]
    with open(os.path.join(folder, DICTIONARY), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))


def marks(counts):
    """The weak-words file's bytes for the given (word, count) marks."""
    meaning = dict(WORDS)
    return "".join(f"{DICTIONARY},{w},{meaning[w]},{c}\r\n" for w, c in counts).encode("cp932")


class WeakDrill:
    def __init__(self, weak_file):
        self.weak_file = weak_file

    def expect_marks(self, steps, counts):
        want = marks(counts)
        try:
            x.wait_for_file(self.weak_file, lambda got: got == want, repr(want))
        except x.Failure as e:
            raise x.Failure(f"after {steps.now}: {e}") from None

    def drive(self, env, main_window, steps):
        steps.now = "the first run, w1 and w2 missed (Alt+S)"
        x.press_button(env, main_window, "alt+s", "the run started")
        x.type_answers(env, main_window, ["w0", ("oops", "w1"), ("oops", "w2"), "w3"])
        # The right answer typed after the dialog showed it does not count.
        self.expect_marks(steps, [("w1", 0), ("w2", 0)])

        def study_menu(item):
            before = x.visible_windows(env)
            x.xdotool(env, "key", "alt+g")
            x.wait_for_new_window(env, before, "the menu opened by Alt+G")
            x.xdotool(env, "key", item)

        for n in range(1, 4):
            steps.now = f"the weak-word run {n} from the menu (Alt+G, W)"
            study_menu("w")
            x.wait_handled(env, main_window, "the weak-word run started")
            # Exactly the two missed words, in the dictionary's order.
            x.type_answers(env, main_window, MISSED)
            self.expect_marks(steps, [(w, n) for w in MISSED] if n < 3 else [])

        steps.now = "a weak-word run with none left (Alt+G, W), closing its message"
        study_menu("w")
        x.focus_window(env, "^情報$")
        x.close_dialog(env, "^情報$", "Return", main_window)

        steps.now = "opening the progress chart (Alt+G, P) and closing it (Esc)"
        study_menu("p")
        x.focus_window(env, "^学習グラフ$")
        x.close_dialog(env, "^学習グラフ$", "Escape", main_window)

        steps.now = "quitting (Alt+X)"
        x.xdotool(env, "key", "alt+x")


def check_history(path, started, ended):
    """Every record's start lies within the session; with those dates the
    file must be exactly the four runs, newest first."""
    text = x.read_bytes(path)
    if text is None:
        raise x.Failure(f"no history file at {path}")
    dates = re.findall(rb'^"(\d\d/\d\d/\d\d \d\d:\d\d)",', text, re.M)
    if len(dates) != 4:
        raise x.Failure(f"the history file holds {text!r}; expected four records")
    low = time.strftime("%y/%m/%d %H:%M", time.localtime(started)).encode()
    high = time.strftime("%y/%m/%d %H:%M", time.localtime(ended)).encode()
    for d in dates:
        if not low <= d <= high:
            raise x.Failure(f"a record starts at {d!r}, outside the session {low!r}..{high!r}")
    lines = ["完了,単語の入力,2,0,苦手"] * 3 + ["完了,単語の入力,4,2,全"]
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
    weak_file = os.path.join(prefix, "vokabo.weak")
    drill = WeakDrill(weak_file)
    started = time.time()
    x.in_session(program, tmp, "weak", drill.drive,
                  lambda: f"--- weak words ---\n{x.read_bytes(weak_file)!r}\n"
                          f"--- history ---\n{x.read_bytes(history)!r}")
    ended = time.time()
    if x.read_bytes(weak_file) != b"":
        raise x.Failure(f"after quitting the weak-words file holds {x.read_bytes(weak_file)!r}")
    check_history(history, started, ended)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build_dir)
    return x.main(lambda tmp: run(args.cmake, build_dir, tmp), "vokabo-e2e-weak-",
                  "passed: two missed words drilled in three weak-word runs until none was "
                  "left; the weak-words file and the history checked byte for byte",
                  x.missing_tools("Xvfb", "xdotool"))


if __name__ == "__main__":
    sys.exit(main())
