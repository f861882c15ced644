#!/usr/bin/python3
"""Signs up a new student and walks the screens the way a screen reader's
tools do: only through the accessibility interface (AT-SPI) and key events.
It visits the side screens and the quizzes, plays an island (answering
through the answer buttons' actions), opens its report and signs out from the
island map.

On every screen it fails on a showing interactive control without a name
(naming it), on a focusable control the Tab key never reaches and on a screen
the back key (Escape) cannot leave; while a dialog is open, the back key must
close the dialog alone. Banners and the round's five-second warning must be
announced: an alert object that shows, or is renamed, with the text.

The fault it was first written for was shown once by hand: with the terms
check box bound to `onToggled` instead of its state change, "Get OTP" stays
unavailable after the box is ticked through its action and the test fails
there.

Usage: signup_and_play.py APP CONFIG BACKEND_LOG DATA_DIR
"""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

APP, CONFIG, BACKEND_LOG, DATA_DIR = sys.argv[1:5]
LIMIT = 90  # seconds for any one condition; a busy machine is slow
ESCAPE = 0xFF1B
TAB = 0xFF09
BACKTAB = 0xFE20  # ISO_Left_Tab: what Shift+Tab sends
# Qt 6.4 reports every item as enabled; a disabled button says so in its
# description instead.
UNAVAILABLE = "Unavailable"

INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_DIAL, pyatspi.ROLE_LINK,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LIST_ITEM,
}

failures = []
alerts = []  # the texts announced by alert objects, in order


def log(*args):
    print(*args, flush=True)


def fail(message):
    log("FAIL:", message)
    failures.append(message)


