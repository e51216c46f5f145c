#!/usr/bin/env bash
# Viewing a large text file: a 100 MB file of 2,000,000 lines with a unique
# word 100 lines before the end, in the shell's View beside Debian's `less`
# in one run, each several times, interleaved. Prints the medians (and
# spread) of the time to the first screen (from V; from the start for
# less), to the last line (Ctrl-PgDn; `less -N` and G, as our status line
# counts lines), to the word searched from the top, and the peak memory.
# Targets: first screen under 50 ms, last line no slower than less -N,
# search at least 4x faster than less, peak memory under 1.5x the file.
#
#   bash bench/view_large.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-3}

if [ ! -x "$BUILD/zapt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target zapt
fi
if ! command -v less >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq less >/dev/null
fi

python3 - "$BUILD/zapt" "$RUNS" <<'PY'
import os, statistics, sys, tempfile, time
sys.path.insert(0, "bench")
import ptyrun

zapt, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
work = tempfile.mkdtemp(prefix="zapt_view_")
path = os.path.join(work, "big.txt")
lines = 2_000_000
word_line = lines - 100  # 0-based
body = "-the-quick-brown-fox-jumps-over-the-lazy-d"
with open(path, "w") as f:
    chunk = []
    for i in range(lines):
        text = body if i != word_line else "-uniqueword-over-the-lazy-dog-quick-brown"
        chunk.append("%07d%s%s\n" % (i, text, "x" * (50 - 7 - len(text) - 1)))
        if len(chunk) == 100_000:
            f.write("".join(chunk)); chunk = []
    f.write("".join(chunk))
size = os.path.getsize(path)
# Markers are digits only: the terminal writer sends only the cells that
# change, so the "-the-quick" every line shares may never be sent again.
FIRST = b"0000015"
LAST = b"2000000"  # our status line and less -N count the last line
WORD = b"%07d" % word_line
CTRL_PGDN, CTRL_PGUP = b"\x1b[6;5~", b"\x1b[5;5~"
env = dict(os.environ, TERM="xterm", ZAPT_DRIVES="C=" + work, LANG="C.UTF-8")


def timed(r, keys, marker, timeout=120):
    r.seen = b""
    t0 = time.perf_counter()
    r.send(keys)
    at = r.wait_for(marker, timeout)
    return None if at is None else at - (t0 - r.start)


def run_zapt():
    r = ptyrun.Run([zapt], work, env)
    if r.wait_for(b"Press Any Key", 20) is None:
        r.kill(); return None
    r.send(b" ")
    r.wait_for(b"Select:", 20)
    time.sleep(0.3)
    first = timed(r, b"v", FIRST)
    last = timed(r, CTRL_PGDN, LAST)
    timed(r, CTRL_PGUP, FIRST)
    time.sleep(0.2)
    found = timed(r, b"Funiqueword\r\r", WORD)
    r.send(b"\x1b")
    time.sleep(0.3)
    r.send(b"q")
    time.sleep(0.2)
    r.send(b"y")
    r.wait_exit(10)
    r.kill()
    return first, last, found, r.usage.ru_maxrss * 1024


def run_less():
    r = ptyrun.Run(["less", "-N", "big.txt"], work, env)
    first = r.wait_for(FIRST, 20)
    time.sleep(0.2)
    last = timed(r, b"G", LAST)
    timed(r, b"g", FIRST)
    time.sleep(0.2)
    found = timed(r, b"/uniqueword\r", WORD)
    r.send(b"q")
    r.wait_exit(10)
    r.kill()
    return first, last, found, r.usage.ru_maxrss * 1024


results = {"zapt V": [], "less -N": []}
for _ in range(runs):
    results["zapt V"].append(run_zapt())
    results["less -N"].append(run_less())


def fmt(values):
    values = [v for v in values if v is not None]
    if not values:
        return "%16s" % "-"
    return "%8.3f +-%5.3f" % (statistics.median(values), (max(values) - min(values)) / 2)


print("file: %.1f MB, %d lines, word on line %d" % (size / 1e6, lines, word_line + 1))
print("%-9s %16s %16s %16s %16s" % ("program", "first screen s", "last line s", "search s",
                                      "peak MB (x file)"))
medians = {}
for name, rows in results.items():
    rows = [r for r in rows if r is not None]
    cols = list(zip(*rows)) if rows else [[], [], [], []]
    peak = max(cols[3]) if rows else 0
    print("%-9s %16s %16s %16s %9.1f (%.2fx)" % (name, fmt(cols[0]), fmt(cols[1]), fmt(cols[2]),
                                                 peak / 1e6, peak / size))
    medians[name] = [statistics.median([v for v in c if v is not None] or [float("nan")])
                     for c in cols[:3]]
z, l = medians["zapt V"], medians["less -N"]
print("last line: zapt/less = %.2f (target <= 1); search: less/zapt = %.1fx (target >= 4)"
      % (z[1] / l[1], l[2] / z[2]))
os.remove(path)
os.rmdir(work)
PY
