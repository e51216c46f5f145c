#!/usr/bin/env bash
# Search and replace on a large text: a 100 MB file of 2,000,000 lines with
# "zebra" on every 16th line (125,000 matches) and a unique string on the
# last line, in a pseudo-terminal, beside sed and vim in the same run, the
# runs interleaved, each figure the median with its spread.
#
# - Replace "zebra" by "horse" with GN, timed from the last Enter until
#   " Replacements Made" shows; beside `sed 's/zebra/horse/g'` (its whole
#   run) and `vim -u NONE -es` (`:%s` timed inside vim with reltime(), and
#   its whole run with the write).
# - The whole of open, replace, save and quit, beside vim's whole run; the
#   saved file is compared with sed's output.
# - Find of the last line's string with G and with GU, timed from the last
#   Enter until the screen shows the file's end; beside vim's `/` with and
#   without 'ignorecase' (reltime()) and `sed -n '/.../='` (whole run).
# - Scaling: the same on a file with a tenth of the matches (every 160th
#   line), for Replace and for FindApplyMacro with a one-key macro.
# Targets: the replace at most 2x sed's whole run and faster than vim's
# :%s; open, replace, save and quit faster than vim's whole run; Find at
# least 3x faster than vim and not slower than sed; ten times the matches
# cost at most twelve times the time.
#
#   bash bench/zaw_search_bench.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-3}

