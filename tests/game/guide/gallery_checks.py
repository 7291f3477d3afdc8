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
    "PayGenQRCodeView": "the payment's QR code, shown only for a real purchase",
    "SampleView": "the sample program's screen, not part of the game",
    "V": "the framework's own test view, not part of the game",
    "GMView": "the debug panel, opened only with --gm",
    "GuideView": "the framework's guide overlay; the game's tutorial shows GuideTempView instead",
    "MessageDrawerView": "the framework's drawer message, which no screen of the game opens",
    "MessagePopupView": "the rules popups, opened by the help buttons, which no rows press",
    "SettingView": "the settings, opened by the hub's settings button, which the hub's rows do not press",
    "TipsSelectView": "the systems' choice dialog, which no screen of the tour opens",
    # Opened by a go-to link of an item or a notice: no screen of the tour follows one.
    "GeneralSoulBagView": "the soul bag, opened only by a go-to link (\"恶灵\") or a tutorial step, which the tour does not follow",
    "WeaponsBagView": "the weapons bag, opened only by a go-to link, which the tour does not follow",
    "WeaponsUpLevelView": "opened from the weapons bag, which the tour does not reach",
    "StrengthenView": "the ways to grow stronger, opened only by a go-to link, which the tour does not follow",
    # No screen of this build opens them.
    "CharacterSelectView": "no screen of this build opens it (the chapters lead to ImmortalSelectView)",
    "SelectPlaceView": "opened only from CharacterSelectView, which no screen opens",
    "MapSelectView": "no screen of this build opens it",
    "SelectDiffView": "no screen of this build opens it",
    "ImmortalSelectTalentView": "no other screen of this build opens it",
    "SkipAdConsumeView": "no screen of this build opens it",
    "TreasureBagView": "no screen of this build opens it",
    "PromotionView": "no screen of this build opens it (the play screen promotes through its own panel)",
    "PromotionResultView": "opened only from PromotionView, which no screen opens",
    # Behind a tap that the rows of the screen below do not make.
    "BattleStepView": "opened by the battle screen's step button, which the battle rows do not press",
    "RobberyEventView": "a tribulation's popup on the play screen, which the first lives' plots do not reach",
    "ConfirmGiveUpView": "the give-up confirmation of a plot popup, which the rows do not ask for",
    "GhostTipsView": "the soul tip of the draw-card shop and the plot popups, which the rows do not tap",
    "HeroineInfoView": "opened by the heroine's figure on the play screen or in PartnerView, which the rows do not tap",
    "PartnerListView": "opened by PartnerView's list button, which its rows do not press",
    "ImmortalDetailView": "opened by the immortal's figure on the play screen, which its rows do not tap",
    "RoleView": "opened by the hero's head on the play screen, which its rows do not tap",
    "TreasureDetailedView": "opened by a treasure's cell in the bag or on the play screen, which the rows do not tap",
    "SoulDetailedView": "opened by a soul's cell in the bag, the draw-card shop or the play screen's soul slots, which the rows do not tap",
    "SoulUpTipsView": "opened from SoulUpLevelView's tip button, which its rows do not press",
    "SoulConversionView": "opened from SoulUpLevelView's decompose button, which its rows do not press",
    "SoulExchangeView": "opened from SoulUpLevelView's exchange button, which its rows do not press",
    "IconTipsView": "the icon tips of the soul dialogs, whose tip buttons the rows do not press",
    "ItemBagTipView": "opened by an item's cell in the bag, which the bag's rows do not tap",
    "ItemConsumablesView": "the item collection, opened from ItemBagTipView, which the tour does not reach",
    "CommonItemTipView": "an item's tip, opened by a tap on an item, which the rows do not make",
    "LimitedMallView": "the limited offers, opened by a tab of the mall that the mall's rows do not press",
    "MallBuyTipsView": "the mall's purchase confirmation, which the mall's rows do not ask for",
    "RechargeView": "the recharge screen, opened by the mall's and the draw screen's add buttons, which the rows do not press",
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


def unexplained(views, rows):
    """Of the views never shown, those with neither tester rows nor a reason here."""
    return [v for v in views if v not in rows and v not in UNREACHED]
