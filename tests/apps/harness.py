"""tests/apps/harness.py: what the tests of the orvane program share: a scratch directory, the
program run as a user runs it (no controlling terminal, so a prompt cannot wait), independent
tools, and the pass/fail tally. The program's path is the first argument of the test script."""
import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile

ORVANE = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="orvane-cli-")
atexit.register(shutil.rmtree, WORK, True)  # also when a case raises
results = {"passed": 0, "failed": 0, "skipped": 0}


def path(name):
    return os.path.join(WORK, name)


def write(name, data):
    with open(path(name), "wb") as f:
        f.write(data)
    return path(name)


def run(args, stdin=b"", env=None, stdout=subprocess.PIPE):
    e = dict(os.environ, **(env or {}))
    # A new session has no controlling terminal, so a pass-phrase prompt cannot wait for a key.
    return subprocess.run([ORVANE, *args], input=stdin, stdout=stdout, stderr=subprocess.PIPE,
                          env=e, cwd=WORK, timeout=120, start_new_session=True)


def tool(*args, stdin=b""):
    return subprocess.run(list(args), input=stdin, capture_output=True, check=True, cwd=WORK).stdout


def check(name, ok, detail=""):
    results["passed" if ok else "failed"] += 1
    if not ok:
        print(f"FAIL {name}: {detail}")


def expect(name, args, rc, stdin=b"", out=None, err=None, env=None, no_stdout=False):
    """out/err: bytes for equality or a regex (str) searched in the decoded text."""
    r = run(args, stdin=stdin, env=env)
    problems = []
    if r.returncode != rc:
        problems.append(f"exit {r.returncode}, wanted {rc}")
    for label, want, got in (("stdout", out, r.stdout), ("stderr", err, r.stderr)):
        if want is None:
            continue
        if isinstance(want, bytes) and got != want:
            problems.append(f"{label} {got[:200]!r}, wanted {want[:200]!r}")
        if isinstance(want, str) and not re.search(want, got.decode(errors="replace"), re.M):
            problems.append(f"{label} {got[:300]!r} does not match {want!r}")
    if no_stdout and r.stdout:
        problems.append(f"wrote to stdout before failing: {r.stdout[:100]!r}")
    check(name, not problems, "; ".join(problems) + f" (orvane {' '.join(args)})")
    return r




def finish():
    """The closing checks and summary; the exit status of the test script."""
    # A test must not lean on another implementation of our own API.
    banned = {"ssl", "_ssl", "hashlib", "_hashlib", "hmac", "secrets"}
    check("no ssl/hashlib/hmac/secrets module loaded", not banned & set(sys.modules),
          sorted(banned & set(sys.modules)))
    print(f"{results['passed']} passed, {results['failed']} failed, {results['skipped']} skipped")
    return 1 if results["failed"] else 0
