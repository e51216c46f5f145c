"""The shell in a pseudo-terminal for the benchmark scripts: its output goes
into a terminal emulator (libvterm, the one the end-to-end tests use), so a
step waits for a text the screen really shows, whatever cells the terminal
writer chose to send. Also the interleaved timing and the summary line the
scripts share."""
import ctypes
import ctypes.util
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import termios
import time


class _Rect(ctypes.Structure):
    _fields_ = [("start_row", ctypes.c_int), ("end_row", ctypes.c_int),
                ("start_col", ctypes.c_int), ("end_col", ctypes.c_int)]


_vt = ctypes.CDLL(ctypes.util.find_library("vterm") or "libvterm.so.0")
_vt.vterm_new.restype = ctypes.c_void_p
_vt.vterm_new.argtypes = [ctypes.c_int, ctypes.c_int]
_vt.vterm_free.argtypes = [ctypes.c_void_p]
_vt.vterm_set_utf8.argtypes = [ctypes.c_void_p, ctypes.c_int]
_vt.vterm_obtain_screen.restype = ctypes.c_void_p
_vt.vterm_obtain_screen.argtypes = [ctypes.c_void_p]
_vt.vterm_screen_reset.argtypes = [ctypes.c_void_p, ctypes.c_int]
_vt.vterm_screen_enable_altscreen.argtypes = [ctypes.c_void_p, ctypes.c_int]
_vt.vterm_input_write.restype = ctypes.c_size_t
_vt.vterm_input_write.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
_vt.vterm_output_read.restype = ctypes.c_size_t
_vt.vterm_output_read.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t]
_vt.vterm_screen_get_text.restype = ctypes.c_size_t
_vt.vterm_screen_get_text.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_size_t, _Rect]


class Terminal:
    """A program started in a 25 x 80 terminal."""

    def __init__(self, argv, cwd, env=None, rows=25, cols=80):
        env = dict(os.environ, TERM="xterm", LANG="C.UTF-8", **(env or {}))
        self.rows, self.cols = rows, cols
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.vt = _vt.vterm_new(rows, cols)
        _vt.vterm_set_utf8(self.vt, 1)
        self.screen = _vt.vterm_obtain_screen(self.vt)
        _vt.vterm_screen_enable_altscreen(self.screen, 1)
        _vt.vterm_screen_reset(self.screen, 1)
        self._answers = ctypes.create_string_buffer(4096)
        self._text = ctypes.create_string_buffer(rows * cols * 4 + 1)
        self.alive = True

    def pump(self, wait):
        """Reads what the program wrote within `wait` seconds; False once it
        has gone."""
        r, _, _ = select.select([self.fd], [], [], wait)
        if not r:
            return True
        try:
            chunk = os.read(self.fd, 1 << 16)
        except OSError:
            self.alive = False
            return False
        if not chunk:
            self.alive = False
            return False
        _vt.vterm_input_write(self.vt, chunk, len(chunk))
        n = _vt.vterm_output_read(self.vt, self._answers, len(self._answers))
        if n:
            os.write(self.fd, self._answers.raw[:n])
        return True

    def text(self):
        n = _vt.vterm_screen_get_text(self.screen, self._text, len(self._text),
                                      _Rect(0, self.rows, 0, self.cols))
        return self._text.raw[:n].decode("utf-8", "replace")

    def wait_until(self, done, timeout):
        """Keeps reading until done() holds; the seconds it took, or None."""
        start = time.perf_counter()
        end = start + timeout
        while time.perf_counter() < end:
            if done():
                return time.perf_counter() - start
            if not self.pump(0.002) and not done():
                return None
        return None

    def wait_text(self, text, timeout=20):
        """Waits until the screen shows `text`; raises when it never does."""
        if self.wait_until(lambda: text in self.text(), timeout) is None:
            raise RuntimeError("zapt never showed %r; the screen:\n%s" % (text, self.text()))

    def settle(self, quiet=0.15, limit=10):
        """Reads until the program has written nothing for `quiet` seconds."""
        end = time.perf_counter() + limit
        while time.perf_counter() < end:
            r, _, _ = select.select([self.fd], [], [], quiet)
            if not r:
                return
            self.pump(0)

    def send(self, keys):
        os.write(self.fd, keys)

    def wait_exit(self, timeout):
        """Reads until the program ends; the seconds it took, or None."""
        return self.wait_until(lambda: not self.alive, timeout)

    def close(self):
        if self.pid:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.pid, 0)
            self.pid = 0
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1
        if self.vt:
            _vt.vterm_free(self.vt)
            self.vt = None


class Shell(Terminal):
    """`zapt` started with the given drive map."""

    def __init__(self, zapt, drives, cwd):
        super().__init__([zapt], cwd, {"ZAPT_DRIVES": drives})

    def past_sign_on(self):
        """From the start to the main menu."""
        self.wait_text("Press Any Key to Continue...")
        self.send(b" ")
        self.wait_text("Select:")
        self.settle()


def summary(label, ours, theirs, peer, target):
    """One line: both medians with their spread (lowest to highest) and the
    ratio of the medians against its target."""
    mo, mt = statistics.median(ours), statistics.median(theirs)
    ratio = mo / mt if mt > 0 else float("inf")
    verdict = "met" if ratio <= target else "MISSED"
    return ("%s: zapt %.3f s [%.3f-%.3f]  %s %.3f s [%.3f-%.3f]  ratio %.2f "
            "(target <= %.1f: %s; %d runs each, interleaved)" %
            (label, mo, min(ours), max(ours), peer, mt, min(theirs), max(theirs), ratio,
             target, verdict, len(ours)))
