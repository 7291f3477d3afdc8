#include "game/views/play/MainViewController.h"

#include "game/views/play/TemplateLists.h"

namespace App::Runtime::View {

std::vector<Engine::Button*> MainViewController::AttrButtons() const {
  return {buttonZH.Get(), buttonQY.Get(), buttonJJ.Get(), buttonML.Get(), buttonXW.Get(), buttonTZ.Get(), buttonWK.Get(), buttonFK.Get()};
}

void MainViewController::VisitReferences(Engine::ReferenceVisitor& v) {
  UIController::VisitReferences(v);
  v(buttonListPlot);
  v(buttonZH);
  v(buttonQY);
  v(buttonJJ);
  v(buttonML);
  v(buttonXW);
  v(buttonTZ);
  v(buttonWK);
  v(buttonFK);
  v(goRootTalentDesc);
  v(buttonTalentDescMask);
  v(textTalent);
  v(textTalentDesc);
  v(PeriodText);
  v(kSkeletonPromotion);
  v(btnPeriod);
  v(TextAttrPeriod);
  v(textAchieve);
  v(buttonAchieve);
  v(textStone);
  v(scrollPlot);
  v(transContentPlot);
  v(templateItemPlot);
  v(kSkeletonFreeGraphic);
  v(kFreeSkeletonRect);
  v(kSkeletonRuleGraphic);
  v(kRuleSkeletonRect);
  v(kNewSkeletonHurt);
  v(kSkeletonRect);
  v(kFarObj);
  v(kNearObj);
  v(buttonRole);
  v(RestartButton);
  v(coinEff);
  v(GFFuben);
  v(ZFFuben);
  v(FLFuben);
  v(DJFuben);
  v(buttonFemaleLead);
  v(godButton);
  v(Pet);
  v(BtnMask);
  v(BagBtn);
  v(TxtYearAddMoney);
  v(GFFubenLockBtn);
  v(ZFFubenLockBtn);
  v(FLFubenLockBtn);
  v(DJLockBtn);
  v(BtnGFGiveTalent);
  v(LuPinDouYin);
  v(AutoBtn);
  v(AutoImage);
  v(AutoText);
  v(GuideObj);
  v(textAttrs);
  v(textAttrNames);
  v(arrEffs);
  v(PlotImageList);
  v(SkeletonFulu);
  v(battleHPCtrl);
  v(mainHurtInfoCtrl);
  v(TreasurePlace);
  v(ZhenFaPlace);
  v(FuLuPlace);
  v(transContentSoulPlace);
  v(itemSoulPlace);
  v(itemSoul);
  v(itemTreasure);
  v(rectTransTreaEffs);
}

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
  def.Reference("kSkeletonFreeGraphic", &MainViewController::kSkeletonFreeGraphic);
  def.Reference("kFreeSkeletonRect", &MainViewController::kFreeSkeletonRect);
  def.Reference("kSkeletonRuleGraphic", &MainViewController::kSkeletonRuleGraphic);
  def.Reference("kRuleSkeletonRect", &MainViewController::kRuleSkeletonRect);
  def.Reference("kNewSkeletonHurt", &MainViewController::kNewSkeletonHurt);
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
  def.Reference("Pet", &MainViewController::Pet);
  def.Reference("BtnMask", &MainViewController::BtnMask);
  def.Reference("BagBtn", &MainViewController::BagBtn);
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
  ReferenceList(def, "textAttrs", &MainViewController::textAttrs);
  ReferenceList(def, "textAttrNames", &MainViewController::textAttrNames);
  ReferenceList(def, "arrEffs", &MainViewController::arrEffs);
  ReferenceList(def, "PlotImageList", &MainViewController::PlotImageList);
  def.Reference("SkeletonFulu", &MainViewController::SkeletonFulu);
  def.Reference("battleHPCtrl", &MainViewController::battleHPCtrl);
  def.Reference("mainHurtInfoCtrl", &MainViewController::mainHurtInfoCtrl);
  ReferenceList(def, "TreasurePlace", &MainViewController::TreasurePlace);
  ReferenceList(def, "ZhenFaPlace", &MainViewController::ZhenFaPlace);
  ReferenceList(def, "FuLuPlace", &MainViewController::FuLuPlace);
  def.Reference("transContentSoulPlace", &MainViewController::transContentSoulPlace);
  def.Reference("itemSoulPlace", &MainViewController::itemSoulPlace);
  def.Reference("itemSoul", &MainViewController::itemSoul);
  def.Reference("itemTreasure", &MainViewController::itemTreasure);
  ReferenceList(def, "rectTransTreaEffs", &MainViewController::rectTransTreaEffs);
}

}  // namespace App::Runtime::View
