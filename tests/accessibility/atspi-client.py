"""The program as a screen reader sees it through AT-SPI, on a session bus of the test's own.

    atspi-client.py objects.txt PROGRAM FOLDER CLOSEWINDOW

Starts the accessibility bus, then PROGRAM in FOLDER, and checks its objects' roles and names
against the table, that the text box has the focus at start, and that "Smart Text Out" has a
Press action. Presses it, waits for the whole log, closes the window as a window manager does and
checks the exit code. Exits 1 saying what is wrong.
"""
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

table, program, folder, close_window = sys.argv[1:5]
started = []  # processes to end at exit, the last started first


def fail(what):
    print("FAILED: " + what)
    sys.exit(1)


def wait_for(what, fact, seconds=60):
    """The fact's value once it is true, polled; fails the run after `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = fact()
        if value:
            return value
        time.sleep(0.1)
    fail(what)


def expected_objects():
    with open(table) as rows:
        cells = [[cell.strip() for cell in row.split("|")] for row in rows if row.strip() and not row.startswith("#")]
    return [(role, name) for role, _, name in cells]


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def objects(app):
    """The window and the controls in it, as (role, name, object); nothing while it is incomplete."""
    if app.get_child_count() != 1:
        return None
    window = app.get_child_at_index(0)
    found = [(window.get_role_name(), window.get_name(), window)]
    for i in range(window.get_child_count()):
        child = window.get_child_at_index(i)
        found.append((child.get_role_name(), child.get_name(), child))
    return found


def main():
    expected = expected_objects()
    started.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    textout = subprocess.Popen([program], cwd=folder, env=environment)
    started.append(textout)

    app = wait_for("the program does not show on the accessibility bus", lambda: application(textout.pid))
    app.set_cache_mask(Atspi.Cache.NONE)  # every question goes to the program, never to a copy

    def as_expected():
        found = objects(app)
        return found if found and [(role, name) for role, name, _ in found] == expected else None

    deadline = time.monotonic() + 60
    while not (found := as_expected()):
        if time.monotonic() > deadline:
            fail("the objects are %s, not %s" % ([(r, n) for r, n, _ in objects(app) or []], expected))
        time.sleep(0.1)
    for role, name, _ in found:
        print("found: %s %r" % (role, name))

    text = next(accessible for role, _, accessible in found if role == "text")
    wait_for("the text box has not the focus at start",
             lambda: text.get_state_set().contains(Atspi.StateType.FOCUSED))
    print("focused at start: %r" % text.get_name())

    smart = next(accessible for _, name, accessible in found if name == "Smart Text Out")
    names = [smart.get_action_name(i) for i in range(smart.get_n_actions())]
    if "Press" not in names:
        fail("Smart Text Out has the actions %s, no Press" % names)
    smart.do_action(names.index("Press"))
    print("pressed through its action: Smart Text Out")

    log = os.path.join(folder, "Log.txt")
    wait_for("the log never held 10010 lines", lambda: open(log, "rb").read().count(b"\n") >= 10010, 120)
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Form1$"],
                            capture_output=True, text=True, check=True).stdout.split()[0]
    subprocess.run([close_window, window], check=True)
    try:
        status = textout.wait(60)
    except subprocess.TimeoutExpired:
        fail("the program did not end after its window was closed")
    if status != 0:
        fail("exit code %d" % status)


try:
    main()
finally:
    for process in reversed(started):
        if process.poll() is None:
            process.terminate()
            process.wait(10)
