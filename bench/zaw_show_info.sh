#!/usr/bin/env bash
# The information window's counts on a large text: a 100 MB file of
# 2,000,000 lines open in `zaw` (in a pseudo-terminal), from ^J^V until the
# line, byte and word counts show, beside `LC_ALL=C wc -lw` on the same
# file; runs interleaved, median and spread of each.
# Target: the counts no slower than wc.
#
#   bash bench/zaw_show_info.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-5}

if [ ! -x "$BUILD/zaw" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target zaw
fi

python3 - "$BUILD/zaw" "$RUNS" <<'PY'
import os, statistics, subprocess, sys, tempfile, time
sys.path.insert(0, "bench")
import ptyrun

zaw, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
work = tempfile.mkdtemp(prefix="zaw_info_")
path = os.path.join(work, "big.txt")
# Prose-like 50-byte lines: words, an apostrophe, a hyphen, digits.
body = "the quick brown fox don't jump over-the lazy dog"
with open(path, "w") as f:
    chunk = []
    for i in range(2_000_000):
        chunk.append("%s%d\n" % (body[: 49 - len(str(i))], i))
        if len(chunk) == 100_000:
            f.write("".join(chunk)); chunk = []
    f.write("".join(chunk))
size = os.path.getsize(path)

env = dict(os.environ, TERM="xterm", ZAPT_DRIVES="C=" + work, LANG="C.UTF-8")
r = ptyrun.Run([zaw, "big.txt"], work, env)
if r.wait_for(b"BIG.TXT", 120) is None:
    sys.exit("zaw did not show the file")
# The first count also waits for the rest of the file to come in.
r.send(b"\x0a\x16")
if r.wait_for(b"Words", 120) is None:
    sys.exit("zaw did not show the counts")
r.send(b"\x1b")
r.wait_for(b"for menus", 10)

def zaw_once():
    r.seen = b""
    start = time.perf_counter()
    r.send(b"\x0a\x16")
    if r.wait_for(b"Words", 60) is None:
        sys.exit("zaw did not show the counts")
    took = time.perf_counter() - start
    r.send(b"\x1b")
    r.wait_for(b"for menus", 10)
    return took

def wc_once():
    start = time.perf_counter()
    subprocess.run(["wc", "-lw", path], env=dict(os.environ, LC_ALL="C"),
                   stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

times = {"zaw ^J^V": [], "wc -lw": []}
for _ in range(runs):
    times["zaw ^J^V"].append(zaw_once())
    times["wc -lw"].append(wc_once())
r.send(b"\x0b\x11")
r.wait_exit(10)
r.kill()
print("file: %.1f MB, 2,000,000 lines; %d runs each, interleaved" % (size / 1e6, runs))
for name, t in times.items():
    print("%-10s median %.3f s  spread %.3f-%.3f s" % (name, statistics.median(t), min(t), max(t)))
print("zaw vs wc: %.2fx" % (statistics.median(times["wc -lw"]) / statistics.median(times["zaw ^J^V"])))
os.remove(path)
os.rmdir(work)
PY
