/*
 * Backs the debug window: each button reads its input element and calls an operation, which
 * changes the game's stores directly and writes what happened to the report line. The handlers are
 * attached once in OnCreate, while OnShow refreshes the labels. The chosen attribute row and plot
 * table kind live in fields that the buttons and the public operations share. Config tables, user
 * data and models are looked up again at each use, so an operation whose target is absent changes
 * nothing.
 */
#include "game/guide/GMView.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "framework/ui/core/ViewBinding.h"
#include "game/core/architecture/QXArchitecture.h"
#include "game/core/chapter/ChapterManagerModel.h"
#include "game/core/common/GameKeys.h"
#include "game/core/plot/PlotManager.h"
#include "game/core/seams/Notices.h"
#include "game/core/userdata/UserDataManager.h"
#include "game/guide/GuideTempSystem.h"
#include "game/systems/mystery/MysteryModel.h"
#include "platform/core/Log.h"

namespace App::Runtime::View {

using ZEL::App::Config::ConfigManager;
using ZEL::Core::UI::OnClick;

namespace {

// Gives null both when the tables are not loaded and when the index is past the last row, so
// callers need this one test. The row stays owned by the table.
const cfg::Role::AttrCfg* AttrRow(std::size_t index) {
  if (!ConfigManager::HasTables()) return nullptr;
  const auto& rows = ConfigManager::Tables().Attr().DataList();
  return index < rows.size() ? rows[index].get() : nullptr;
}

// Points into the live user data, so it is fetched for each use and not kept in the view.
AllAttrsCtrl* HeroAttrs() {
  UserDataManager* users = UserDataManager::Instance();
  return users != nullptr && users->globalUserData != nullptr ? &users->globalUserData->AllAttrsCtrl : nullptr;
}

// An empty string counts as blank too, because find_first_not_of finds nothing in it.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// A whole number of 1 to 2147483647 with nothing else but surrounding blanks.
bool ReadPositive(const std::string& text, std::int32_t& out) {
  // Cuts the blanks off both ends: for " 12 " the first kept place is 1 and the last is 2, so the
  // length is 2 - 1 + 1 = 2 and "12" remains.
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  const std::string digits = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  // Digits alone may pass, which refuses signs, decimals and inner blanks before strtoll could
  // accept part of them.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtoll reports overflow only through errno and does not reset it on success, so an older
  // error must be cleared first.
  errno = 0;
  const long long n = std::strtoll(digits.c_str(), nullptr, 10);
  if (errno != 0 || n < 1 || n > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(n);
  return true;
}

// Any value other than PlotType2 gets the chapter label.
const char* PlotTypeLabel(PLOTTYPE type) { return type == PLOTTYPE::PlotType2 ? "秘境剧情" : "章节剧情"; }

}  // namespace

void GMView::OnCreate() {
  UIView::OnCreate();
  auto* c = Elements();
  // Without the element holder there is nothing to attach to, so no button gets a handler.
  if (c == nullptr) return;
  OnClick(c->CloseBtn, *this, [](GMView& v) { v.Close(); });
  OnClick(c->PrevAttrBtn, *this, [](GMView& v) {
    const std::size_t count = ConfigManager::HasTables() ? ConfigManager::Tables().Attr().DataList().size() : 0;
    // Adding count before taking 1 keeps the unsigned index from wrapping below zero: with 5 rows,
    // going back from 0 gives (0 + 5 - 1) % 5 = 4. The count test also guards the modulo against
    // zero.
    if (count > 0) v.SelectAttr((v._attr + count - 1) % count);
  });
  OnClick(c->NextAttrBtn, *this, [](GMView& v) {
    const std::size_t count = ConfigManager::HasTables() ? ConfigManager::Tables().Attr().DataList().size() : 0;
    if (count > 0) v.SelectAttr((v._attr + 1) % count);
  });
  // Both amount buttons share OnAmount and differ only in the member function they hand it, so the
  // typed text is checked in one place.
  OnClick(c->AddBtn, *this, [](GMView& v) { v.OnAmount(&GMView::AddValue); });
  OnClick(c->ReduceBtn, *this, [](GMView& v) { v.OnAmount(&GMView::ReduceValue); });
  OnClick(c->PlotTypeBtn, *this, [](GMView& v) {
    v.SelectPlotType(v._plotType == PLOTTYPE::PlotType1 ? PLOTTYPE::PlotType2 : PLOTTYPE::PlotType1);
  });
  OnClick(c->CheckPlotBtn, *this, &GMView::OnCheckPlot);
  OnClick(c->UnlockBtn, *this, &GMView::UnlockAllChapters);
  OnClick(c->MysteryBtn, *this, [](GMView& v) {
    GMViewController* gc = v.Elements();
    v.SetMysteryDiff(gc != nullptr && gc->MysteryInput ? gc->MysteryInput->text() : std::string());
  });
  OnClick(c->GuideBtn, *this, &GMView::CompleteAllGuides);
}

// The old report is cleared, but the chosen attribute and plot kind are kept from the last
// showing; their labels are written again from the fields.
void GMView::OnShow() {
  UIView::OnShow();
  SetReport("");
  ShowAttr();
  SelectPlotType(_plotType);
}

void GMView::SelectPlotType(PLOTTYPE type) {
  _plotType = type;
  if (GMViewController* c = Elements(); c != nullptr && c->PlotTypeName) c->PlotTypeName->SetText(PlotTypeLabel(type));
}

// Takes the index unchecked; one past the table makes ShowAttr write the "no attribute" label.
void GMView::SelectAttr(std::size_t index) {
  _attr = index;
  ShowAttr();
}

void GMView::ShowAttr() {
  GMViewController* c = Elements();
  if (c == nullptr || !c->AttrName) return;
  const auto* row = AttrRow(_attr);
  AllAttrsCtrl* attrs = HeroAttrs();
  if (row == nullptr) {
    c->AttrName->SetText("（无属性）");
    return;
  }
  // A missing attribute store shows as 0, the same as a real value of 0.
  const std::int32_t value = attrs != nullptr ? attrs->GetAttrValue(row->Key()) : 0;
  c->AttrName->SetText(row->Name() + "  " + std::to_string(value));
}

// The text is kept in the field even when the Report element is absent, so ReportText still
// returns it.
void GMView::SetReport(std::string text) {
  _report = std::move(text);
  if (GMViewController* c = Elements(); c != nullptr && c->Report) c->Report->SetText(_report);
}

bool GMView::ReadAmount(std::int32_t& amount) {
  GMViewController* c = Elements();
  const std::string text = c != nullptr && c->AttrInput ? c->AttrInput->text() : std::string();
  errno = 0;
  char* end = nullptr;
  const long long n = std::strtoll(text.c_str(), &end, 10);
  // The end pointer must reach the terminator, so "12a" and "12 " are refused, while strtoll
  // itself skips leading blanks and takes a sign. Unlike ReadPositive, 0 is allowed.
  if (text.empty() || end == text.c_str() || *end != '\0' || errno != 0 || n < 0 ||
      n > std::numeric_limits<std::int32_t>::max()) {
    SetReport("请输入 0 到 2147483647 之间的整数");
    return false;
  }
  amount = static_cast<std::int32_t>(n);
  return true;
}

void GMView::OnAmount(void (GMView::*change)(std::size_t, std::int32_t)) {
  std::int32_t amount = 0;
  if (ReadAmount(amount)) (this->*change)(_attr, amount);
}

// The range check belongs to ReadAmount; an amount passed in directly goes to the store as given.
void GMView::AddValue(std::size_t attrIndex, std::int32_t amount) {
  const auto* row = AttrRow(attrIndex);
  AllAttrsCtrl* attrs = HeroAttrs();
  if (row == nullptr || attrs == nullptr) return;
  attrs->AddValue(row->Key(), amount, AttrSourceKey::Origin, true);
  // The label shows only the chosen row, so a change to another row needs no redraw.
  if (attrIndex == _attr) ShowAttr();
}

void GMView::ReduceValue(std::size_t attrIndex, std::int32_t amount) {
  const auto* row = AttrRow(attrIndex);
  AllAttrsCtrl* attrs = HeroAttrs();
  if (row == nullptr || attrs == nullptr) return;
  attrs->ReduceValue(row->Key(), amount, AttrSourceKey::Origin, true);
  if (attrIndex == _attr) ShowAttr();
}

void GMView::OnCheckPlot() {
  GMViewController* c = Elements();
  const std::string text = c != nullptr && c->PlotInput ? c->PlotInput->text() : std::string();
  std::int32_t table = 0;
  if (!ReadPositive(text, table)) {
    SetReport("请输入剧情表序号（从 1 起的整数）");
    return;
  }
  CheckPlot(table, _plotType);
}

std::string GMView::CheckPlot(std::int32_t tableNumber, PLOTTYPE type) {
  PlotManager* plots = PlotManager::Instance();
  // With no plot manager the report says that no matching table was found, so the caller always
  // gets a text.
  std::string report = plots != nullptr ? plots->CheckPlot(tableNumber, type) : std::string("没有找到对应的剧情表");
  SetReport(report);
  return report;
}

void GMView::UnlockAllChapters() {
  auto* chapters = QXArchitecture::Interface().GetModel<ChapterManagerModel>();
  if (chapters == nullptr) return;
  chapters->UnlockAllChapters();
  chapters->CheckUnlockStatus();
  SetReport("全部章节已解锁");
}

void GMView::SetMysteryDiff(const std::string& text) {
  auto* mystery = QXArchitecture::Interface().GetModel<MysteryModel>();
  if (mystery == nullptr) return;
  if (!IsBlank(text)) Seams::Notices::Toast("无需输入");
  // The typed text never sets the difficulty; it only decides whether the first toast appears. The
  // toast and the passed list both take CurDifficult before UpDifficult runs, so they hold the
  // same level, the one in force on entry.
  Seams::Notices::Toast("通关秘境难度" + std::to_string(mystery->CurDifficult));
  mystery->PassDifficultList.push_back(mystery->CurDifficult);
  mystery->UpDifficult();
}

void GMView::CompleteAllGuides() {
  GuideTempSystem::MarkAllCompleted();
  SetReport("全部引导已完成");
}

}  // namespace App::Runtime::View
