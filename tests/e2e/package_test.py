#!/usr/bin/env python3
"""Tests the Debian package's installed layout: unpacks the package made by
scripts/package (dpkg-deb -x) into a temporary root, points HOME,
XDG_CONFIG_HOME and XDG_DATA_HOME at temporary folders, starts the unpacked
/usr/bin/vokabo in its own Xvfb server and drills the sample from the
keyboard. The settings file must land in $XDG_CONFIG_HOME/vokabo, the history
and the learner's copy of the sample in $XDG_DATA_HOME/vokabo, and nothing may
be written under the unpacked tree. Then a second learner (another HOME, the
XDG variables unset) starts the same copy: they begin on the defaults, their
files go under their own ~/.config and ~/.local/share, and the first
learner's files stay as they were.

Run as root, the whole test runs as root and then once more as the user
nobody (through setpriv), as an ordinary learner would.

Usage: package_test.py --package-dir DIR   (the folder holding vokabo_*.deb)

Exit codes: 0 passed, 1 failed, 77 skipped (no package, unless
VOKABO_REQUIRE_PACKAGE=1 makes that a failure; Xvfb or xdotool missing).
Standard library only.
"""

import argparse
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import x11driver as x  # noqa: E402  (the Xvfb session and the settings file)

SKIP = x.SKIP
Failure = x.Failure
NOBODY = "65534"


def find_package(folder):
    debs = sorted(glob.glob(os.path.join(folder, "vokabo_*.deb")), key=os.path.getmtime)
    return debs[-1] if debs else None


def unpack(deb, root):
    out = subprocess.run(["dpkg-deb", "-x", deb, root], capture_output=True, text=True,
                         timeout=120)
    if out.returncode != 0:
        raise Failure(f"dpkg-deb -x failed:\n{out.stderr}")
    program = os.path.join(root, "usr/bin/vokabo")
    if not os.access(program, os.X_OK):
        raise Failure(f"the package holds no program at /usr/bin/vokabo")
    return program


def snapshot(folder):
    """Every entry under folder with what would show a write: kind, size,
    modification time, a link's target."""
    entries = {}
    for top, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(top, name)
            st = os.lstat(path)
            target = os.readlink(path) if os.path.islink(path) else None
            entries[os.path.relpath(path, folder)] = (st.st_mode, st.st_size, st.st_mtime_ns,
                                                      target)
    return entries


def sample_words(root):
    """The words of the sample's first three entries, in file order."""
    with open(os.path.join(root, "usr/share/vokabo/Dictionary/Sample.csv"), "rb") as f:
        lines = f.read().decode("cp932").splitlines()
    words = [line.split(",", 1)[0] for line in lines if line and not line.startswith("#")]
    if len(words) < 3 or any('"' in w for w in words[:3]):
        raise Failure(f"the sample's first entries are not plain words: {words[:3]}")
    return words[:3]


def set_learner(home, config=None, data=None):
    """The environment of the next session: one learner's HOME and XDG folders."""
    os.makedirs(home, exist_ok=True)
    os.environ["HOME"] = home
    for name, value in (("XDG_CONFIG_HOME", config), ("XDG_DATA_HOME", data)):
        if value is None:
            os.environ.pop(name, None)
        else:
            os.environ[name] = value


def choose_mode(downs):
    def drive(env, _main_window, steps):
        steps.now = f"changing the mode (Alt+W, Down x{downs})"
        xdotool_keys = ["alt+w"] + ["Down"] * downs
        x.xdotool(env, "key", *xdotool_keys)
        steps.now = "quitting (Alt+X)"
        x.xdotool(env, "key", "alt+x")
    return drive


