#!/usr/bin/env bash
# Move speed of `zapt`: one large file and directories of small files moved
# from a disk directory to a drive in memory (tmpfs) through the shell's
# Move command (M, M, All, Enter, drive D, directory), driven in a
# pseudo-terminal, beside `mv` moving the same data. Each side runs several
# times, interleaved (zapt, mv, zapt, mv ...); the medians, their spread and
# the ratio are printed. Move copies, flushes, reads both copies back and
# compares them before it erases the source; mv only copies and erases.
# Targets: within 2x of mv for the large file, within 2.5x for the small
# files.
#
#   bash bench/move_bench.sh [build-dir] [large-MiB] [small-files] [runs]
#
# The directory table holds at most 1,024 entries, so one Move takes at
# most that many files: the small files are spread over directories of
# 1,000 and each directory is one Move. Every run moves a fresh copy of the
# sources, made (and flushed to disk) before its clock starts. The sources
# live under /var/tmp, the destinations under /dev/shm; all is removed at
# the end.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
LARGE_MIB=${2:-1024}
SMALL=${3:-10000}
RUNS=${4:-5}

if [ ! -x "$BUILD/zapt" ]; then
  cmake -S . -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" --target zapt
fi

python3 - "$BUILD/zapt" "$LARGE_MIB" "$SMALL" "$RUNS" <<'PY'
import os, shutil, subprocess, sys, tempfile, time
sys.path.insert(0, "bench")
import zapt_session

zapt = os.path.abspath(sys.argv[1])
large_mib, small, runs = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
disk = tempfile.mkdtemp(prefix="zapt-move-bench-", dir="/var/tmp")
memory = tempfile.mkdtemp(prefix="zapt-move-bench-", dir="/dev/shm")


def moved(src, out, expect):
    # Every file at the destination with its size, and gone from the source.
    # The last file first (cheap), then every file checked once.
    last, size = expect[-1]
    def done():
        try:
            if os.path.exists(os.path.join(src, last)):
                return False
            if os.stat(os.path.join(out, last)).st_size != size or os.listdir(src):
                return False
            return all(os.stat(os.path.join(out, n)).st_size == s for n, s in expect)
        except FileNotFoundError:
            return False
    return done


def zapt_move(src, dst, expect):
    """Seconds from the Enter that starts the move to every file moved."""
    s = zapt_session.Shell(zapt, "C=%s,D=%s" % (src, dst), src)
    try:
        s.past_sign_on()
        s.send(b"m")
        s.wait_text("(M)ultiple")
        s.send(b"m")
        s.wait_text("Move Multiple Files:")
        s.send(b"a")
        s.settle()
        s.send(b"\r")
        s.wait_text("Select Drive")
        s.send(b"d")
        s.wait_text("Directory Name:")
        s.send(b"\\OUT")
        s.settle()
        start = time.perf_counter()
        s.send(b"\r")
        if s.wait_until(moved(src, os.path.join(dst, "OUT"), expect), 3600) is None:
            sys.exit("zapt's move did not finish")
        return time.perf_counter() - start
    finally:
        s.close()


def mv_move(src, dst, expect):
    start = time.perf_counter()
    subprocess.run(["sh", "-c", 'mv -- "$0"/* "$1"/', src, os.path.join(dst, "OUT")],
                   check=True)
    return time.perf_counter() - start


count = [0]


def fresh_pair(master):
    """A fresh copy of the master's files on disk, and an empty destination
    in memory."""
    count[0] += 1
    src = os.path.join(disk, "src%d" % count[0])
    subprocess.run(["cp", "-a", "--", master, src], check=True)
    dst = os.path.join(memory, "dst%d" % count[0])
    os.makedirs(os.path.join(dst, "OUT"))
    subprocess.run(["sync"])
    return src, dst


def interleave(masters):
    """Per run: zapt then mv over every (master, files) pair, the times added
    up per side; each destination removed once its run is counted."""
    ours, theirs = [], []
    for _ in range(runs):
        for side, move in (("zapt", zapt_move), ("mv", mv_move)):
            total = 0.0
            for master, expect in masters:
                src, dst = fresh_pair(master)
                total += move(src, dst, expect)
                shutil.rmtree(dst)
                shutil.rmtree(src)
            (ours if side == "zapt" else theirs).append(total)
    return ours, theirs


try:
    master = os.path.join(disk, "large")
    os.makedirs(master)
    with open(os.path.join(master, "big.bin"), "wb") as f:
        block = os.urandom(1 << 20)
        for _ in range(large_mib):
            f.write(block)
    ours, theirs = interleave([(master, [("big.bin", large_mib << 20)])])
    print(zapt_session.summary("large file (%d MiB)" % large_mib, ours, theirs, "mv", 2.0))
    sys.stdout.flush()
    shutil.rmtree(master)

    masters = []
    made = 0
    while made < small:
        master = os.path.join(disk, "small%d" % len(masters))
        os.makedirs(master)
        names = []
        for i in range(min(1000, small - made)):
            name = "f%05d.txt" % i
            with open(os.path.join(master, name), "wb") as f:
                f.write(b"x" * (100 + i % 900))
            names.append((name, 100 + i % 900))
        made += len(names)
        masters.append((master, names))
    ours, theirs = interleave(masters)
    print(zapt_session.summary("small files (%d)" % small, ours, theirs, "mv", 2.5))
finally:
    shutil.rmtree(disk, ignore_errors=True)
    shutil.rmtree(memory, ignore_errors=True)
PY
