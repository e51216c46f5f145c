#!/usr/bin/env bash
# Start-up time of `zapt`: from starting it in a pseudo-terminal to its first
# complete main screen (empty directory, sign-on screen off), beside
# Debian's `mc` started the same way in the same run. Target: zapt at least
# three times faster.
#
#   bash bench/zapt_startup.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-20}

if [ ! -x "$BUILD/zapt" ]; then
  cmake -S . -B "$BUILD" -G Ninja >/dev/null
  cmake --build "$BUILD" --target zapt
fi
if ! command -v mc >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq mc >/dev/null
fi

python3 - "$BUILD/zapt" "$RUNS" <<'PY'
import os, statistics, sys, tempfile
sys.path.insert(0, "bench")
import ptyrun

zapt, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])

def config_without_sign_on(startup_dir):
    # The shell's default configuration record with the sign-on screen off.
    b = bytearray(225)
    b[5:39] = bytes([0x02, 0x4F, 0x0E, 0x0F, 0x3F, 0x30, 0x71, 0x1F, 0x7B, 0x70, 0x3F, 0x20,
                     0x2F, 0x0F, 0x70, 0x03, 0x0F, 0x71, 0x71, 0x70, 0x70, 0x07, 0x06, 0x0F,
                     0x7F, 0x70, 0x30, 0x3F, 0x3F, 0x0E, 0x0F, 0x70, 0x1F, 0x1E])
    b[40] = 1; b[42] = ord('N'); b[43] = 1
    b[44] = 3; b[48] = 66; b[50] = 62; b[52] = 80; b[54] = 1; b[55] = 1; b[57] = 1; b[58] = 8
    b[104] = 4; b[105:109] = b"LPT1"
    b[113] = 255; b[114] = 255; b[116] = 0; b[117] = 1; b[118] = 1; b[119] = 1
    b[120] = ord('2'); b[121] = 128; b[122] = ord('1')
    editor = (startup_dir + "ZAW.EXE").encode()
    b[123] = len(editor); b[124:124 + len(editor)] = editor
    b[220] = 1; b[223] = 1
    return bytes(b)

def time_to_marker(argv, marker, cwd, env):
    """Seconds from fork to the marker appearing in the program's output."""
    run = ptyrun.Run(argv, cwd, env)
    elapsed = run.wait_for(marker, 20)
    run.kill()
    if elapsed is None:
        sys.exit("no main screen from %s (last output: %r)" % (argv[0], run.seen[-200:]))
    return elapsed

with tempfile.TemporaryDirectory() as home, tempfile.TemporaryDirectory() as empty:
    # The configuration lives in the drive's root, the shell's start-up
    # directory; the directory shown holds nothing else.
    with open(os.path.join(empty, "ZAPT!.cfg"), "wb") as f:
        f.write(config_without_sign_on("C:\\"))
    env = dict(os.environ, TERM="xterm-256color", HOME=home, ZAPT_DRIVES="C=" + empty,
               LANG="C.UTF-8", SHELL="/bin/sh")
    # zapt's main screen is complete with its menu hint (the last thing it
    # draws; blanks are skipped by cursor moves, so one word is looked for);
    # mc's with its
    # function-key bar, the last thing it draws.
    programs = [
        ("zapt", [zapt], b"<CR>"),
        ("mc", ["mc", "-u"], b"Quit"),
    ]
    # The runs alternate between the programs so both see the same load.
    times = {name: [] for name, _, _ in programs}
    for name, argv, marker in programs:
        time_to_marker(argv, marker, empty, env)  # warm the caches
    for _ in range(runs):
        for name, argv, marker in programs:
            times[name].append(time_to_marker(argv, marker, empty, env))
    for name in times:
        print("%-5s median %7.2f ms   min %7.2f ms   (%d runs)" %
              (name, statistics.median(times[name]) * 1e3, min(times[name]) * 1e3, runs))
    ratio = statistics.median(times["mc"]) / statistics.median(times["zapt"])
    best = min(times["mc"]) / min(times["zapt"])
    print("zapt starts %.1fx faster than mc by the medians, %.1fx by the best runs "
          "(target: 3x) %s" % (ratio, best, "- met" if ratio >= 3 else "- NOT MET"))
    print("load average while measuring: %.1f" % os.getloadavg()[0])
PY
