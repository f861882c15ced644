#!/usr/bin/python3
"""Signs up a new student and walks the screens the way a screen reader's
tools do: only through the accessibility interface (AT-SPI) and key events.

Fails on a showing interactive control without a name (naming it) and on a
screen the back key (Escape) cannot leave.

Usage: signup_and_play.py APP CONFIG BACKEND_LOG DATA_DIR
"""
import os
import re
import subprocess
import sys
import time

import pyatspi

APP, CONFIG, BACKEND_LOG, DATA_DIR = sys.argv[1:5]
LIMIT = 90  # seconds for any one condition; a busy machine is slow
ESCAPE = 0xFF1B

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_DIAL, pyatspi.ROLE_LINK,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST_ITEM,
}

failures = []


def log(*args):
    print(*args, flush=True)


def fail(message):
    log("FAIL:", message)
    failures.append(message)


def wait_for(what, predicate, limit=LIMIT):
    """Polls until predicate() gives something true; the limit is generous,
    only a fault reaches it."""
    end = time.monotonic() + limit
    while True:
        try:
            value = predicate()
        except Exception:  # the tree changes under us while screens switch
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError("waited in vain for " + what)
        time.sleep(0.1)


def app_root():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "zozurud":
            return app
    return None


def showing(node):
    try:
        state = node.getState()
        return state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def walk(node=None):
    """Every showing node of the application, in tree order."""
    node = node or app_root()
    if node is None:
        return
    stack = [node]
    while stack:
        n = stack.pop()
        if n is None or not showing(n):
            continue
        yield n
        try:
            children = [n.getChildAtIndex(i) for i in range(n.childCount)]
        except Exception:
            children = []
        stack.extend(reversed(children))


def find(name, role=None, exact=True):
    for n in walk():
        try:
            if role is not None and n.getRole() != role:
                continue
            if (n.name == name) if exact else (name in (n.name or "")):
                return n
        except Exception:
            continue
    return None


def find_all(role):
    return [n for n in walk() if n.getRole() == role]


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def check_names(screen):
    """Every showing interactive control carries a name."""
    unnamed = []
    for n in walk():
        try:
            if n.getRole() in INTERACTIVE and not (n.name or "").strip():
                parent = n.parent
                unnamed.append("%s in %s %r" % (n.getRoleName(), parent.getRoleName(), parent.name))
        except Exception:
            continue
    for u in unnamed:
        fail("%s: unnamed control: %s" % (screen, u))


def do_action(node, *names):
    action = node.queryAction()
    wanted = [a.lower() for a in names]
    for i in range(action.nActions):
        if action.getName(i).lower() in wanted:
            action.doAction(i)
            return
    raise AssertionError("%r has no action %s (has %s)" % (
        node.name, names, [action.getName(i) for i in range(action.nActions)]))


def press(name, role=pyatspi.ROLE_PUSH_BUTTON, exact=True):
    node = wait_for("enabled %r" % name,
                    lambda: (lambda n: n if n is not None and enabled(n) else None)(find(name, role, exact)))
    log("press", repr(node.name))
    do_action(node, "Press", "Toggle", "SetFocus")
    return node


def key(sym):
    pyatspi.Registry.generateKeyboardEvent(sym, None, pyatspi.KEY_SYM)


def type_into(node, text):
    """Focuses the field through the interface and types as the keyboard does."""
    node.queryComponent().grabFocus()
    wait_for("focus on %r" % node.name, lambda: node.getState().contains(pyatspi.STATE_FOCUSED))
    for ch in text:
        key(ord(ch))  # Latin-1 key symbols are their code points
    wait_for("%r in %r" % (text, node.name),
             lambda: text in node.queryText().getText(0, -1))


def field(name):
    return wait_for("field %r" % name, lambda: find(name, pyatspi.ROLE_TEXT) or find(name, pyatspi.ROLE_ENTRY))


def choices(page):
    """The choices of a sign-up page: its buttons but Back and Next, under
    its heading."""
    heading = {"language": "Language", "board": "School board"}[page]
    if find(heading, pyatspi.ROLE_HEADING) is None:
        return []
    return [n for n in find_all(pyatspi.ROLE_PUSH_BUTTON) + find_all(pyatspi.ROLE_RADIO_BUTTON)
            if n.name not in ("Back", "Next")]


def names_snapshot():
    return {(n.getRoleName(), n.name) for n in walk() if n.getRole() in INTERACTIVE}


def otp_for(mobile):
    def read():
        with open(BACKEND_LOG) as f:
            codes = re.findall(r"^otp %s (\d+)$" % re.escape(mobile), f.read(), re.M)
        return codes[-1] if codes else None
    return wait_for("the one-time code for " + mobile, read)


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", ZOZURUD_WEBENGINE_NO_SANDBOX="1")
    proc = subprocess.Popen([APP, "--config", CONFIG, "--data-dir", DATA_DIR], env=env)
    try:
        try:
            run(proc)
        except Exception:
            dump("the screen at the failure")
            raise
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    if failures:
        log("%d failure(s)" % len(failures))
        for f in failures:
            log("  " + f)
        sys.exit(1)
    log("passed")


