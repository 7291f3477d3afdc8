/*
 * Ties the elements of the play screen's template to the fields of its controller by name.
 * Register builds the table of names and member pointers, with one kind of entry for single
 * elements and another for lists. The screen's methods then read the fields through the controller
 * and test them for null first, since a template may leave elements out. AttrButtons gathers the
 * eight attribute buttons into one list, so that a position in it can stand for a place.
 */
#include "game/views/play/MainViewController.h"


namespace App::Runtime::View {

// The order is fixed here and does not follow the registration below: buttonZH is position 0,
// buttonJJ position 2, buttonFK position 7. An unset button keeps its position, so the ones after
// it do not shift; callers must expect null entries.
std::vector<Engine::Button*> MainViewController::AttrButtons() const {
  return {buttonZH.Get(), buttonQY.Get(), buttonJJ.Get(), buttonML.Get(), buttonXW.Get(), buttonTZ.Get(), buttonWK.Get(), buttonFK.Get()};
}

// Pairs each element name with a member. The compiler checks the member pointer but not the text,
// so a misspelt name still builds.
void MainViewController::Register() {
  auto def = UIController::Define<MainViewController>("MainViewController");
  def.Reference("buttonListPlot", &MainViewController::buttonListPlot);
  def.Reference("buttonZH", &MainViewController::buttonZH);
  def.Reference("buttonQY", &MainViewController::buttonQY);
  def.Reference("buttonJJ", &MainViewController::buttonJJ);
  def.Reference("buttonML", &MainViewController::buttonML);
  def.Reference("buttonXW", &MainViewController::buttonXW);
  def.Reference("buttonTZ", &MainViewController::buttonTZ);
  def.Reference("buttonWK", &MainViewController::buttonWK);
  def.Reference("buttonFK", &MainViewController::buttonFK);
  def.Reference("goRootTalentDesc", &MainViewController::goRootTalentDesc);
  def.Reference("buttonTalentDescMask", &MainViewController::buttonTalentDescMask);
  def.Reference("textTalent", &MainViewController::textTalent);
  def.Reference("textTalentDesc", &MainViewController::textTalentDesc);
  def.Reference("PeriodText", &MainViewController::PeriodText);
  def.Reference("kSkeletonPromotion", &MainViewController::kSkeletonPromotion);
  def.Reference("btnPeriod", &MainViewController::btnPeriod);
  def.Reference("TextAttrPeriod", &MainViewController::TextAttrPeriod);
  def.Reference("textAchieve", &MainViewController::textAchieve);
  def.Reference("buttonAchieve", &MainViewController::buttonAchieve);
  def.Reference("textStone", &MainViewController::textStone);
  def.Reference("scrollPlot", &MainViewController::scrollPlot);
  def.Reference("transContentPlot", &MainViewController::transContentPlot);
  def.Reference("templateItemPlot", &MainViewController::templateItemPlot);
  // The free and rule figures are the two candidates for the hero. SetZhuJue shows one of them and
  // hides the other.
  def.Reference("kSkeletonFreeGraphic", &MainViewController::kSkeletonFreeGraphic);
  def.Reference("kFreeSkeletonRect", &MainViewController::kFreeSkeletonRect);
  def.Reference("kSkeletonRuleGraphic", &MainViewController::kSkeletonRuleGraphic);
  def.Reference("kRuleSkeletonRect", &MainViewController::kRuleSkeletonRect);
  // Bound as a plain object because the battle effect switches it on; HurtFigure fetches the
  // figure component from it.
  def.Reference("kNewSkeletonHurt", &MainViewController::kNewSkeletonHurt);
  // SetZhuJue overwrites this field and kSkeletonRect with the chosen candidate, so a value bound
  // here lasts only until then.
  def.Reference("kSkeletonGraphic", &MainViewController::kSkeletonGraphic);
  def.Reference("kSkeletonRect", &MainViewController::kSkeletonRect);
  def.Reference("kFarObj", &MainViewController::kFarObj);
  def.Reference("kNearObj", &MainViewController::kNearObj);
  def.Reference("buttonRole", &MainViewController::buttonRole);
  def.Reference("RestartButton", &MainViewController::RestartButton);
  def.Reference("coinEff", &MainViewController::coinEff);
  def.Reference("GFFuben", &MainViewController::GFFuben);
  def.Reference("ZFFuben", &MainViewController::ZFFuben);
  def.Reference("FLFuben", &MainViewController::FLFuben);
  def.Reference("DJFuben", &MainViewController::DJFuben);
  def.Reference("buttonFemaleLead", &MainViewController::buttonFemaleLead);
  def.Reference("godButton", &MainViewController::godButton);
  // LoadPetAsync climbs one and two parents from this element to find the backdrop and the frame,
  // so its depth in the template matters.
  def.Reference("Pet", &MainViewController::Pet);
  def.Reference("BtnMask", &MainViewController::BtnMask);
  def.Reference("BagBtn", &MainViewController::BagBtn);
  // Whether this object is active is what IsBagLocked reports.
  def.Reference("BagLockBtn", &MainViewController::BagLockBtn);
  def.Reference("FarImage", &MainViewController::FarImage);
  // Vector fields go through ReferenceList. SetBGNearTexture gives every layer in this list the
  // same sprite.
  def.ReferenceList("NearImages", &MainViewController::NearImages);
  def.Reference("TxtYearAddMoney", &MainViewController::TxtYearAddMoney);
  def.Reference("GFFubenLockBtn", &MainViewController::GFFubenLockBtn);
  def.Reference("ZFFubenLockBtn", &MainViewController::ZFFubenLockBtn);
  def.Reference("FLFubenLockBtn", &MainViewController::FLFubenLockBtn);
  def.Reference("DJLockBtn", &MainViewController::DJLockBtn);
  def.Reference("BtnGFGiveTalent", &MainViewController::BtnGFGiveTalent);
  def.Reference("LuPinDouYin", &MainViewController::LuPinDouYin);
  def.Reference("AutoBtn", &MainViewController::AutoBtn);
  def.Reference("AutoImage", &MainViewController::AutoImage);
  def.Reference("AutoText", &MainViewController::AutoText);
  def.Reference("GuideObj", &MainViewController::GuideObj);
  // This list, the names and the effects are matched by index with the screen's attribute types. A
  // shorter list leaves the remaining places without text or effect.
  def.ReferenceList("textAttrs", &MainViewController::textAttrs);
  def.ReferenceList("textAttrNames", &MainViewController::textAttrNames);
  def.ReferenceList("arrEffs", &MainViewController::arrEffs);
  // The index here is the place number that a plot lists in ArtworkPathPos, so reordering the list
  // moves the pictures.
  def.ReferenceList("PlotImageList", &MainViewController::PlotImageList);
  def.Reference("SkeletonFulu", &MainViewController::SkeletonFulu);
  // Besides showing HP, this element's position is where the damage number is placed.
  def.Reference("battleHPCtrl", &MainViewController::battleHPCtrl);
  def.Reference("mainHurtInfoCtrl", &MainViewController::mainHurtInfoCtrl);
  def.ReferenceList("TreasurePlace", &MainViewController::TreasurePlace);
  def.ReferenceList("ZhenFaPlace", &MainViewController::ZhenFaPlace);
  def.ReferenceList("FuLuPlace", &MainViewController::FuLuPlace);
  def.Reference("transContentSoulPlace", &MainViewController::transContentSoulPlace);
  def.Reference("itemSoulPlace", &MainViewController::itemSoulPlace);
  def.Reference("itemSoul", &MainViewController::itemSoul);
  def.Reference("itemTreasure", &MainViewController::itemTreasure);
  def.ReferenceList("rectTransTreaEffs", &MainViewController::rectTransTreaEffs);
}

}  // namespace App::Runtime::View
