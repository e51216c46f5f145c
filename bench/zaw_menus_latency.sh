#!/usr/bin/env bash
# How quickly the editor's menus answer on a real terminal: from Esc to the
# bar on screen, and from each Down inside the File pull-down to the next
# item lit, each measured 20 times in a pseudo-terminal (median and
# spread). The bar must show within the terminal's lone-Esc wait and one
# frame (target 50 ms), each arrow within 20 ms. There is no peer program:
# the menus do no bulk work.
#
#   bash bench/zaw_menus_latency.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-20}

if [ ! -x "$BUILD/zaw" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target zaw
fi

python3 - "$BUILD/zaw" "$RUNS" <<'PY'
import os, statistics, sys, tempfile, time
sys.path.insert(0, "bench")
import ptyrun

zaw, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
work = tempfile.mkdtemp(prefix="zaw_menus_")
with open(os.path.join(work, "m.txt"), "w") as f:
    f.write("menu-bench-line\r\n" * 30)
env = dict(os.environ, ZAPT_DRIVES="C=" + work, ZAW_HEAP="4M", TERM="xterm-256color")
run = ptyrun.Run([zaw, "m.txt"], work, env)
if run.wait_for(b"M.TXT", 10) is None:
    sys.exit("zaw did not start")
time.sleep(0.3)

def timed(keys, marker):
    run.seen = b""
    t0 = time.perf_counter()
    run.send(keys)
    if run.wait_for(marker, 5) is None:
        sys.exit("no %r after %r" % (marker, keys))
    return (time.perf_counter() - t0) * 1000

esc, down = [], []
items = [b"Save", b"Save As", b"Merge at cursor", b"Directory", b"Change directory",
         b"Exit to Dos", b"Help", b"Get info", b"Quit", b"Open"]
for i in range(runs):
    esc.append(timed(b"\x1b", b"ptions"))  # the O is lit apart
    time.sleep(0.05)
    timed(b"f", b"Open...")
    time.sleep(0.05)
    for item in items[:3]:  # Save, Save As..., Merge at cursor
        down.append(timed(b"\x1b[B", item))
        time.sleep(0.05)
    timed(b"\x1b", b"")  # the pull-down closes
    time.sleep(0.05)
    timed(b"\x1b", b"")  # and the bar
    time.sleep(0.1)
run.kill()

def report(what, values, target):
    med = statistics.median(values)
    print("%-28s median %6.1f ms  min %6.1f  max %6.1f  (target %d ms) %s"
          % (what, med, min(values), max(values), target, "ok" if med <= target else "SLOW"))

report("Esc to the bar", esc, 50)
report("Down to the next item", down, 20)
PY
