#!/usr/bin/env bash
# Opening a large text file: a 100 MB file of about 2,000,000 lines, from
# starting the editor in a pseudo-terminal until its first screen of text
# shows, then quitting; `zaw` beside Debian's `vim -u NONE`, `nano` and
# `vis` in the same run. Prints the median time to the first screen, the
# time to the end after a second on screen and quitting, and the peak
# resident memory of each (the whole file in memory by then).
# Targets: zaw at least as fast as the fastest, at least 4x faster than vim,
# peak memory under 1.5x the file size.
#
#   bash bench/zaw_open_large.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-3}

if [ ! -x "$BUILD/zaw" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target zaw
fi
missing=()
command -v vim >/dev/null 2>&1 || missing+=(vim)
command -v nano >/dev/null 2>&1 || missing+=(nano)
command -v vis >/dev/null 2>&1 || missing+=(vis)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

python3 - "$BUILD/zaw" "$RUNS" <<'PY'
import os, statistics, sys, tempfile, time
sys.path.insert(0, "bench")
import ptyrun

zaw, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
work = tempfile.mkdtemp(prefix="zaw_large_")
path = os.path.join(work, "big.txt")
# 50-byte lines without blanks, so that every line is found on the screen
# whatever way the program draws it.
body = "-the-quick-brown-fox-jumps-over-the-lazy-d"
with open(path, "w") as f:
    lines = 2_000_000
    chunk = []
    for i in range(lines):
        chunk.append("%07d%s%s\n" % (i, body, "x" * (50 - 7 - len(body) - 1)))
        if len(chunk) == 100_000:
            f.write("".join(chunk)); chunk = []
    f.write("".join(chunk))
size = os.path.getsize(path)
marker = b"0000015-the"

def run(argv, quit_keys):
    env = dict(os.environ, TERM="xterm", ZAPT_DRIVES="C=/", LANG="C.UTF-8")
    r = ptyrun.Run(argv, work, env)
    shown = r.wait_for(marker, 120)
    # A second on the screen before quitting: a program that reads the rest
    # of the file in the background has it all by then, so the peak memory
    # is that of the whole file.
    time.sleep(1.0)
    for keys in quit_keys:
        r.send(keys)
        time.sleep(0.2)
    ended = r.wait_exit(10)  # a program that does not quit is killed
    r.kill()
    return shown, ended, r.usage.ru_maxrss * 1024

programs = [
    ("zaw", [zaw, "big.txt"], [b"\x0b\x11"]),
    ("vim -u NONE", ["vim", "-u", "NONE", "big.txt"], [b"\x1b:q!\r"]),
    ("nano", ["nano", "big.txt"], [b"\x18", b"n"]),
    ("vis", ["vis", "big.txt"], [b"\x1b", b":q!\n"]),
]
print("file: %.1f MB, %d lines" % (size / 1e6, 2_000_000))
print("%-12s %12s %12s %14s" % ("program", "screen (s)", "total (s)", "peak MB (x file)"))
results = {}
for name, argv, keys in programs:
    shown_all, total_all, peak_all = [], [], []
    for _ in range(runs):
        shown, total, peak = run(argv, keys)
        if shown is None:
            break
        shown_all.append(shown); total_all.append(total or float("nan")); peak_all.append(peak)
    if not shown_all:
        print("%-12s did not show the file" % name)
        continue
    s = statistics.median(shown_all); t = statistics.median(total_all); p = max(peak_all)
    results[name] = s
    print("%-12s %12.3f %12.3f %9.1f (%.2fx)" % (name, s, t, p / 1e6, p / size))
if "zaw" in results:
    others = {k: v for k, v in results.items() if k != "zaw"}
    if others:
        fastest = min(others, key=others.get)
        print("zaw vs fastest other (%s): %.2fx" % (fastest, others[fastest] / results["zaw"]))
    if "vim -u NONE" in results:
        print("zaw vs vim: %.2fx" % (results["vim -u NONE"] / results["zaw"]))
os.remove(path)
os.rmdir(work)
PY
