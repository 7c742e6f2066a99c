#!/usr/bin/python3
# tests/ui/console_pty.py HELPER: drives tests/ui/console_helper through a pseudo-terminal, the
# way a user at a terminal would, and checks the console prompt: no echo of passwords,
# "Verifying - " and "Verify failure", Ctrl-C cancelling with -2, and the terminal and the
# signal handlers restored afterwards. Prints one line per case; exits non-zero on a failure.
import os
import pty
import select
import signal
import sys
import termios
import time

HELPER = sys.argv[1]
STEP = 10.0
failures = []


class Session:
    def __init__(self, mode):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execv(HELPER, [HELPER, mode])
        self.out = b""

    def read_until(self, text):
        deadline = time.time() + STEP
        while text.encode() not in self.out:
            left = deadline - time.time()
            if left <= 0:
                raise TimeoutError("waiting for %r, have %r" % (text, self.out))
            r, _, _ = select.select([self.fd], [], [], left)
            if r:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    chunk = b""
                if not chunk:
                    raise EOFError("helper ended before %r: %r" % (text, self.out))
                self.out += chunk

    def wait_echo(self, on):
        deadline = time.time() + STEP
        while True:
            lflag = termios.tcgetattr(self.fd)[3]
            if bool(lflag & termios.ECHO) == on:
                return
            if time.time() > deadline:
                raise TimeoutError("echo never became %s" % on)
            time.sleep(0.01)

    def send(self, data):
        os.write(self.fd, data.encode())

    def finish(self):
        self.read_until("handler=")
        self.read_until("\n")
        deadline = time.time() + STEP
        while time.time() < deadline:
            r, _, _ = select.select([self.fd], [], [], 0.2)
            if not r:
                break
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.out += chunk
        _, status = os.waitpid(self.pid, 0)
        return self.out.decode(errors="replace").replace("\r", ""), status


def check(name, cond, transcript):
    if cond:
        print("ok", name)
    else:
        print("FAIL", name, repr(transcript))
        failures.append(name)


def run(name, mode, steps, expect):
    s = Session(mode)
    try:
        for kind, arg in steps:
            if kind == "prompt":
                s.read_until(arg)
            elif kind == "quiet":
                s.wait_echo(False)
            elif kind == "type":
                s.send(arg)
            elif kind == "signal":
                os.kill(s.pid, arg)
                time.sleep(0.2)
        text, status = s.finish()
    except (TimeoutError, EOFError) as e:
        os.kill(s.pid, signal.SIGKILL)
        os.waitpid(s.pid, 0)
        check(name, False, str(e))
        return
    check(name, status == 0 and expect(text), text)


def main():
    signal.alarm(120)
    secret = "s3cretPw"
    run("password-verified", "pw",
        [("prompt", "Password: "), ("quiet", None), ("type", secret + "\n"),
         ("prompt", "Verifying - Password: "), ("quiet", None), ("type", secret + "\n")],
        lambda t: "rc=0 answer=" + secret in t and t.count(secret) == 1
        and "echo=1" in t and "handler=1" in t)
    run("verify-failure", "pw",
        [("prompt", "Password: "), ("quiet", None), ("type", "first1\n"),
         ("prompt", "Verifying - Password: "), ("quiet", None), ("type", "second2\n")],
        lambda t: "Verify failure\n" in t and "rc=-1" in t and "first1" not in t.split("rc=")[0]
        and "second2" not in t and "echo=1" in t)
    run("ctrl-c-cancels", "pw",
        [("prompt", "Password: "), ("quiet", None), ("type", "par"), ("type", "\x03")],
        lambda t: "rc=-2" in t and "echo=1" in t and "handler=1" in t and "par" not in t)
    # A fault signal is not the prompt's business: the application's handler sees it, and the
    # prompt neither ends nor loops.
    run("fault-signal-left-alone", "pw",
        [("prompt", "Password: "), ("quiet", None), ("signal", signal.SIGFPE),
         ("type", secret + "\n"), ("prompt", "Verifying - Password: "), ("quiet", None),
         ("type", secret + "\n")],
        lambda t: "rc=0 answer=" + secret in t and "fpe=1" in t and "echo=1" in t)
    run("sigterm-cancels", "pw",
        [("prompt", "Password: "), ("quiet", None), ("signal", signal.SIGTERM)],
        lambda t: "rc=-2" in t and "echo=1" in t)
    run("boolean-echoes", "bool",
        [("prompt", "Proceed? [y/n] "), ("type", "  Y\n")],
        lambda t: "  Y" in t and "rc=0 answer=y" in t and "echo=1" in t)
    run("overlong-line-discarded", "long",
        [("prompt", "First: "), ("quiet", None), ("type", "a" * 600 + "\n"),
         ("prompt", "Second: "), ("quiet", None), ("type", "two\n")],
        lambda t: "rc=0 answer=511,two" in t and "echo=1" in t)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