def drill(words):
    """Block 1 in file order, typed answers; the second one wrong first."""
    def drive(env, main_window, steps):
        steps.now = "starting the run (Alt+S)"
        x.press_button(env, main_window, "alt+s", "the run started")
        steps.now = f"answering {words[0]}"
        x.xdotool(env, "type", words[0])
        x.xdotool(env, "key", "Return")
        steps.now = "answering the second problem wrong"
        x.xdotool(env, "type", "oops")
        x.xdotool(env, "key", "Return")
        steps.now = "closing the wrong-answer dialog with Enter after its dead time"
        x.close_wrong_answer_dialog(env, main_window)
        steps.now = "answering the rest"
        for word in (words[1], words[2], words[1]):
            x.xdotool(env, "type", word)
            x.xdotool(env, "key", "Return")
            x.wait_handled(env, main_window, f"the answer {word} judged")
        steps.now = "closing the finish dialog with Enter"
        x.focus_window(env, "^学習終了$")
        x.close_dialog(env, "^学習終了$", "Return", main_window)
        steps.now = "quitting (Alt+X)"
        x.xdotool(env, "key", "alt+x")
    return drive


def expect(condition, message):
    if not condition:
        raise Failure(message)


def held(path):
    """A path as the settings file holds it (CP932 has no "〜" U+301C or "ü")."""
    return path.translate(x.HELD_FORM)


def run(deb, tmp):
    root = os.path.join(tmp, "root")
    program = unpack(deb, root)
    words = sample_words(root)
    tree = snapshot(root)

    # The first learner: every folder named, their home outside CP932.
    home1 = os.path.join(tmp, "hanako 〜ü")
    config1 = os.path.join(home1, "config")
    data1 = os.path.join(home1, "data")
    set_learner(home1, config1, data1)
    ini1 = os.path.join(config1, "vokabo", "vokabo.ini")
    his1 = os.path.join(data1, "vokabo", "vokabo.his")
    mine1 = os.path.join(data1, "vokabo")

    x.in_session(program, tmp, "first-start", choose_mode(1),
                  lambda: f"--- settings ---\n{x.read_settings(ini1)}")
    keys = x.read_settings(ini1)
    expect(keys is not None, f"no settings file in $XDG_CONFIG_HOME/vokabo ({ini1})")
    expect(keys.get("AnserType") == "1", f"AnserType={keys.get('AnserType')!r}, expected '1'")
    sample = os.path.join(mine1, "Dictionary", "Sample.csv")
    expect(keys.get("DictionaryFileName") == held(sample),
           f"DictionaryFileName={keys.get('DictionaryFileName')!r}, expected the learner's "
           f"sample {held(sample)!r}")
    expect(os.path.isfile(sample) and not os.path.islink(sample),
           "the sample dictionary was not copied into the learner's Dictionary/")
    wave = os.path.join(mine1, "Wave", "apple.wav")
    expect(os.path.islink(wave) and
           os.readlink(wave) == os.path.join(root, "usr/share/vokabo/Wave/apple.wav"),
           "the sample's spoken words are not linked into the learner's Wave/")

    x.set_settings(ini1, {"AnserType": "0", "DictionaryBlockNo": "0",
                           "DictionaryBlockCount": "3", "IsRandomProblem": "0",
                           "IsAnserTime": "0", "IsDictionaryBlock": "1"})
    x.in_session(program, tmp, "drill", drill(words),
                  lambda: f"--- history ---\n{x.read_history(his1)!r}")
    text = x.read_history(his1)
    expected = ",完了,単語の入力,3,1,1,Sample.csv\r\n"
    expect(text is not None and text.endswith(expected) and text.count("\r\n") == 1,
           f"the history file in $XDG_DATA_HOME/vokabo holds {text!r}; "
           f"expected one record ending {expected!r}")
    expect(snapshot(root) == tree, "the program wrote under the unpacked tree: "
           + ", ".join(sorted(set(snapshot(root).items()) ^ set(tree.items()), key=str)[:5]))

    # The second learner: another home, the XDG variables unset.
    learner1 = snapshot(home1)
    home2 = os.path.join(tmp, "tarō")
    set_learner(home2)
    ini2 = os.path.join(home2, ".config", "vokabo", "vokabo.ini")
    his2 = os.path.join(home2, ".local", "share", "vokabo", "vokabo.his")
    x.in_session(program, tmp, "second-learner", choose_mode(2),
                  lambda: f"--- settings ---\n{x.read_settings(ini2)}")
    keys = x.read_settings(ini2)
    expect(keys is not None, f"no settings file in the second learner's ~/.config ({ini2})")
    expect(keys.get("AnserType") == "2",
           f"the second learner's AnserType={keys.get('AnserType')!r}, expected '2' (the "
           "defaults' mode 0 moved down twice)")
    expect(keys.get("DictionaryBlockCount") is None,
           "the second learner's settings hold the first learner's DictionaryBlockCount")
    expect(not os.path.exists(his2), "the second learner has a history without a run")
    expect(os.path.isfile(os.path.join(home2, ".local/share/vokabo/Dictionary/Sample.csv")),
           "the second learner got no sample")
    expect(snapshot(home1) == learner1, "the second learner's session changed the first's files")
    expect(x.read_settings(ini1).get("AnserType") == "0", "the first learner's mode changed")
    expect(snapshot(root) == tree, "the program wrote under the unpacked tree")

    # Nothing anywhere else in the working folder.
    strays = sorted(set(os.listdir(tmp)) - {"root", "runtime", os.path.basename(home1),
                                              os.path.basename(home2)}
                    - {n for n in os.listdir(tmp) if n.endswith(".log")})
    expect(not strays, f"the program wrote outside the learners' folders: {strays}")


