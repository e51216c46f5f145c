#!/usr/bin/env bash
# Print speed of `zapt`, driven in a pseudo-terminal, beside the standard
# tools in the same run: a formatted print of a text file to a print file
# beside `pr -n -l 66`, and a hex dump to a file beside `xxd`. Each pair
# runs several times, interleaved; median and spread are shown. Targets:
# the print within 1.5x of pr, the dump no slower than xxd.
#
#   bash bench/print_bench.sh [build-dir] [text-MB] [dump-MiB] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
TEXT_MB=${2:-100}
DUMP_MIB=${3:-64}
RUNS=${4:-3}

if [ ! -x "$BUILD/zapt" ]; then
  cmake -S . -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" --target zapt
fi

python3 - "$BUILD/zapt" "$TEXT_MB" "$DUMP_MIB" "$RUNS" <<'PY'
import os, pty, select, shutil, signal, statistics, struct, subprocess, sys, tempfile, time
import fcntl, termios

zapt = os.path.abspath(sys.argv[1])
text_mb, dump_mib, runs = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
base = tempfile.mkdtemp(prefix="zapt-print-bench-")

def zapt_print(src_dir, what, source):
    """Seconds from the Enter that starts the print to the menu coming back."""
    out = os.path.join(src_dir, "out.prn")
    if os.path.exists(out):
        os.remove(out)
    env = dict(os.environ, ZAPT_DRIVES="C=%s" % src_dir, TERM="xterm")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(src_dir)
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
                seen[0] += chunk
                if b"\x1b[6n" in chunk:
                    os.write(fd, b"\x1b[1;1R")
            if until():
                return True
        return False
    def step(keys):
        os.write(fd, keys)
        pump(lambda: False, 0.3)
    pump(lambda: b"Continue" in seen[0], 20)
    step(b" ")
    step(b"p")
    step(what)
    step(b"f")
    os.write(fd, b"OUT.PRN\r")
    pump(lambda: False, 0.3)
    seen[0] = b""
    start = time.perf_counter()
    os.write(fd, b"\r")
    if not pump(lambda: b"Select:" in seen[0] and os.path.exists(out), 3600):
        sys.exit("zapt's print did not finish")
    elapsed = time.perf_counter() - start
    # Only a complete print counts.
    if os.path.getsize(out) < os.path.getsize(source):
        sys.exit("zapt's print file is short")
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    return elapsed

def tool(command, src, out):
    start = time.perf_counter()
    with open(out, "wb") as f:
        subprocess.run(command + [src], stdout=f, check=True)
    return time.perf_counter() - start

def report(label, ours, theirs, name, target):
    mo, mt = statistics.median(ours), statistics.median(theirs)
    print("%s: zapt median %.3f s (%.3f-%.3f)  %s median %.3f s (%.3f-%.3f)  ratio %.2f (%s)" %
          (label, mo, min(ours), max(ours), name, mt, min(theirs), max(theirs), mo / mt, target))

try:
    text_dir = os.path.join(base, "text"); os.makedirs(text_dir)
    src = os.path.join(text_dir, "a.txt")
    line = b"The quick brown fox jumps over the lazy dog\tand keeps on running 0123456789\n"
    with open(src, "wb") as f:
        f.write(line * (text_mb * 1000000 // len(line)))
    ours, theirs = [], []
    for _ in range(runs):
        theirs.append(tool(["pr", "-n", "-l", "66"], src, os.path.join(base, "pr.out")))
        ours.append(zapt_print(text_dir, b"t", src))
    report("formatted print (%d MB)" % text_mb, ours, theirs, "pr", "target <= 1.5")

    dump_dir = os.path.join(base, "dump"); os.makedirs(dump_dir)
    src = os.path.join(dump_dir, "a.bin")
    with open(src, "wb") as f:
        block = os.urandom(1 << 20)
        for _ in range(dump_mib):
            f.write(block)
    ours, theirs = [], []
    for _ in range(runs):
        theirs.append(tool(["xxd"], src, os.path.join(base, "xxd.out")))
        ours.append(zapt_print(dump_dir, b"h", src))
    report("hex dump (%d MiB)" % dump_mib, ours, theirs, "xxd", "target <= 1.0")
finally:
    shutil.rmtree(base, ignore_errors=True)
PY
