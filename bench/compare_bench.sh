#!/usr/bin/env bash
# Compare speed of `zapt`: two identical large files compared through U, C
# (tag all, Enter, drive D, directory), timed from the Enter on the
# directory to "File OK", beside `cmp` on the same two files in the same
# run. The runs alternate (zapt, cmp, zapt, cmp ...) with the page cache
# warm; the median and the spread of each are shown. Target: zapt within
# 1.2x of cmp.
#
#   bash bench/compare_bench.sh [build-dir] [MiB] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
MIB=${2:-1024}
RUNS=${3:-5}

if [ ! -x "$BUILD/zapt" ]; then
  cmake -S . -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" --target zapt
fi

python3 - "$BUILD/zapt" "$MIB" "$RUNS" <<'PY'
import os, pty, select, shutil, signal, statistics, struct, subprocess, sys, tempfile, time
import fcntl, termios

zapt, mib, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
base = tempfile.mkdtemp(prefix="zapt-compare-bench-")

def zapt_compare(c, d):
    """Seconds from the Enter on the destination directory to "File OK"."""
    env = dict(os.environ, ZAPT_DRIVES="C=%s,D=%s" % (c, d), TERM="xterm")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(c)
        os.execvpe(zapt, [zapt], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = [b""]
    def pump(until, limit):
        end = time.perf_counter() + limit
        while time.perf_counter() < end:
            r, _, _ = select.select([fd], [], [], 0.002)
            if r:
                try:
                    chunk = os.read(fd, 1 << 16)
                except OSError:
                    return False
                seen[0] = (seen[0] + chunk)[-(1 << 16):]
                if b"\x1b[6n" in chunk:
                    os.write(fd, b"\x1b[1;1R")
            if until():
                return True
        return False
    def step(keys):
        # The terminal writer sends only the cells that change: let the
        # screen settle instead of looking for whole texts.
        os.write(fd, keys)
        pump(lambda: False, 0.3)
    pump(lambda: b"Continue" in seen[0], 20)
    step(b" ")
    step(b"u")
    step(b"c")
    step(b"a")
    step(b"\r")
    step(b"d")
    os.write(fd, b"\\")
    time.sleep(0.3)
    seen[0] = b""
    start = time.perf_counter()
    os.write(fd, b"\r")
    if not pump(lambda: b"File OK" in seen[0], 600):
        sys.exit("zapt's compare did not finish")
    elapsed = time.perf_counter() - start
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    return elapsed

def cmp_compare(a, b):
    start = time.perf_counter()
    subprocess.run(["cmp", a, b], check=True)
    return time.perf_counter() - start

try:
    c = os.path.join(base, "c"); d = os.path.join(base, "d")
    os.makedirs(c); os.makedirs(d)
    block = os.urandom(1 << 20)
    for path in (os.path.join(c, "big.bin"), os.path.join(d, "big.bin")):
        with open(path, "wb") as f:
            for _ in range(mib):
                f.write(block)
    a, b = os.path.join(c, "big.bin"), os.path.join(d, "big.bin")
    cmp_compare(a, b)  # warms the page cache for both
    t_z, t_c = [], []
    for _ in range(runs):
        t_z.append(zapt_compare(c, d))
        t_c.append(cmp_compare(a, b))
    mz, mc = statistics.median(t_z), statistics.median(t_c)
    print("compare %d MiB, %d runs: zapt median %.3f s (%.3f-%.3f)  cmp median %.3f s "
          "(%.3f-%.3f)  ratio %.2f (target <= 1.2)" %
          (mib, runs, mz, min(t_z), max(t_z), mc, min(t_c), max(t_c), mz / mc))
finally:
    shutil.rmtree(base, ignore_errors=True)
PY