def run_as_nobody(deb):
    """The whole test again as nobody, from copies nobody can read."""
    work = tempfile.mkdtemp(prefix="vokabo-package-nobody-")
    try:
        os.chmod(work, 0o755)
        here = os.path.dirname(os.path.abspath(__file__))
        for name in ("package_test.py", "x11driver.py"):
            shutil.copy(os.path.join(here, name), work)
        shutil.copy(deb, work)
        own = os.path.join(work, "tmp")
        os.mkdir(own, 0o700)
        os.chown(own, int(NOBODY), int(NOBODY))
        for name in os.listdir(work):
            if name != "tmp":
                os.chmod(os.path.join(work, name), 0o644)
        print("=== again as nobody", flush=True)
        cmd = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups",
               "env", "-i", "PATH=/usr/bin:/bin", f"HOME={own}", f"TMPDIR={own}",
               f"LANG={os.environ.get('LANG', 'C.UTF-8')}", "VOKABO_REQUIRE_PACKAGE=1",
               # The system's Python: the caller's may lie where nobody cannot reach.
               "python3", os.path.join(work, "package_test.py"), "--package-dir", work]
        return subprocess.run(cmd, timeout=240).returncode
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package-dir", required=True)
    args = parser.parse_args()

    deb = find_package(args.package_dir)
    if deb is None:
        message = f"no vokabo_*.deb in {args.package_dir}: scripts/package makes it"
        if os.environ.get("VOKABO_REQUIRE_PACKAGE") == "1":
            print(f"FAILED: {message}", file=sys.stderr)
            return 1
        print(f"skipped: {message}")
        return SKIP
    missing = [tool for tool in ("Xvfb", "xdotool", "dpkg-deb") if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {' and '.join(missing)} not installed (scripts/setup installs them)")
        return SKIP

    signal.signal(signal.SIGTERM, x.on_signal)
    signal.signal(signal.SIGINT, x.on_signal)
    who = "root" if os.getuid() == 0 else f"uid {os.getuid()}"
    try:
        with tempfile.TemporaryDirectory(prefix="vokabo-package-") as tmp:
            run(os.path.abspath(deb), os.path.realpath(tmp))
    except Failure as e:
        print(f"FAILED as {who}: {e}", file=sys.stderr)
        return 1
    print(f"passed as {who}: {os.path.basename(deb)} unpacked, the sample drilled, settings and "
          "history in the XDG folders, nothing written under the package's tree, a second "
          "learner on their own files")
    if os.getuid() == 0:
        if shutil.which("setpriv") is None:
            print("FAILED: setpriv (util-linux) is missing; the test must also run as nobody",
                  file=sys.stderr)
            return 1
        if run_as_nobody(deb) != 0:
            print("FAILED as nobody (output above)", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
