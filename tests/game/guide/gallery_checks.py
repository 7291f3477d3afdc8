"""What the gallery asks of a tester's run besides its pictures: no line of
the run says that content it asked for is missing, every view with tester
rows has a picture (the tour's, or the direct visit's after it for a view its
draws did not lead to) unless it is named here with its reason, and every
view without rows is one the tour cannot reach for a reason named here."""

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
    "TipsSelectView": "the systems' choice dialog, which no screen of the tour opens",
}

# Views with rows that the tour cannot bring up, and why (said when they are
# not shown; the rows are there for the day a screen opens them). A screen no
# tap reaches is opened directly by the tester (game/guide/DirectOpen.h)
# unless it has nothing true to show; every other view with rows must have a
# picture in every run.
ROWS_UNREACHED = {
    "RedeemCodeGetZhenyuanDialogView": "a redeem code's essence, which nothing in this build opens: no code of the game "
                                       "gives an amount to show, and its confirmation credits the essence",
}


# Views with rows that are shown but never top long enough for a picture of
# their own, and why.
UNPICTURED = {
    "FinishView": "one of the two ends of a life (the gallery asks for a picture of one of them)",
    "TimeLapseView": "one of the two ends of a life (the gallery asks for a picture of one of them)",
    "StoreMainView": "the store's frame, which opens its first shop's page over itself at once: "
                     "its picture is MallView's (and LimitedMallView's)",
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
    return UNREACHED.get(view) or ROWS_UNREACHED.get(view) or "it has rows; neither the tour nor a visit reached it"


def unpictured(pictures, rows):
    """The views with tester rows and no picture among the file names, but
    those named with a reason, sorted."""
    named = set(UNREACHED) | set(ROWS_UNREACHED) | set(UNPICTURED)
    return sorted(v for v in rows if v + ".png" not in pictures and v not in named)


def unexplained(views, rows):
    """Of the views never shown, those with neither tester rows nor a reason here."""
    return [v for v in views if v not in rows and v not in UNREACHED]
