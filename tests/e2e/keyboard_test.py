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
Standard library only; the X server, the keys and the files are x11driver's.
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11driver as x  # noqa: E402
from x11driver import Failure  # noqa: E402

# The program keeps each choice in these keys as soon as it is made.
ENTRIES = 40  # three blocks at the default 15 entries a block
BLOCK_KEY = "3"  # the last block, saved counted from 0
EXPECTED = {"AnserType": "1", "DictionaryBlockNo": "2"}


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


def run(cmake, build_dir, tmp):
    prefix = os.path.join(tmp, x.INSTALL_FOLDER)
    program = x.install(cmake, build_dir, prefix)
    dictionary = write_dictionary(os.path.join(prefix, "Dictionary"))
    ini = os.path.join(prefix, "vokabo.ini")
    history = os.path.join(prefix, "vokabo.his")
    if os.path.exists(ini):
        raise Failure(f"the fresh install already holds a settings file: {ini}")

    x.in_session(program, tmp, "choose",
                 lambda env, window, steps: choose_from_keyboard(env, window, steps, ini),
                 lambda: f"--- settings file ---\n{x.read_settings(ini)}")
    keys = x.read_settings(ini)
    if keys is None:
        raise Failure(f"the program wrote no settings file beside itself ({ini})")
    wrong = {k: (keys.get(k), v) for k, v in EXPECTED.items() if keys.get(k) != v}
    if wrong:
        raise Failure("settings file [Vokabo] holds "
                      + ", ".join(f"{k}={got!r} where {want!r} was expected"
                                  for k, (got, want) in wrong.items())
                      + f"\nwhole section: {keys}")
    if keys.get("DictionaryFileName") != dictionary.translate(x.HELD_FORM):
        raise Failure(f"DictionaryFileName={keys.get('DictionaryFileName')!r}, "
                      f"expected the loaded dictionary {dictionary.translate(x.HELD_FORM)!r}")
    strays = [name for name in os.listdir(tmp) if name.startswith("Vokabo") and
              name != x.INSTALL_FOLDER]
    if strays:
        raise Failure(f"the program wrote outside its folder: {strays}")

    # Block 1 of three words, in file order, typed answers, no countdown.
    x.set_settings(ini, {"AnserType": "0", "DictionaryBlockNo": "0", "DictionaryBlockCount": "3",
                         "IsRandomProblem": "0", "IsAnserTime": "0", "IsDictionaryBlock": "1"})
    x.in_session(program, tmp, "drill", drill_from_keyboard,
                 lambda: f"--- history file ---\n{x.read_history(history)!r}")
    text = x.read_history(history)
    expected = ",完了,単語の入力,3,1,1,Words.csv\r\n"
    if text is None or not text.endswith(expected) or text.count("\r\n") != 1:
        raise Failure(f"the history file holds {text!r}; expected one record ending {expected!r}")
    if x.read_settings(ini).get("DictionaryBlockNo") != "1":
        raise Failure("the finished block did not move on: "
                      f"DictionaryBlockNo={x.read_settings(ini).get('DictionaryBlockNo')!r}")


def choose_from_keyboard(env, _main_window, steps, ini):
    steps.now = "changing the mode (Alt+W, Down)"
    x.xdotool(env, "key", "alt+w", "Down")
    keys = {"AnserType": EXPECTED["AnserType"]}
    x.wait_for_file(ini, x.settings_hold(ini, keys), keys)
    steps.now = f"choosing block {BLOCK_KEY} (Alt+L, {BLOCK_KEY})"
    x.xdotool(env, "key", "alt+l", BLOCK_KEY)
    x.wait_for_file(ini, x.settings_hold(ini, EXPECTED), EXPECTED)
    steps.now = "quitting (Alt+X)"
    x.xdotool(env, "key", "alt+x")


def drill_from_keyboard(env, main_window, steps):
    steps.now = "starting the run (Alt+S)"
    x.press_button(env, main_window, "alt+s", "the run started")
    steps.now = "answering word0"
    x.xdotool(env, "type", "word0")
    x.xdotool(env, "key", "Return")
    steps.now = "answering the second problem wrong"
    x.xdotool(env, "type", "oops")
    x.xdotool(env, "key", "Return")
    steps.now = "closing the wrong-answer dialog with Enter after its dead time"
    x.close_wrong_answer_dialog(env, main_window)
    steps.now = "answering the rest (word1, word2, and word1 asked again)"
    for word in ("word1", "word2", "word1"):
        x.xdotool(env, "type", word)
        x.xdotool(env, "key", "Return")
        x.wait_handled(env, main_window, f"the answer {word} judged")
    steps.now = "closing the finish dialog with Enter"
    x.focus_window(env, "^学習終了$")
    x.close_dialog(env, "^学習終了$", "Return", main_window)
    steps.now = "quitting (Alt+X)"
    x.xdotool(env, "key", "alt+x")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--build-dir", required=True)
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build_dir)
    return x.main(lambda tmp: run(args.cmake, build_dir, tmp), "vokabo-e2e-",
                  "passed: mode and block chosen from the keyboard are in the settings file, "
                  "a typed run with one wrong answer left its record, exit code 0",
                  x.missing_tools("Xvfb", "xdotool"))


if __name__ == "__main__":
    sys.exit(main())
