#!/usr/bin/env bash
# Opening a large text file: a 100 MB file of 2,000,001 lines, from starting
# the editor in a pseudo-terminal until its first screen of text shows, and
# until its last line shows after the go-to-end command is typed at once
# (^Q^C; G in vim and vis, ^KV in joe, M-/ in nano): the whole text is then
# in memory and editable. `zaw` beside Debian's `vim -u NONE`, `vis`, `joe`
# and `nano`, where installed, in one run: each round runs every program
# once in turn, so that a noisy moment cannot favour one of them. Prints the
# median and spread (lowest-highest) of both times and the peak resident
# memory of each.
# Targets: the last line in at most 2x the time of vis and at least 3x
# faster than vim; peak memory under 1.2x the file size.
#
#   bash bench/zaw_open_large.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-5}

if [ ! -x "$BUILD/zaw" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target zaw
fi
missing=()
for peer in vim nano vis joe; do
  command -v "$peer" >/dev/null 2>&1 || missing+=("$peer")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  # A peer that cannot be installed is left out of the table.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null || true
fi

python3 - "$BUILD/zaw" "$RUNS" <<'PY'
import os, shutil, statistics, sys, tempfile, time
sys.path.insert(0, "bench")
import ptyrun

zaw, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
work = tempfile.mkdtemp(prefix="zaw_large_")
path = os.path.join(work, "big.txt")
home = os.path.join(work, "home")
os.mkdir(home)
# 50-byte lines without blanks, so that every line is found on the screen
# whatever way the program draws it.
LINES = 2_000_000
body = "-the-quick-brown-fox-jumps-over-the-lazy-d"
with open(path, "w") as f:
    chunk = []
    for i in range(LINES):
        chunk.append("%07d%s%s\n" % (i, body, "x" * (50 - 7 - len(body) - 1)))
        if len(chunk) == 100_000:
            f.write("".join(chunk)); chunk = []
    # A redraw may send only the cells that changed: the last line shares
    # no character with the others, so it arrives whole.
    chunk.append("#######=THE=LAST=LINE=#######\n")
    f.write("".join(chunk))
size = os.path.getsize(path)
first_marker = b"0000015-the"
last_marker = b"THE=LAST=LINE"

def run(argv, end_keys, quit_keys):
    # A home of its own: an editor that reopens a file where it was left
    # (joe's state file) must start at the top every time.
    env = dict(os.environ, TERM="xterm", ZAPT_DRIVES="C=/", LANG="C.UTF-8", HOME=home)
    r = ptyrun.Run(argv, work, env)
    shown = r.wait_for(first_marker, 120)
    last = None
    if shown is not None:
        r.seen = b""
        r.send(end_keys)
        last = r.wait_for(last_marker, 120)
    for keys in quit_keys:
        r.send(keys)
        time.sleep(0.2)
    r.wait_exit(10)  # a program that does not quit is killed
    r.kill()
    return shown, last, r.usage.ru_maxrss * 1024

programs = [
    ("zaw", [zaw, "big.txt"], b"\x11\x03", [b"\x0b\x11"]),
    ("vis", ["vis", "big.txt"], b"G", [b"\x1b", b":q!\n"]),
    ("vim -u NONE", ["vim", "-u", "NONE", "big.txt"], b"G", [b"\x1b:q!\r"]),
    ("joe", ["joe", "big.txt"], b"\x0bv", [b"\x03", b"y"]),
    ("nano", ["nano", "big.txt"], b"\x1b/", [b"\x18", b"n"]),
]
programs = [p for p in programs if shutil.which(p[1][0])]
shown = {p[0]: [] for p in programs}
last = {p[0]: [] for p in programs}
peak = {p[0]: [] for p in programs}
for _ in range(runs):
    for name, argv, end_keys, quit_keys in programs:
        s, l, m = run(argv, end_keys, quit_keys)
        if s is not None:
            shown[name].append(s)
        if l is not None:
            last[name].append(l)
        peak[name].append(m)

def cell(values):
    if not values:
        return "%21s" % "-"
    return "%7.3f %6.3f-%6.3f" % (statistics.median(values), min(values), max(values))

print("file: %.1f MB, %d lines; %d runs each, interleaved" % (size / 1e6, LINES + 1, runs))
print("%-12s %-21s %-21s %s" % ("program", "first screen (s)", "last line (s)", "peak MB (x file)"))
for name, *_ in programs:
    p = max(peak[name])
    print("%-12s %s %s %9.1f (%.2fx)" % (name, cell(shown[name]), cell(last[name]), p / 1e6, p / size))
if last.get("zaw"):
    z = statistics.median(last["zaw"])
    for other, limit in (("vis", 2.0), ("vim -u NONE", 1 / 3)):
        if last.get(other):
            o = statistics.median(last[other])
            print("last line: zaw takes %.2fx the time of %s (target at most %.2fx): %s"
                  % (z / o, other, limit, "met" if z / o <= limit else "missed"))
    p = max(peak["zaw"]) / size
    print("peak memory: %.2fx the file (target under 1.20x): %s" % (p, "met" if p < 1.2 else "missed"))
shutil.rmtree(work)
PY