def run(proc):
    def started():
        if proc.poll() is not None:
            raise SystemExit("the application ended (%s) before it showed" % proc.returncode)
        return app_root()
    end = time.monotonic() + 120
    while not started():
        if time.monotonic() > end:
            raise TimeoutError("waited in vain for the application on the accessibility bus")
        time.sleep(0.1)
    # With no window manager the keyboard follows the pointer: keep it over the window.
    frame = wait_for("the window", lambda: find("ZOZUrud", pyatspi.ROLE_FRAME))
    ext = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(ext.x + ext.width // 2, ext.y + 10, "abs")
    start = wait_for("Get Started", lambda: find("Get Started", pyatspi.ROLE_PUSH_BUTTON))
    check_names("introduction")
    do_action(start, "Press")

    # Login by mobile number; the terms box through its own action.
    mobile = "9%09d" % (int(time.time() * 1000) % 10 ** 9)
    type_into(field("Mobile number"), mobile)
    terms = wait_for("terms", lambda: find("I accept the terms and conditions", pyatspi.ROLE_CHECK_BOX))
    check_names("login")
    do_action(terms, "Toggle", "Press")
    wait_for("terms checked", lambda: terms.getState().contains(pyatspi.STATE_CHECKED))
    press("Get OTP")

    code = otp_for(mobile)
    otp = wait_for("the code field", lambda: next(
        (n for n in find_all(pyatspi.ROLE_TEXT) if "otp" in (n.name or "").lower() or "code" in (n.name or "").lower()), None))
    check_names("one-time code")
    type_into(otp, code)
    press("Continue")

    # Details, language, board, grade.
    first = field("First name")
    check_names("details")
    type_into(first, "Asha")
    type_into(field("Last name"), "Rao")
    email = wait_for("e-mail field", lambda: next(
        (n for n in find_all(pyatspi.ROLE_TEXT) if "mail" in (n.name or "").lower()), None))
    type_into(email, "asha@example.com")
    press("Next")

    for page in ("language", "board"):
        choice = wait_for(page + " choices", lambda: choices(page))
        check_names(page)
        log(page, [c.name for c in choice])
        do_action(choice[0], "Press")
        wait_for("%r read out as chosen" % choice[0].name,
                 lambda: choice[0].getState().contains(pyatspi.STATE_CHECKED))
        press("Next")
        wait_for("the %s page gone" % page,
                 lambda: not any(c.name == choice[0].name for c in choices(page)))

    grade = press("I am in grade", exact=False)
    check_names("grade")
    log("grade", grade.name)

    wait_for("home", lambda: find("Learn, selected", pyatspi.ROLE_PUSH_BUTTON))
    check_names("home")
    subject = wait_for("a subject", lambda: next(
        (n for n in find_all(pyatspi.ROLE_PUSH_BUTTON) if "Chapters" in (n.name or "")), None))
    press(subject.name)
    wait_for("the subject page", lambda: find("Back to home", pyatspi.ROLE_PUSH_BUTTON))
    check_names("subject")
    chapter = wait_for("a chapter", lambda: next(
        (n for n in find_all(pyatspi.ROLE_PUSH_BUTTON) if n.name != "Back to home"), None))
    chapter_name = chapter.name
    press(chapter_name)
    wait_for("the chapter screen", lambda: find("Back to home", pyatspi.ROLE_PUSH_BUTTON) is None
             and len(find_all(pyatspi.ROLE_PUSH_BUTTON)) > 2)
    wait_for("the island map", lambda: find("Island map of " + chapter_name, pyatspi.ROLE_PANEL))
    check_names("island map")
    island = wait_for("an island", lambda: find("ready to play", pyatspi.ROLE_PUSH_BUTTON, exact=False))
    press(island.name)
    wait_for("how to play", lambda: find("How to play an island", pyatspi.ROLE_DIALOG))
    check_names("how to play")
    press("Play the island")
    wait_for("the island", lambda: find("Island map of " + chapter_name, pyatspi.ROLE_PANEL) is None
             and len(find_all(pyatspi.ROLE_PUSH_BUTTON)) > 0)
    check_names("slides")

    # Back out, screen by screen, with the device back key alone.
    leave("island", lambda: find("Island map of " + chapter_name, pyatspi.ROLE_PANEL))
    check_names("island map, again")
    leave("island map", lambda: find("Back to home", pyatspi.ROLE_PUSH_BUTTON))
    leave("subject", lambda: find("Learn, selected", pyatspi.ROLE_PUSH_BUTTON)
          and find("Back to home", pyatspi.ROLE_PUSH_BUTTON) is None)


def leave(screen, arrived):
    """Presses Escape until the previous screen shows; a confirmation on the
    way is read out and accepted."""
    log("back from", screen)
    # The application ignores the key while a screen change still runs, as it
    # ignores touches then; the tree does not show that, so the key is pressed
    # again now and then until the screen goes.
    state = {"next": 0.0}

    def gone():
        if arrived():
            return True
        if time.monotonic() >= state["next"]:
            key(ESCAPE)
            state["next"] = time.monotonic() + 3
        return False
    try:
        wait_for("leaving " + screen, gone)
    except TimeoutError:
        fail("cannot leave %s with the back key" % screen)
        dump(screen)
        return
    check_names("back from " + screen)


def dump(label):
    log("---", label)
    for n in walk():
        try:
            log("  ", n.getRoleName(), repr(n.name))
        except Exception:
            pass


if __name__ == "__main__":
    main()
