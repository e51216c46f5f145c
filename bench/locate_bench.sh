#!/usr/bin/env bash
# Locate speed of `zapt`: a whole drive searched for a file name, from the
# Enter that starts Locate to "Press Any Key to Return to Main Menu ...",
# beside `find DIR -xdev -name PATTERN` run in the same kind of terminal
# (its output drawn too), both on a warm cache. Each side runs several
# times, interleaved (zapt, find, zapt, find ...); the medians, their spread
# and the ratio are printed. Two searches: drive C mapped to / for a
# pattern that matches a few planted files, and C mapped to /usr for *.H
# (thousands of lines). Target: within 2x of find in both.
#
#   bash bench/locate_bench.sh [build-dir] [runs]
#
# Both walks stay on one file system and never follow links; the planted
# files live under /var/tmp and are removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-5}

if [ ! -x "$BUILD/zapt" ]; then
  cmake -S . -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" --target zapt
fi

python3 - "$BUILD/zapt" "$RUNS" <<'PY'
import os, shutil, sys, tempfile
sys.path.insert(0, "bench")
import zapt_session

zapt, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
planted = tempfile.mkdtemp(prefix="zapt-locate-bench-", dir="/var/tmp")
END = "Press Any Key to Return to Main Menu ..."


def zapt_locate(root, pattern, shows=()):
    """Seconds from the Enter that starts Locate to its closing line; the
    texts in `shows` must be on the screen then."""
    s = zapt_session.Shell(zapt, "C=" + root, root)
    try:
        s.past_sign_on()
        s.send(b"l")
        s.wait_text("Enter File Name To Search For:")
        s.send(pattern.encode())
        s.settle()
        took = None
        s.send(b"\r")
        took = s.wait_until(lambda: END in s.text(), 600)
        if took is None:
            sys.exit("zapt's Locate did not finish; the screen:\n" + s.text())
        missing = [t for t in shows if t not in s.text()]
        if missing:
            sys.exit("zapt's Locate did not list %s; the screen:\n%s" % (missing, s.text()))
        return took
    finally:
        s.close()


def find_locate(root, pattern):
    t = zapt_session.Terminal(["find", root, "-xdev", "-name", pattern], "/")
    try:
        took = t.wait_exit(600)
        if took is None:
            sys.exit("find did not finish")
        return took
    finally:
        t.close()


def compare(label, root, zapt_pattern, find_pattern, shows=()):
    zapt_locate(root, zapt_pattern, shows)  # the cache warmed by both
    find_locate(root, find_pattern)
    ours, theirs = [], []
    for _ in range(runs):
        ours.append(zapt_locate(root, zapt_pattern, shows))
        theirs.append(find_locate(root, find_pattern))
    print(zapt_session.summary(label, ours, theirs, "find", 2.0))
    sys.stdout.flush()


try:
    shows = []
    for i, depth in enumerate(["a", "a/b/c", "d/e/f/g/h"]):
        os.makedirs(os.path.join(planted, depth), exist_ok=True)
        open(os.path.join(planted, depth, "zqloc%d.txt" % i), "w").close()
        shows.append("\\%s\\ZQLOC%d.TXT" % (depth.upper().replace("/", "\\"), i))
    compare("/ for a few planted files", "/", "ZQLOC*.TXT", "zqloc*.txt", shows)
    if os.path.isdir("/usr/include"):
        compare("/usr for *.H", "/usr", "*.H", "*.h")
finally:
    shutil.rmtree(planted, ignore_errors=True)
PY