def pump():
    """Delivers the accessibility events that arrived meanwhile."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def on_alert_event(event):
    try:
        if event.source.getRole() != pyatspi.ROLE_ALERT:
            return
        if event.type.startswith("object:state-changed:showing") and not event.detail1:
            return
        text = event.any_data if isinstance(event.any_data, str) else event.source.name
        alerts.append(text or "")
    except Exception:  # the object may be gone already
        pass


def wait_for(what, predicate, limit=LIMIT):
    """Polls until predicate() gives something true; the limit is generous,
    only a fault reaches it."""
    end = time.monotonic() + limit
    while True:
        pump()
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


def find_all_visible(role):
    """The visible nodes of a role, also those scrolled out of view."""
    found, stack = [], [app_root()]
    while stack:
        n = stack.pop()
        try:
            if n is None or not n.getState().contains(pyatspi.STATE_VISIBLE):
                continue
            if n.getRole() == role:
                found.append(n)
            stack.extend(n.getChildAtIndex(i) for i in range(n.childCount))
        except Exception:
            continue
    return found


def find_visible(name, roles):
    for role in roles:
        for n in find_all_visible(role):
            if (n.name or "").startswith(name):
                return n
    return None


def find_all(role):
    return [n for n in walk() if n.getRole() == role]


def enabled(node):
    return (node.getState().contains(pyatspi.STATE_ENABLED)
            and (node.description or "") != UNAVAILABLE)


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


def node_key(n):
    try:
        e = n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (n.getRoleName(), n.name, e.x, e.y)
    except NotImplementedError:  # a web page's document has no extents
        return (n.getRoleName(), n.name)


def focused():
    """The deepest focused node (a focus scope is focused with its item). A
    web page's document stays focused in the tree after the focus left it,
    so it counts only when nothing else is."""
    last = page = None
    for n in walk():
        if n.getState().contains(pyatspi.STATE_FOCUSED):
            if n.getRole() == pyatspi.ROLE_DOCUMENT_WEB:
                page = n
            else:
                last = n
    return last or page


def keyboard_path(screen):
    """The Tab key reaches every showing focusable control, one at a time.
    The order is logged for a reader to judge."""
    wanted = set()
    for n in walk():
        try:
            if (n.getRole() in INTERACTIVE and n.getState().contains(pyatspi.STATE_FOCUSABLE)
                    and enabled(n)):
                wanted.add((n.getRoleName(), n.name))
        except Exception:
            continue
    if not wanted:
        return []
    reached, order = set(), []
    start = focused()
    previous = node_key(start) if start is not None else None
    first = None
    misses = 0
    for _ in range(2 * len(wanted) + 10):
        key(TAB)
        try:
            now = wait_for("the focus to move on from %r" % (previous,), lambda: (
                lambda f: f if f is not None and node_key(f) != previous else None)(focused()),
                limit=8)
            misses = 0
        except TimeoutError:
            # Inside a web page the focus moves among parts the tree does not
            # show; Tab leaves the page after them. Ten in a row hold it.
            misses += 1
            if misses < 10:
                continue
            if reached < wanted:
                fail("%s: Tab does not move on from %r" % (screen, previous))
            break
        previous = node_key(now)
        ident = (now.getRoleName(), now.name)
        if ident == first:
            break
        first = first or ident
        reached.add(ident)
        order.append(now.name)
        if reached >= wanted:
            break
    log("  Tab order on %s: %s" % (screen, " | ".join(order)))
    for role, name in sorted(wanted - reached, key=str):
        fail("%s: Tab never reaches the %s %r" % (screen, role, name))
    return order


def tab_to(test, what):
    """Presses Tab until a control that passes `test(name)` has the focus,
    which brings it into view; gives it."""
    for _ in range(40):
        now = focused()
        if now is not None and test(now.name or ""):
            return now
        key(TAB)
        try:
            wait_for("the focus to move", lambda: (lambda f: f is not None and (
                now is None or node_key(f) != node_key(now)))(focused()), limit=8)
        except TimeoutError:  # a web page's parts, or a slow machine: Tab again
            pass
    raise AssertionError("Tab never reaches " + what)


def within(node, ancestor):
    for _ in range(100):
        if node is None:
            return False
        if node == ancestor:
            return True
        node = node.parent
    return False


def tab_stays_in(box, what):
    """Tab and Shift+Tab go round the controls of an open dialog and never
    reach one under it."""
    controls = [n for n in walk(box) if n.getRole() in INTERACTIVE
                and n.getState().contains(pyatspi.STATE_FOCUSABLE)]
    reached = set()
    for sym in [TAB] * (len(controls) + 2) + [BACKTAB] * (len(controls) + 2):
        before = focused()
        key(sym)
        try:
            wait_for("the focus to move", lambda: (lambda f: f is not None and (
                before is None or node_key(f) != node_key(before)))(focused()), limit=8)
        except TimeoutError:  # a dialog of one control: the focus stays
            pass
        now = focused()
        if now is None or not within(now, box):
            fail("%s: Tab leaves the dialog for %r" % (what, now.name if now else None))
            return
        reached.add(node_key(now))
    if len(controls) > 1 and len(reached) < 2:
        fail("%s: Tab does not go round the dialog's controls" % what)


def check_screen(screen):
    """Checks the names and the keyboard path; gives the Tab order."""
    check_names(screen)
    return keyboard_path(screen)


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
    node = wait_for("available %r" % name,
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


def pane(name, exact=True):
    return find(name, pyatspi.ROLE_PANEL, exact)


def dialog(name=None):
    for n in find_all(pyatspi.ROLE_DIALOG):
        if name is None or name in (n.name or ""):
            return n
    return None


def expect_alert(what, text, since):
    """An alert with `text` was announced after alerts[since]."""
    try:
        wait_for("the alert " + what, lambda: any(text in a for a in alerts[since:]))
    except TimeoutError:
        fail("%s was not announced (alerts seen: %r)" % (what, alerts[since:]))
        return
    for a in alerts[since:]:
        if "<" in a:
            fail("an alert reads out markup: %r" % a)


def choices(page):
    """The choices of a sign-up page: its buttons but Back and Next, under
    its heading."""
    heading = {"language": "Language", "board": "School board"}[page]
    if find(heading, pyatspi.ROLE_HEADING) is None:
        return []
    return [n for n in find_all(pyatspi.ROLE_PUSH_BUTTON) + find_all(pyatspi.ROLE_RADIO_BUTTON)
            if n.name not in ("Back", "Next")]


def otp_for(mobile):
    def read():
        with open(BACKEND_LOG) as f:
            codes = re.findall(r"^otp %s (\d+)$" % re.escape(mobile), f.read(), re.M)
        return codes[-1] if codes else None
    return wait_for("the one-time code for " + mobile, read)


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", ZOZURUD_WEBENGINE_NO_SANDBOX="1")
    pyatspi.Registry.registerEventListener(
        on_alert_event, "object:state-changed:showing", "object:property-change:accessible-name")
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

    sign_up()
    side_screens()
    quizzes()
    chapter = open_chapter()
    play_island(chapter)
    sign_out_from_map()


def sign_up():
    start = wait_for("Get Started", lambda: find("Get Started", pyatspi.ROLE_PUSH_BUTTON))
    check_screen("introduction")
    do_action(start, "Press")

    # Login by mobile number; the terms box through its own action.
    mobile = "9%09d" % (int(time.time() * 1000) % 10 ** 9)
    type_into(field("Mobile number"), mobile)
    terms = wait_for("terms", lambda: find("I accept the terms and conditions", pyatspi.ROLE_CHECK_BOX))
    check_screen("login")
    get_otp = find("Get OTP", pyatspi.ROLE_PUSH_BUTTON)
    if enabled(get_otp):
        fail("login: 'Get OTP' is offered before the terms are accepted")
    do_action(terms, "Toggle", "Press")
    wait_for("terms checked", lambda: terms.getState().contains(pyatspi.STATE_CHECKED))
    try:
        wait_for("'Get OTP' once the terms are ticked", lambda: enabled(get_otp))
    except TimeoutError:
        raise AssertionError("the terms box shows ticked but 'Get OTP' stays unavailable")
    press("Get OTP")

    code = otp_for(mobile)
    otp = wait_for("the code field", lambda: next(
        (n for n in find_all(pyatspi.ROLE_TEXT) if "otp" in (n.name or "").lower() or "code" in (n.name or "").lower()), None))
    check_screen("one-time code")
    type_into(otp, code)
    press("Continue")

    # Details, language, board, grade.
    first = field("First name")
    check_screen("details")
    type_into(first, "Asha")
    type_into(field("Last name"), "Rao")
    email = wait_for("e-mail field", lambda: next(
        (n for n in find_all(pyatspi.ROLE_TEXT) if "mail" in (n.name or "").lower()), None))
    type_into(email, "asha@example.com")
    press("Next")

    for page in ("language", "board"):
        choice = wait_for(page + " choices", lambda: choices(page))
        check_screen(page)
        log(page, [c.name for c in choice])
        for c in choice:
            if c.getRole() != pyatspi.ROLE_RADIO_BUTTON:
                fail("%s: the choice %r is read out as a %s, not a radio button" % (
                    page, c.name, c.getRoleName()))
        do_action(choice[0], "Press")
        wait_for("%r read out as chosen" % choice[0].name,
                 lambda: choice[0].getState().contains(pyatspi.STATE_CHECKED))
        press("Next")
        wait_for("the %s page gone" % page,
                 lambda: not any(c.name == choice[0].name for c in choices(page)))

    # The dial turns through its own actions as by the arrow keys.
    dial = wait_for("the grade dial", lambda: next(iter(find_all(pyatspi.ROLE_DIAL)), None))
    check_screen("grade")
    before, place = dial.name, dial.queryValue().currentValue
    if not dial.queryValue().minimumValue <= place < dial.queryValue().maximumValue:
        fail("grade: the dial's value %s lies outside %s..%s" % (
            place, dial.queryValue().minimumValue, dial.queryValue().maximumValue))
    do_action(dial, "Increase")
    wait_for("the dial turned up from %r" % before, lambda: dial.name != before
             and dial.queryValue().currentValue == place + 1)
    do_action(dial, "Decrease")
    wait_for("the dial back on %r" % before, lambda: dial.name == before
             and dial.queryValue().currentValue == place)
    grade = press("I am in grade", exact=False)
    log("grade", before)
    wait_for("home", lambda: find("Learn, selected", pyatspi.ROLE_PUSH_BUTTON))


def on_home():
    return (find("Learn, selected", pyatspi.ROLE_PUSH_BUTTON) is not None
            and pane("Home") is not None and dialog() is None)


def visit(screen, open_screen, arrived, back_to=on_home):
    """Opens a screen, checks it and leaves it with the back key."""
    open_screen()
    try:
        wait_for("the %s screen" % screen, arrived)
    except TimeoutError:
        fail("the %s screen did not open" % screen)
        dump(screen)
        return False
    check_screen(screen)
    leave(screen, back_to)
    return True


def side_screens():
    check_screen("home")
    # The back key on the home feed asks before the application ends; back
    # again closes that question alone.
    key(ESCAPE)
    exit_dialog = wait_for("the exit question", lambda: dialog("exit"))
    check_names("exit question")
    tab_stays_in(exit_dialog, "exit question")
    leave("the exit question", lambda: dialog() is None and on_home())

    visit("search", lambda: press("Search chapters and topics"), lambda: pane("Search"))
    # The feature cards take presses while they are the one shown.
    for card, name in (("Homework", "Homework"), ("Leaderboard", "Leaderboard"),
                       ("Bookmarks", "Bookmarks")):
        visit(name.lower(), lambda: press(card), lambda: pane(name))
    visit("progress", lambda: press("Progress"), lambda: pane("Progress"),
          back_to=lambda: find("Progress, selected", pyatspi.ROLE_PUSH_BUTTON) and dialog("exit"))
    leave("the exit question", lambda: dialog() is None and find("Progress, selected", pyatspi.ROLE_PUSH_BUTTON))

    # The profile's settings answer their own actions.
    press("Me")
    wait_for("the profile", lambda: pane("My profile"))
    check_screen("profile")
    # Below the fold: focus through the interface brings it into view.
    music = wait_for("the music setting", lambda: find_visible(
        "Music", {pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PUSH_BUTTON}))
    if music.getRole() != pyatspi.ROLE_CHECK_BOX:
        fail("profile: the music setting is read out as a %s, not a check box" % music.getRoleName())
    do_action(music, "SetFocus")
    wait_for("the music setting in view", lambda: showing(music))
    was = music.getState().contains(pyatspi.STATE_CHECKED)
    do_action(music, "Toggle", "Press")
    wait_for("music switched", lambda: music.getState().contains(pyatspi.STATE_CHECKED) != was)
    do_action(music, "Toggle", "Press")
    wait_for("music switched back", lambda: music.getState().contains(pyatspi.STATE_CHECKED) == was)
    press("Learn")
    wait_for("home", on_home)


def quizzes():
    press("Quiz")
    wait_for("the quiz list", lambda: pane("Quizzes"))
    check_screen("quiz list")
    card = wait_for("a quiz", lambda: next(
        (n for n in find_all(pyatspi.ROLE_PUSH_BUTTON) if "uestion" in (n.name or "")), None))
    press(card.name)
    wait_for("the quiz overview", lambda: pane("Quiz overview"))
    check_screen("quiz overview")
    start = wait_for("the start button", lambda: find("Start quiz", pyatspi.ROLE_PUSH_BUTTON))
    press(start.name)
    wait_for("the quiz", lambda: pane("Quiz") and find("Pause", pyatspi.ROLE_PUSH_BUTTON))
    check_screen("quiz")
    # Back pauses; back again resumes; leaving is the pause's own choice.
    key(ESCAPE)
    wait_for("the pause", lambda: dialog("Quiz paused"))
    check_names("quiz paused")
    leave("the pause", lambda: dialog("Quiz paused") is None and find("Pause", pyatspi.ROLE_PUSH_BUTTON))
    key(ESCAPE)
    wait_for("the pause", lambda: dialog("Quiz paused"))
    press("Leave this attempt")
    wait_for("the quiz left", lambda: find("Pause", pyatspi.ROLE_PUSH_BUTTON) is None)
    leave("the quiz screens", on_home)


def open_chapter():
    subject = wait_for("a subject", lambda: next(
        (n for n in find_all(pyatspi.ROLE_PUSH_BUTTON) if "Chapters" in (n.name or "")), None))
    press(subject.name)
    wait_for("the subject page", lambda: find("Back to home", pyatspi.ROLE_PUSH_BUTTON))
    check_screen("subject")
    chapter = wait_for("a chapter", lambda: next(
        (n for n in find_all(pyatspi.ROLE_PUSH_BUTTON) if n.name != "Back to home"), None))
    chapter_name = chapter.name
    press(chapter_name)
    wait_for("the island map", lambda: pane("Island map of " + chapter_name))
    return chapter_name


def play_island(chapter):
    on_map = lambda: pane("Island map of " + chapter) and dialog() is None
    # Named once the islands are laid out (their buttons come first, blank);
    # its keyboard path once back from the island: Tab scrolls the map.
    wait_for("the islands", lambda: find("ready to play", pyatspi.ROLE_PUSH_BUTTON, exact=False))
    check_names("island map")

    # A locked island says why, as an alert.
    since = len(alerts)
    tab_to(lambda name: name == "Revise, locked", "the Revise island")
    press("Revise, locked")
    expect_alert("the locked Revise island's banner", "Cannot play Revise island", since)

    # The first island, at the top of the path, explains the game first;
    # the map may be scrolled away from it.
    # The first island, at the top of the path, explains the game first.
    # Tab goes round the islands in order from the back button.
    tab_to(lambda name: name == "Back to the chapters", "the back button")
    island_name = tab_to(lambda name: name.endswith(", ready to play"), "an island").name
    press(island_name)
    how_to = wait_for("how to play", lambda: dialog("How to play an island"))
    check_names("how to play")
    tab_stays_in(how_to, "how to play")
    leave("how to play", on_map)
    press(island_name)
    wait_for("how to play", lambda: dialog("How to play an island"))
    press("Play the island")

    # The slides: one press of "Next slide" moves one slide on.
    wait_for("the slides", lambda: pane("Concept slides of", exact=False)
             and find("Slide 1 of", exact=False))
    check_screen("slides")
    count = find("Slide 1 of", exact=False).name.split()[-1]
    for n in range(2, int(count) + 1):
        press("Next slide")
        wait_for("slide %d" % n, lambda: find("Slide %d of %s" % (n, count)))
    press("Play the questions")

    answer_round()
    wait_for("the island report", lambda: pane("Island report"))
    check_screen("island report")
    leave("the island report", lambda: on_map() and find(island_name.split(",")[0] + ", played",
                                                         pyatspi.ROLE_PUSH_BUTTON, exact=False))
    check_screen("island map, after the island")


def answer_round():
    """Waits for the first question's five-second warning, then answers TRUE
    until the island ends: replays after a wrong answer, skips once only
    that is offered."""
    answer = wait_for("the questions", lambda: find("Answer TRUE", pyatspi.ROLE_PUSH_BUTTON))
    wait_for("the first question open", lambda: enabled(answer))
    check_screen("questions")
    since = len(alerts)
    expect_alert("the five-second warning", "5 seconds left", since)
    for attempt in range(16):
        state = wait_for("a question, the solution or the report", lambda: (
            "report" if pane("Island report")
            else "solution" if find("Skip to the report", pyatspi.ROLE_PUSH_BUTTON)
            else "answer" if (lambda a: a is not None and enabled(a))(find("Answer TRUE", pyatspi.ROLE_PUSH_BUTTON))
            else None))
        if state == "report":
            return
        if state == "answer":
            node = press("Answer TRUE")
            wait_for("the answer taken", lambda: not enabled(node) or pane("Island report"))
            continue
        check_names("the solution")
        # Replay while it is offered, for more answers; then skip.
        replay = find("Replay the island", pyatspi.ROLE_PUSH_BUTTON)
        press("Replay the island" if replay is not None and enabled(replay) else "Skip to the report")
        wait_for("the solution gone", lambda: pane("Island report")
                 or find("Skip to the report", pyatspi.ROLE_PUSH_BUTTON) is None)
    raise AssertionError("the island did not end after 16 answers")


def sign_out_from_map():
    """The map's own sign-out asks first; back closes the question alone."""
    press("Sign out")
    question = wait_for("the sign-out question", lambda: dialog("sign out"))
    check_names("sign-out question")
    leave("the sign-out question", lambda: dialog() is None and find("Sign out", pyatspi.ROLE_PUSH_BUTTON))
    press("Sign out")
    wait_for("the sign-out question", lambda: dialog("sign out"))
    yes = wait_for("its yes", lambda: next(
        (n for n in find_all(pyatspi.ROLE_PUSH_BUTTON) if (n.name or "").lower() == "yes"), None))
    do_action(yes, "Press")
    wait_for("the sign-in screen", lambda: find("Mobile number", pyatspi.ROLE_TEXT)
             or find("Get Started", pyatspi.ROLE_PUSH_BUTTON))
    check_screen("sign-in, after signing out")


def leave(screen, arrived):
    """Presses Escape until `arrived()`; fails when the back key cannot leave."""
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


def dump(label):
    log("---", label)
    for n in walk():
        try:
            log("  ", n.getRoleName(), repr(n.name), n.description or "")
        except Exception:
            pass


if __name__ == "__main__":
    main()
