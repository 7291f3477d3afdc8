"""What the gallery asks of a tester's run besides its pictures: no line of
the run says that content it asked for is missing, and every registered view
was shown, or has tester rows (the run's draws did not lead there this
time), or is one the tour cannot reach for a reason named here."""

import json
import os
import re

# The ways the loaders, the audio manager and the screens say that a key the
# game asked for is not in the content, or that something was given back that
# was never taken.
MISSING_CONTENT = re.compile(r"not in the content|no entry for key|not found|unloaded without|Cannot Unload")

# The registered views without tester rows that the windowed tour does not
# show, and why. A view that gets rows comes off this list; a view neither
# shown, nor with rows, nor listed fails the gallery.
UNREACHED = {
    # Shown by the start-up steps before the tester takes over, or only on some platforms.
    "EntryView": "the start-up's entry screen, passed before the tour begins",
    "LoginView": "the start-up's log-in, passed before the tour begins",
    "AgreementView": "the start-up's agreement, accepted before the tour begins",
    "AddAppletView": "the add-to-desktop prompt, shown only on a platform that has one",
    "SampleView": "the sample program's screen, not part of the game",
    "V": "the framework's own test view, not part of the game",
    "GMView": "the debug panel, opened only with --gm",
    "GuideView": "the framework's guide overlay; the game's tutorial shows GuideTempView instead",
    "MessageDrawerView": "the framework's drawer message, which no screen of the game opens",
    "MessagePopupView": "the rules popups, opened by the help buttons, which no rows press",
    "SettingView": "the settings, opened by the hub's settings button, which the hub's rows do not press",
    "TipsSelectView": "the systems' choice dialog, which no screen of the tour opens",
}

# Views with rows that the tour still cannot bring up, and why (said when
# they are not shown; the rows are there for the day a screen opens them).
# A screen no tap reaches is opened directly by the tester
# (game/guide/DirectOpen.h) unless it has nothing true to show.
ROWS_UNREACHED = {
    "RedeemCodeGetZhenyuanDialogView": "a redeem code's essence, which nothing in this build opens: no code of the game "
                                       "gives an amount to show, and its confirmation credits the essence",
}


def missing_content(text):
    """The lines of a run's output that say some content is missing, in order."""
    return [line for line in text.splitlines() if MISSING_CONTENT.search(line)]


def never_shown(text):
    """The registered views the run says were never shown (None when it does not say)."""
    m = re.search(r"^autoplay: views never shown: (.*)$", text, re.M)
    if not m:
        return None
    return [] if m.group(1) == "none" else [v.strip() for v in m.group(1).split(",") if v.strip()]


def with_rows(content):
    """The views the tester has a state for."""
    with open(os.path.join(content, "config", "auto_gamerunstate.json"), encoding="utf-8") as f:
        return {row["BindUIName"] for row in json.load(f)}


def reason(view):
    """Why a view was not shown in a run."""
    return UNREACHED.get(view) or ROWS_UNREACHED.get(view) or "it has rows; this run's draws did not lead there"


def unexplained(views, rows):
    """Of the views never shown, those with neither tester rows nor a reason here."""
    return [v for v in views if v not in rows and v not in UNREACHED]
