#!/usr/bin/env bash
# Copy speed of `zapt`: one large file and a directory of small files copied
# through the shell's Copy command (C, M, All, Enter, drive D, directory),
# driven in a pseudo-terminal, beside `cp` copying the same data in the same
# run. Targets: within 1.5x of cp for the large file, within 2x for the
# small files.
#
#   bash bench/copy_bench.sh [build-dir] [large-MiB] [small-files]
#
# The directory table holds at most 1,024 entries, so one Copy takes at
# most that many files: the small files are spread over directories of
# 1,000 and each directory is one Copy.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
LARGE_MIB=${2:-1024}
SMALL=${3:-10000}

if [ ! -x "$BUILD/zapt" ]; then
  cmake -S . -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" --target zapt
fi

python3 - "$BUILD/zapt" "$LARGE_MIB" "$SMALL" <<'PY'
import os, pty, select, shutil, signal, struct, subprocess, sys, tempfile, time, fcntl, termios

zapt, large_mib, small = os.path.abspath(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
base = tempfile.mkdtemp(prefix="zapt-copy-bench-")

def zapt_copy(src, dst, expect):
    """Seconds from the Enter that starts the copy to every file in place."""
    env = dict(os.environ, ZAPT_DRIVES="C=%s,D=%s" % (src, dst), TERM="xterm")
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(src)
        os.execvpe(zapt, [zapt], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = [b""]
    def pump(until, limit=600):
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
    def text(t):
        return lambda: t in seen[0]
    # The terminal writer sends only the cells that change, so a step waits
    # for the screen to settle instead of looking for whole texts.
    def step(keys, marker):
        os.write(fd, keys)
        pump(lambda: False, 0.3)
    pump(text(b"Continue"), 20)
    step(b" ", b"Select:")
    step(b"c", b"(O)verwrite")
    step(b"o", b"Older Files")
    step(b"o", b"Always")
    step(b"m", b"Copy Multiple Files:")
    step(b"a", b"Total")
    time.sleep(0.3)
    step(b"\r", b"Select Drive")
    step(b"d", b"Directory Name:")
    os.write(fd, b"\\OUT")
    time.sleep(0.2)
    start = time.perf_counter()
    os.write(fd, b"\r")
    # The last file in place first (cheap), then every file checked once.
    last_name, last_size = expect[-1]
    last = os.path.join(dst, "OUT", last_name)
    def done():
        if not (os.path.exists(last) and os.path.getsize(last) == last_size):
            return False
        return all(os.path.exists(os.path.join(dst, "OUT", n)) and
                   os.path.getsize(os.path.join(dst, "OUT", n)) == s for n, s in expect)
    if not pump(done, 3600):
        sys.exit("zapt's copy did not finish")
    elapsed = time.perf_counter() - start
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    return elapsed

def cp_copy(src, dst):
    start = time.perf_counter()
    subprocess.run(["sh", "-c", 'cp -p -- "$0"/* "$1"/', src, dst], check=True)
    return time.perf_counter() - start

# Nothing is removed before the end: right after thousands of files are
# removed, ext4 passes over their freed inodes one by one on every create
# for some seconds, so whichever copy came next would pay for the removal.
runs = [0]
def fresh():
    runs[0] += 1
    path = os.path.join(base, "dst%d" % runs[0])
    os.makedirs(os.path.join(path, "OUT"))
    subprocess.run(["sync"])
    return path

try:
    # One large file.
    src = os.path.join(base, "large"); os.makedirs(src)
    with open(os.path.join(src, "big.bin"), "wb") as f:
        block = os.urandom(1 << 20)
        for _ in range(large_mib):
            f.write(block)
    expect = [("big.bin", large_mib << 20)]
    t_cp = cp_copy(src, os.path.join(fresh(), "OUT"))
    t_z = zapt_copy(src, fresh(), expect)
    print("large file (%d MiB): zapt %.3f s  cp %.3f s  ratio %.2f (target <= 1.5)" %
          (large_mib, t_z, t_cp, t_z / t_cp))

    # Small files, 1,000 to a directory.
    t_cp = t_z = 0.0
    made = 0
    d = 0
    while made < small:
        src = os.path.join(base, "small%d" % d); os.makedirs(src)
        names = []
        for i in range(min(1000, small - made)):
            name = "f%05d.txt" % i
            with open(os.path.join(src, name), "wb") as f:
                f.write(b"x" * (100 + i % 900))
            names.append((name, 100 + i % 900))
        made += len(names)
        t_cp += cp_copy(src, os.path.join(fresh(), "OUT"))
        t_z += zapt_copy(src, fresh(), names)
        d += 1
    print("small files (%d): zapt %.3f s  cp %.3f s  ratio %.2f (target <= 2.0)" %
          (small, t_z, t_cp, t_z / t_cp))
finally:
    shutil.rmtree(base, ignore_errors=True)
PY