if [ ! -x "$BUILD/zaw" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target zaw
fi
HAVE_VIM=1
command -v vim >/dev/null 2>&1 || HAVE_VIM=0

python3 - "$BUILD/zaw" "$RUNS" "$HAVE_VIM" <<'PY'
import os, statistics, subprocess, sys, tempfile, time
sys.path.insert(0, "bench")
import ptyrun

zaw, runs, have_vim = os.path.abspath(sys.argv[1]), int(sys.argv[2]), sys.argv[3] == "1"
work = tempfile.mkdtemp(prefix="zaw_search_")
LINES = int(os.environ.get("ZAW_BENCH_LINES", "2000000"))  # fewer for a quick try
NEEDLE = "unique-needle-Q7x"
NEEDLE_CASED = "UNIQUE-needle-q7X"  # what the case-blind searches look for
# Shown only once the file's end is on the screen. The screen writer sends
# only the cells that change, and the last digit may equal the one above
# it on the screen before, so the mark leaves it out.
END_MARK = (b"%d" % (LINES - 2))[:-1]

def make(name, every):
    path = os.path.join(work, name + ".orig")
    with open(path, "w") as f:
        for i in range(LINES - 1):
            if i % every == every - 1:
                f.write("%07d-the-quick-brown-zebra-jumps-over-the-lazy\n" % i)
            else:
                f.write("%07d-the-quick-brown-fox-jumps-over-the-lazy-d\n" % i)
        f.write("%07d-%s\n" % (LINES - 1, NEEDLE))
    want = os.path.join(work, name + ".sed")
    subprocess.run("sed 's/zebra/horse/g' '%s' > '%s'" % (path, want), shell=True, check=True)
    return path

FILES = {"16": make("every16", 16), "160": make("every160", 160)}
TARGET = os.path.join(work, "big.txt")

def fresh(which):
    with open(FILES[which], "rb") as src, open(TARGET, "wb") as dst:
        dst.write(src.read())

def settle(r, quiet_s=0.7, timeout=60):
    """Reads output until none came for quiet_s."""
    import select
    deadline = time.perf_counter() + timeout
    while time.perf_counter() < deadline:
        rd, _, _ = select.select([r.fd], [], [], quiet_s)
        if not rd:
            return
        try:
            chunk = os.read(r.fd, 65536)
        except OSError:
            return
        if not chunk:
            return
        r._answer(chunk)

def start_zaw(which):
    fresh(which)
    env = dict(os.environ, TERM="xterm", ZAPT_DRIVES="C=/", LANG="C.UTF-8", ZAW_HEAP="2G")
    r = ptyrun.Run([zaw, "big.txt"], work, env)
    t0 = time.perf_counter()
    if r.wait_for(b"0000015-the", 120) is None:
        raise SystemExit("zaw did not show the file")
    # The whole file in: its end on the screen, then back to the top.
    r.seen = b""
    r.send(b"\x11\x03")
    if r.wait_for(END_MARK, 120) is None:
        raise SystemExit("zaw did not reach the file's end")
    r.send(b"\x11\x12")
    settle(r)
    return r, t0

def timed(r, key, mark, timeout=300):
    r.seen = b""
    t0 = time.perf_counter()
    r.send(key)
    if r.wait_for(mark, timeout) is None:
        return None
    return time.perf_counter() - t0

def quit_zaw(r, save=False):
    r.send(b"\x04")  # ends a wait for a key after a shown match
    time.sleep(0.2)
    if save:
        r.send(b"\x0b\x13")
    r.send(b"\x0b\x11")
    time.sleep(0.2)
    r.send(b"n")
    r.wait_exit(120)
    r.kill()

def sed_output(which):
    return os.path.join(work, ("every16" if which == "16" else "every160") + ".sed")

def zaw_replace(which):
    r, _ = start_zaw(which)
    r.send(b"\x11\x01zebra\rhorse\rGN")
    took = timed(r, b"\r", b"Replacements")
    quit_zaw(r)
    return took

def zaw_whole():
    """Open, replace, save and quit, from the start to the program's end;
    the saved file is compared with sed's output."""
    fresh("16")
    env = dict(os.environ, TERM="xterm", ZAPT_DRIVES="C=/", LANG="C.UTF-8", ZAW_HEAP="2G")
    r = ptyrun.Run([zaw, "big.txt"], work, env)
    t0 = time.perf_counter()
    if r.wait_for(b"0000015-the", 120) is None:
        raise SystemExit("zaw did not show the file")
    # A command first takes in the rest of the file.
    r.send(b"\x11\x01zebra\rhorse\rGN\r")
    if r.wait_for(b"Replacements", 300) is None:
        raise SystemExit("zaw did not replace")
    r.send(b"\x0b\x13\x0b\x11")
    r.wait_exit(120)
    total = time.perf_counter() - t0
    r.kill()
    return total, open(TARGET, "rb").read() == open(sed_output("16"), "rb").read()

def zaw_find(options):
    r, _ = start_zaw("16")
    needle = NEEDLE_CASED if "U" in options else NEEDLE
    r.send(b"\x11\x06" + needle.encode() + b"\r" + options.encode())
    took = timed(r, b"\r", END_MARK)
    quit_zaw(r)
    return took

def zaw_macro(which):
    r, _ = start_zaw(which)
    # A one-key macro in slot 1: the cursor one column right.
    r.send(b"\x0a\x14")
    time.sleep(0.2)
    r.send(b"\x04")
    time.sleep(0.2)
    r.send(b"\x0a\x14")
    time.sleep(0.3)
    r.send(b"1")
    time.sleep(0.3)
    r.send(b"right\r")
    time.sleep(0.3)
    r.send(b"\x11\x12")
    time.sleep(0.3)
    r.send(b"\x11\x0dzebra\r")
    time.sleep(0.3)
    r.send(b"1")
    time.sleep(0.3)
    r.send(b"GN")
    took = timed(r, b"\r", b"Replacements", 600)
    quit_zaw(r)
    return took

def run_whole(cmd):
    t0 = time.perf_counter()
    subprocess.run(cmd, shell=True, check=True, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.perf_counter() - t0

def sed_replace():
    fresh("16")
    return run_whole("sed 's/zebra/horse/g' '%s' > '%s.out'" % (TARGET, TARGET))

def sed_find():
    fresh("16")
    return run_whole("sed -n '/%s/=' '%s'" % (NEEDLE, TARGET))

def vim_timed(commands, write=False):
    """(seconds inside vim from reltime(), seconds of the whole run)."""
    fresh("16")
    clock = os.path.join(work, "vim.time")
    if os.path.exists(clock):
        os.remove(clock)
    args = ["vim", "-u", "NONE", "-es"]
    args += ["-c", "let g:t = reltime()"]
    for c in commands:
        args += ["-c", c]
    args += ["-c", "call writefile([reltimestr(reltime(g:t))], '%s')" % clock]
    args += ["-c", "wq" if write else "q!", TARGET]
    t0 = time.perf_counter()
    subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
    whole = time.perf_counter() - t0
    try:
        inside = float(open(clock).read().strip())
    except (OSError, ValueError):
        inside = None
    return inside, whole

def note(*what):
    print(*what, file=sys.stderr, flush=True)

def fmt(xs):
    xs = [x for x in xs if x is not None]
    if not xs:
        return "failed"
    return "%.3f s (%.3f-%.3f)" % (statistics.median(xs), min(xs), max(xs))

def med(xs):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else float("nan")

R = {k: [] for k in ["rep", "whole", "rep160", "sed", "vims", "vimwhole", "findG", "findGU",
                     "vimfind", "vimfindic", "sedfind", "mac16", "mac160"]}
checks = []
for i in range(runs):
    R["rep"].append(zaw_replace("16"))
    total, ok = zaw_whole()
    R["whole"].append(total); checks.append(ok)
    note("run", i + 1, "replace", R["rep"][-1], "whole", total, ok)
    R["sed"].append(sed_replace())
    if have_vim:
        inside, whole = vim_timed(["%s/zebra/horse/g"], write=True)
        R["vims"].append(inside); R["vimwhole"].append(whole)
    R["rep160"].append(zaw_replace("160"))
    note("sed, vim, replace on a tenth of the matches", R["sed"][-1], R["vims"][-1:], R["rep160"][-1])
    R["findG"].append(zaw_find("G"))
    R["sedfind"].append(sed_find())
    if have_vim:
        R["vimfind"].append(vim_timed(["1", "silent! /%s/" % NEEDLE])[0])
    R["findGU"].append(zaw_find("GU"))
    note("find", R["findG"][-1], R["findGU"][-1])
    if have_vim:
        R["vimfindic"].append(vim_timed(["set ignorecase", "1", "silent! /%s/" % NEEDLE_CASED])[0])
    R["mac16"].append(zaw_macro("16"))
    note("macro", R["mac16"][-1])
    R["mac160"].append(zaw_macro("160"))

print("file: %d lines, %.1f MB; %d runs each, interleaved; median (min-max)" % (
    LINES, os.path.getsize(FILES["16"]) / 1e6, runs))
MATCHES = (LINES - 1) // 16
print("replace GN, %d matches: zaw" % MATCHES + "  %s   sed whole %s   vim :%%s %s" % (
    fmt(R["rep"]), fmt(R["sed"]), fmt(R["vims"]) if have_vim else "(no vim)"))
print("  zaw / sed whole: %.2fx (target <= 2)%s" % (
    med(R["rep"]) / med(R["sed"]),
    ("   vim :%%s / zaw: %.2fx (target > 1)" % (med(R["vims"]) / med(R["rep"]))) if have_vim else ""))
print("open, replace, save, quit: zaw %s   vim whole %s%s   saved %s" % (
    fmt(R["whole"]), fmt(R["vimwhole"]) if have_vim else "(no vim)",
    ("   vim / zaw: %.2fx (target > 1)" % (med(R["vimwhole"]) / med(R["whole"]))) if have_vim else "",
    "ok" if checks and all(checks) else "WRONG"))
print("find G: zaw %s   sed -n whole %s   vim / %s" % (
    fmt(R["findG"]), fmt(R["sedfind"]), fmt(R["vimfind"]) if have_vim else "(no vim)"))
print("find GU: zaw %s   vim / with ignorecase %s" % (
    fmt(R["findGU"]), fmt(R["vimfindic"]) if have_vim else "(no vim)"))
if have_vim:
    print("  vim / zaw: G %.1fx, GU %.1fx (target >= 3)" % (
        med(R["vimfind"]) / med(R["findG"]), med(R["vimfindic"]) / med(R["findGU"])))
print("  sed / zaw: %.1fx (target >= 1)" % (med(R["sedfind"]) / med(R["findG"])))
print("scaling, %d vs %d matches: replace" % (MATCHES, (LINES - 1) // 160) + " %s vs %s = %.1fx; "
      "find-and-apply-macro %s vs %s = %.1fx (target <= 12)" % (
          fmt(R["rep"]), fmt(R["rep160"]), med(R["rep"]) / med(R["rep160"]),
          fmt(R["mac16"]), fmt(R["mac160"]), med(R["mac16"]) / med(R["mac160"])))
PY
