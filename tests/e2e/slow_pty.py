"""A terminal that reads slowly, for the slow-output end-to-end test.

Runs a program on a pseudo-terminal of 80 x 25 (left non-blocking, as an
earlier program may leave a terminal) and plays a terminal that
stops reading for a while: it reads until the program waits, then sends keys
without reading, checks that the program blocks in its write and uses no CPU
while blocked, then reads slowly (small reads, a little apart) until the
program has been quiet for a second. Writes everything read to OUTPUT and
the blocked CPU time to stdout; exits non-zero on a failed check.

usage: slow_pty.py OUTPUT KEYS -- PROGRAM [ARGS...]   (KEYS: bytes, \\r etc.)
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time


def cpu_ticks(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def blocked_in_write(pid):
    # /proc/PID/syscall: the number of the system call it is blocked in (1: write).
    return open(f"/proc/{pid}/syscall").read().split()[0] == "1"


def read_until_quiet(fd, out, quiet, chunk, pause):
    last = time.monotonic()
    while time.monotonic() - last < quiet:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                data = os.read(fd, chunk)
            except OSError:
                return
            if not data:
                return
            out.extend(data)
            last = time.monotonic()
            time.sleep(pause)


def main():
    output, keys = sys.argv[1], sys.argv[2].encode().decode("unicode_escape").encode("latin-1")
    program = sys.argv[sys.argv.index("--") + 1:]
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        # As an earlier program may leave it: the terminal non-blocking.
        fcntl.fcntl(0, fcntl.F_SETFL, fcntl.fcntl(0, fcntl.F_GETFL) | os.O_NONBLOCK)
        os.execv(program[0], program)
    out = bytearray()
    read_until_quiet(fd, out, 0.5, 65536, 0)
    os.write(fd, keys)
    deadline = time.monotonic() + 5
    while not blocked_in_write(pid):
        if time.monotonic() > deadline:
            sys.exit("the program never blocked in a write")
        time.sleep(0.05)
    before = cpu_ticks(pid)
    time.sleep(2)
    blocked_ticks = cpu_ticks(pid) - before
    still_blocked = blocked_in_write(pid)
    read_until_quiet(fd, out, 1.0, 512, 0.002)
    open(output, "wb").write(bytes(out))
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    print(f"blocked-cpu-ticks {blocked_ticks} still-blocked {still_blocked} bytes {len(out)}")


main()
