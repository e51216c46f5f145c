"""Running a full-screen program in a pseudo-terminal for the benchmark
scripts: start it at a given size, read its output until a text shows
(answering the terminal queries programs send at start-up), end it."""
import fcntl
import os
import pty
import select
import signal
import struct
import termios
import time


class Run:
    def __init__(self, argv, cwd, env, rows=25, cols=80):
        self.start = time.perf_counter()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.execvpe(argv[0], argv, env)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.seen = b""
        self.usage = None

    def _answer(self, chunk):
        # Some programs ask the terminal for its state; answer as xterm.
        if b"\x1b[6n" in chunk:
            os.write(self.fd, b"\x1b[1;1R")
        if b"\x1b[c" in chunk or b"\x1b[0c" in chunk:
            os.write(self.fd, b"\x1b[?62;c")

    def wait_for(self, marker, timeout):
        """Seconds from the start to the marker in the output, or None."""
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline:
            r, _, _ = select.select([self.fd], [], [], 0.2)
            if not r:
                continue
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                return None
            if not chunk:
                return None
            self._answer(chunk)
            self.seen = (self.seen + chunk)[-65536:]
            if marker in self.seen:
                return time.perf_counter() - self.start
        return None

    def send(self, keys):
        os.write(self.fd, keys)

    def wait_exit(self, timeout):
        """Seconds from the start to the program's end (its resource usage
        kept in self.usage), or None after killing a program that did not
        end in time."""
        deadline = time.perf_counter() + timeout
        while time.perf_counter() < deadline:
            try:
                r, _, _ = select.select([self.fd], [], [], 0.1)
                if r:
                    os.read(self.fd, 65536)
            except OSError:
                pass
            pid, _, usage = os.wait4(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.usage = usage
                return time.perf_counter() - self.start
        self.kill()
        return None

    def kill(self):
        if self.usage is None:
            os.kill(self.pid, signal.SIGKILL)
            _, _, self.usage = os.wait4(self.pid, 0)
        if self.fd >= 0:
            os.close(self.fd)
            self.fd = -1
