#!/usr/bin/env bash
# Copy speed of `zapt`: one large file and directories of small files copied
# through the shell's Copy command (C, M, All, Enter, drive D, directory),
# driven in a pseudo-terminal, beside `cp -p` copying the same data. Each
# side runs several times, interleaved (zapt, cp, zapt, cp ...), so one
# noisy run cannot decide; the medians, their spread and the ratio are
# printed. Targets: within 1.2x of cp for the large file, within 1.5x for
# the small files.
#
#   bash bench/copy_bench.sh [build-dir] [large-MiB] [small-files] [runs]
#
# The directory table holds at most 1,024 entries, so one Copy takes at
# most that many files: the small files are spread over directories of
# 1,000 and each directory is one Copy. The data lives under /var/tmp (a
# disk, not memory) and is removed at the end.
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
base = tempfile.mkdtemp(prefix="zapt-copy-bench-", dir="/var/tmp")


def all_there(out, expect):
    # The last file in place first (cheap), then every file checked once.
    def done():
        name, size = expect[-1]
        try:
            if os.stat(os.path.join(out, name)).st_size != size:
                return False
            return all(os.stat(os.path.join(out, n)).st_size == s for n, s in expect)
        except FileNotFoundError:
            return False
    return done


def zapt_copy(src, dst, expect):
    """Seconds from the Enter that starts the copy to every file in place."""
    s = zapt_session.Shell(zapt, "C=%s,D=%s" % (src, dst), src)
    try:
        s.past_sign_on()
        s.send(b"c")
        s.wait_text("(O)verwrite")
        # Always: nothing is asked, as with cp.
        for _ in range(3):
            if "Always" in s.text():
                break
            s.send(b"o")
            s.settle()
        s.send(b"m")
        s.wait_text("Copy Multiple Files:")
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
        if s.wait_until(all_there(os.path.join(dst, "OUT"), expect), 3600) is None:
            sys.exit("zapt's copy did not finish")
        return time.perf_counter() - start
    finally:
        s.close()


def cp_copy(src, dst, expect):
    start = time.perf_counter()
    subprocess.run(["sh", "-c", 'cp -p -- "$0"/* "$1"/', src, os.path.join(dst, "OUT")],
                   check=True)
    return time.perf_counter() - start


# Small files are not removed before the end: right after thousands of
# files are removed, ext4 passes over their freed inodes one by one on
# every create for some seconds, so whichever copy came next would pay for
# the removal. A large copy is removed at once, so that the disk holds at
# most two of them, and both sides find the page cache alike.
count = [0]


def fresh():
    count[0] += 1
    path = os.path.join(base, "dst%d" % count[0])
    os.makedirs(os.path.join(path, "OUT"))
    subprocess.run(["sync"])
    return path


def interleave(sources, keep):
    """Per run: zapt then cp over every (source, files) pair, the times
    added up per side."""
    ours, theirs = [], []
    for _ in range(runs):
        for side, copy in (("zapt", zapt_copy), ("cp", cp_copy)):
            total = 0.0
            for src, expect in sources:
                dst = fresh()
                total += copy(src, dst, expect)
                if not keep:
                    shutil.rmtree(dst)
            (ours if side == "zapt" else theirs).append(total)
    return ours, theirs


try:
    src = os.path.join(base, "large")
    os.makedirs(src)
    with open(os.path.join(src, "big.bin"), "wb") as f:
        block = os.urandom(1 << 20)
        for _ in range(large_mib):
            f.write(block)
    ours, theirs = interleave([(src, [("big.bin", large_mib << 20)])], keep=False)
    print(zapt_session.summary("large file (%d MiB)" % large_mib, ours, theirs, "cp", 1.2))
    sys.stdout.flush()

    sources = []
    made = 0
    while made < small:
        src = os.path.join(base, "small%d" % len(sources))
        os.makedirs(src)
        names = []
        for i in range(min(1000, small - made)):
            name = "f%05d.txt" % i
            with open(os.path.join(src, name), "wb") as f:
                f.write(b"x" * (100 + i % 900))
            names.append((name, 100 + i % 900))
        made += len(names)
        sources.append((src, names))
    subprocess.run(["sync"])
    ours, theirs = interleave(sources, keep=True)
    print(zapt_session.summary("small files (%d)" % small, ours, theirs, "cp", 1.5))
finally:
    shutil.rmtree(base, ignore_errors=True)
PY
