#!/usr/bin/env bash
# The legs of launching, timed under `zapt!` in a pseudo-terminal: the key
# that starts `zaw` to its first screen, its quit back to `zapt`'s file
# window, and eXecute of a tiny program (its Enter to the launcher's pause,
# the pause's key back to `zapt`). Debian's `mc -u` starting to its first
# screen is timed in the same run, interleaved, as the yardstick.
# Targets: each leg no slower than mc's first screen; zapt back under 30 ms.
#
#   bash bench/launch_legs.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
RUNS=${2:-15}

for t in zapt zapt! zaw; do
  [ -x "$BUILD/$t" ] || { cmake -S . -B "$BUILD" -G Ninja >/dev/null; cmake --build "$BUILD" --target zapt zapt! zaw; break; }
done
if ! command -v mc >/dev/null 2>&1; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq mc >/dev/null
fi

python3 - "$BUILD" "$RUNS" <<'PY'
import os, shutil, statistics, sys, tempfile, time
sys.path.insert(0, "bench")
import ptyrun

build, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])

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

def leg(run, keys, marker, timeout=20):
    """Seconds from sending the keys to the marker in the new output."""
    run.seen = b""
    t0 = time.perf_counter()
    run.send(keys)
    if run.wait_for(marker, timeout) is None:
        sys.exit("no %r after %r (last output: %r)" % (marker, keys, run.seen[-300:]))
    return time.perf_counter() - t0

def settle(run, quiet=0.05):
    # Lets the program finish drawing before the next key.
    run.wait_for(b"\0never\0", quiet)

def mc_first_screen(cwd, env):
    run = ptyrun.Run(["mc", "-u"], cwd, env)
    elapsed = run.wait_for(b"Quit", 20)
    run.kill()
    if elapsed is None:
        sys.exit("no first screen from mc")
    return elapsed

MENU = b"<CR>"          # the last thing zapt draws on its main screen
EDITOR = b"for menus"   # zaw's status line hint
PAUSE = b"Press any key to return to ZAPT!"

with tempfile.TemporaryDirectory() as root, tempfile.TemporaryDirectory() as home:
    work = os.path.join(root, "WORK")
    os.mkdir(work)
    with open(os.path.join(root, "ZAPT!.cfg"), "wb") as f:
        f.write(config_without_sign_on("C:\\"))
    with open(os.path.join(work, "NOTES.TXT"), "w") as f:
        f.write("a short text\n")
    shutil.copy("/bin/true", os.path.join(work, "TINY"))
    env = dict(os.environ, TERM="xterm-256color", HOME=home, ZAPT_DRIVES="C=" + root,
               ZAPT_HOME=root, LANG="C.UTF-8", SHELL="/bin/sh")
    z = ptyrun.Run([os.path.join(build, "zapt!")], work, env)
    if z.wait_for(MENU, 20) is None:
        sys.exit("no main screen from zapt! (last output: %r)" % z.seen[-300:])
    settle(z)
    times = {"mc first screen": [], "key to zaw": [], "zaw quit to zapt": [],
             "X to pause": [], "pause key to zapt": []}
    mc_first_screen(work, env)  # warm the caches
    for _ in range(runs + 1):
        mc = mc_first_screen(work, env)
        # Words, Select, Enter on NOTES.TXT (the entry after "..").
        z.send(b"w"); z.wait_for(b"(S)elect", 5); z.send(b"s"); z.wait_for(b"Select File", 5)
        z.send(b"\x1b[B"); settle(z)
        to_zaw = leg(z, b"\r", EDITOR); settle(z, 0.2)
        back = leg(z, b"\x0b\x11", MENU); settle(z)
        # eXecute on TINY (after ".." and NOTES.TXT), no parameters.
        z.send(b"\x1b[B\x1b[B"); settle(z)
        z.send(b"x"); z.wait_for(b"Parameters:", 5); settle(z)
        to_pause = leg(z, b"\r", PAUSE); settle(z, 0.1)
        from_pause = leg(z, b" ", MENU); settle(z)
        if _ == 0:
            continue  # the first round warms the caches
        times["mc first screen"].append(mc)
        times["key to zaw"].append(to_zaw)
        times["zaw quit to zapt"].append(back)
        times["X to pause"].append(to_pause)
        times["pause key to zapt"].append(from_pause)
    z.kill()
    yard = statistics.median(times["mc first screen"])
    for name, t in times.items():
        med = statistics.median(t)
        spread = max(t) - min(t)
        verdict = "" if name.startswith("mc") else ("- ok" if med <= yard else "- SLOWER than mc")
        print("%-18s median %7.2f ms   spread %7.2f ms   (%d runs) %s" %
              (name, med * 1e3, spread * 1e3, len(t), verdict))
    back = statistics.median(times["zaw quit to zapt"] + times["pause key to zapt"])
    print("zapt back on screen: median %.2f ms (target under 30 ms) %s" %
          (back * 1e3, "- met" if back < 0.030 else "- NOT MET"))
    print("load average while measuring: %.1f" % os.getloadavg()[0])
PY
