#!/usr/bin/env bash
# Block commands on a large text: a 100 MB file of 2,000,000 lines. Stream
# copy, move and delete of a 1,000,000-line block and a 10-column copy over
# 1,000,000 lines, each timed from its key until the screen shows the
# result, in a pseudo-terminal; `vim -u NONE` doing the same (:1,1000000t$,
# :1,1000000m$, :1,1000000d, a blockwise yank and put) in the same run,
# the runs interleaved. zaw's saved results are checked, and its memory
# growth is taken from just before the command's key to just after its
# result is shown (resident size), so the loader's own peak hides nothing.
# Targets: stream operations at least 3x faster than vim, the column copy
# at least 2x; memory grows by at most 1.5x the copied text.
#
#   bash bench/zaw_blocks_bench.sh [build-dir] [runs] [operations...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-3}
shift $(( $# > 2 ? 2 : $# ))
OPS=${*:-copy move delete column}

if [ ! -x "$BUILD/zaw" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target zaw
fi
command -v vim >/dev/null 2>&1 || { echo "vim is needed beside zaw" >&2; exit 1; }

python3 - "$BUILD/zaw" "$RUNS" $OPS <<'PY'
import os, statistics, sys, tempfile, time
sys.path.insert(0, "bench")
import ptyrun

zaw, runs, ops = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3:]
work = tempfile.mkdtemp(prefix="zaw_blocks_")
path = os.path.join(work, "big.txt")
LINES, HALF = 2_000_000, 1_000_000
body = "-the-quick-brown-fox-jumps-over-the-lazy-d"
def line(i):
    return "%07d%s%s" % (i, body, "x" * (50 - 7 - len(body) - 1))
original = [line(i) for i in range(LINES)]
# The column copy goes in just after the lines' text, where vim's `$p`
# puts it: a column further would leave a blank between.
WIDTH = len(original[0])
with open(path + ".orig", "w") as f:
    f.write("\n".join(original) + "\n")
size = os.path.getsize(path + ".orig")

def fresh():
    with open(path + ".orig", "rb") as src, open(path, "wb") as dst:
        dst.write(src.read())

def saved_lines():
    data = open(path, "rb").read().rstrip(b"\x1a")
    out = data.replace(b"\r\n", b"\n").split(b"\n")
    while out and out[-1] == b"":
        out.pop()
    return [l.rstrip(b" ").decode() for l in out]

def expected(op):
    # The copy and the move go in at the end of the last line (FileBottom),
    # so the block's first line joins it.
    if op == "copy":
        return original[:-1] + [original[-1] + original[0]] + original[1:HALF]
    if op == "move":
        return original[HALF:-1] + [original[-1] + original[0]] + original[1:HALF]
    if op == "delete":
        return original[HALF:]
    return [l + l[:10] if i < HALF else l for i, l in enumerate(original)]

def zaw_go_line(n):
    return b"\x0a\x0c" + b"\x08" * 10 + str(n).encode() + b"\r"

def zaw_go_col(n):
    return b"\x0a\x03" + b"\x08" * 10 + str(n).encode() + b"\r"

# Keys before the timed key, the timed key, and a text of the result.
ZAW = {
    "copy": ([b"\x11\x12", b"\x1b[18~", zaw_go_line(HALF + 1), b"\x1b[19~", b"\x11\x03"],
             b"\x0b\x03", b"0000000-the"),
    "move": ([b"\x11\x12", b"\x1b[18~", zaw_go_line(HALF + 1), b"\x1b[19~", b"\x11\x03"],
             b"\x0b\x16", b"0000000-the"),
    "delete": ([b"\x11\x12", b"\x1b[18~", zaw_go_line(HALF + 1), b"\x1b[19~", b"\x11\x12"],
               b"\x0b\x19", b"1000000-the"),
    "column": ([b"\x0a\x13", b"\x11\x12", b"\x1b[18~", zaw_go_line(HALF), zaw_go_col(11),
                b"\x1b[19~", b"\x11\x12", zaw_go_col(WIDTH + 1)],
               b"\x0b\x03", b"0000000-th"),
}
# The command line is typed first: timed from its Enter, vim's echo of the
# typed command is not taken for the result.
VIM = {
    "copy": ([b":1,%dt$" % HALF], b"\r", b"0999999-the"),
    "move": ([b":1,%dm$" % HALF], b"\r", b"0999999-the"),
    "delete": ([b":1,%dd" % HALF], b"\r", b"1000000-the"),
    "column": ([b"gg", b"\x16", b"%dj" % (HALF - 1), b"9l", b"y", b"gg$"], b"p", b"0000000-th"),
}

import re
CSI = re.compile(rb"\x1b\[[0-9;?>]*[ -/]*[@-~]")

def shows_something(chunk):
    """Whether output is part of a result: some text, not only cursor moves
    or a line end (vim echoes Enter at once), and not only an update of the
    top two rows (zaw's prompt line says " Working" before the work, and its
    status line takes in a new line count a while after it)."""
    if len(chunk) < 64 and (chunk.startswith(b"\x1b[1;") or chunk.startswith(b"\x1b[2;")):
        return False
    return any(33 <= b < 127 for b in CSI.sub(b"", chunk))

def quiet(r, t0, quiet_s=3.0, timeout=300, need_output=True):
    """Seconds from t0 to the last output showing something before quiet_s
    of silence: the screen writers send only the cells that change, so no
    fixed text can be waited for; the screen shows the result when the
    output stops."""
    import select
    last = None
    deadline = time.perf_counter() + timeout
    while time.perf_counter() < deadline:
        rd, _, _ = select.select([r.fd], [], [], quiet_s)
        if not rd:
            if last is not None:
                return last - t0
            if not need_output:
                return 0.0
            continue
        try:
            chunk = os.read(r.fd, 65536)
        except OSError:
            return None
        if not chunk:
            return None
        r._answer(chunk)
        if shows_something(chunk):
            last = time.perf_counter()
    return None

def settle(r, marker=None, timeout=120):
    return quiet(r, time.perf_counter(), 1.0, timeout, need_output=False)

def resident(pid):
    with open("/proc/%d/status" % pid) as f:
        for row in f:
            if row.startswith("VmRSS:"):
                return int(row.split()[1]) * 1024
    return 0

def run_zaw(op, check):
    fresh()
    env = dict(os.environ, TERM="xterm", ZAPT_DRIVES="C=/", LANG="C.UTF-8", ZAW_HEAP="2G")
    r = ptyrun.Run([zaw, "big.txt"], work, env)
    r.wait_for(b"0000015-the", 120)
    # The whole file in: the end of the file on the screen.
    r.send(b"\x11\x03")
    settle(r, b"1999999-the")
    before, key, marker = ZAW[op]
    for k in before:
        r.send(k)
        settle(r)
    rss0 = resident(r.pid)
    t0 = time.perf_counter()
    r.send(key)
    took = quiet(r, t0)
    grown = resident(r.pid) - rss0
    ok = None
    if check:
        r.send(b"\x0b\x13")
        settle(r)
    r.send(b"\x0b\x11")
    time.sleep(0.3)
    r.send(b"n")
    r.wait_exit(120)
    r.kill()
    if check:
        ok = saved_lines() == expected(op)
    return took, grown, ok

def run_vim(op):
    fresh()
    env = dict(os.environ, TERM="xterm", LANG="C.UTF-8")
    r = ptyrun.Run(["vim", "-u", "NONE", "-N", "big.txt"], work, env)
    r.wait_for(b"0000015-the", 120)
    before, key, marker = VIM[op]
    settle(r)
    for k in before:
        r.send(k)
        settle(r)
    t0 = time.perf_counter()
    r.send(key)
    took = quiet(r, t0)
    r.send(b"\x1b:q!\r")
    r.wait_exit(30)
    r.kill()
    return took

def fmt(xs):
    xs = [x for x in xs if x is not None]
    if not xs:
        return "failed"
    return "%.3f s (%.3f-%.3f)" % (statistics.median(xs), min(xs), max(xs))

print("file: %.1f MB, %d lines; %d runs each, interleaved" % (size / 1e6, LINES, runs))
copied = {"copy": HALF * (WIDTH + 1), "move": 0, "delete": 0, "column": HALF * 10}
targets = {"copy": 3, "move": 3, "delete": 3, "column": 2}
for op in ops:
    ours, theirs, growths, checks = [], [], [], []
    for i in range(runs):
        t, grown, ok = run_zaw(op, i == 0)
        ours.append(t); growths.append(grown)
        if ok is not None:
            checks.append(ok)
        theirs.append(run_vim(op))
    good = [x for x in ours if x is not None]
    vgood = [x for x in theirs if x is not None]
    ratio = statistics.median(vgood) / statistics.median(good) if good and vgood else 0
    growth = max(growths) / copied[op] if copied[op] else 0
    print("%-7s zaw %-26s vim %-26s %.1fx (target %dx)%s  saved %s" % (
        op, fmt(ours), fmt(theirs), ratio, targets[op],
        ("  memory +%.2fx the copied text" % growth) if copied[op] else "",
        "ok" if all(checks) and checks else "WRONG"))
PY
