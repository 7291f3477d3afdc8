/*
 * Works out whether each graph node is locked, open or taken, applies the attributes of taken
 * nodes, and lays out the lines drawn between points. Init combines the virtual CheckUnLock with
 * Level. Plain nodes read the statuses their predecessors already hold, so a result is only as
 * current as theirs.
 */
#include "game/systems/growth/TalentWelkinNode.h"

#include <algorithm>
#include <cmath>

#include "game/core/common/GameKeys.h"
#include "game/systems/growth/TalentTreeTargets.h"
#include "game/systems/growth/TalentWelkinSystem.h"
#include "platform/ui/RectTransform.h"

namespace App::Runtime {

namespace {
// Guards the recursive unlock check against rows that link in a circle.
thread_local int g_checkDepth = 0;
// Deepest chain of nested checks on one thread; beyond it a check fails, so a circle of links ends
// as locked instead of overflowing the stack.
constexpr int kMaxCheckDepth = 4096;

// Counts one nested check for its scope, so every return path lowers the depth again.
struct CheckDepth {
  CheckDepth() { ++g_checkDepth; }
  ~CheckDepth() { --g_checkDepth; }
  CheckDepth(const CheckDepth&) = delete;
  CheckDepth& operator=(const CheckDepth&) = delete;
};
}  // namespace

TalentWelkinNode::TalentWelkinNode(TalentWelkinSystem* system, WelkinNodeData data)
    : Level(data.Level), _system(system), _cfg(data.Cfg) {}

void TalentWelkinNode::Init() {
  WelkinStateType = _cfg->StateType();
  // The lock outranks the level: a node stored at level 1 still reads Lock while a predecessor is
  // not taken, and its DoEffect then adds nothing.
  if (!CheckUnLock()) {
    WelkinLevelStatus = ::App::Runtime::WelkinLevelStatus::Lock;
  } else {
    RefreshStatus();
  }
}

void TalentWelkinNode::RefreshStatus() {
  WelkinLevelStatus =
      Level != 0 ? ::App::Runtime::WelkinLevelStatus::MaxLeve : ::App::Runtime::WelkinLevelStatus::UnLock;
}

bool TalentWelkinNode::CheckUnLock() const {
  return std::all_of(_lastNodeList.begin(), _lastNodeList.end(), [](const TalentWelkinNode* n) {
    return n->WelkinLevelStatus == ::App::Runtime::WelkinLevelStatus::MaxLeve;
  });
}

void TalentWelkinNode::AddUnique(std::vector<TalentWelkinNode*>& list, TalentWelkinNode* node) {
  if (node == nullptr) return;
  // Nodes count as the same by row id, not by address.
  const bool listed = std::any_of(list.begin(), list.end(), [&](const TalentWelkinNode* n) {
    return n->Cfg().ID() == node->Cfg().ID();
  });
  if (!listed) list.push_back(node);
}

void TalentWelkinNode::AddLastNode(TalentWelkinNode* node) { AddUnique(_lastNodeList, node); }

void TalentWelkinNode::AddNextNode(TalentWelkinNode* node) { AddUnique(_nextNodeList, node); }

float TalentWelkinNode::LineAngle(Engine::Vector2 start, Engine::Vector2 end) {
  const double dx = static_cast<double>(end.x) - start.x;
  const double dy = static_cast<double>(end.y) - start.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length < 1e-15) return 0.0f;
  // Against (0, -1): the cosine is −dy / length.
  const double angle = std::acos(std::clamp(-dy / length, -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
  // From (0, 0) to (10, 0) the cosine is 0 and the angle 90; dx is positive, so the result is -90.
  return static_cast<float>(dx <= 0 ? angle : -angle);
}

void TalentWelkinNode::DrawLine(Engine::Vector2 start, Engine::Vector2 end, Engine::RectTransform* lineImage,
                                float thickness) {
  if (lineImage == nullptr) return;
  const float angle = LineAngle(start, end);
  const float dx = end.x - start.x;
  const float dy = end.y - start.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  // The sign flips here: for the line (0, 0) to (10, 0), LineAngle gives -90, the image is turned
  // by +90, its length is 10 and its centre (5, 0).
  lineImage->SetLocalRotation(Engine::Quaternion::Euler(0.0f, 0.0f, -angle));
  lineImage->SetSizeDelta(Engine::Vector2(thickness, std::max(length, 1.0f)));
  lineImage->SetAnchoredPosition(Engine::Vector2((start.x + end.x) / 2.0f, (start.y + end.y) / 2.0f));
}

void WelkinAddAttrNode::DoEffect() {
  if (WelkinLevelStatus != ::App::Runtime::WelkinLevelStatus::MaxLeve) return;
  if (AllAttrsCtrl* hero = TalentTreeTargets::HeroAttrs())
    hero->AddValueByList(Cfg().AddAttrToRole(), AttrSourceKey::TalentWelkin, true);
}

bool WelkinAddAttrNode::CheckUnLock() const {
  if (g_checkDepth >= kMaxCheckDepth) return false;
  CheckDepth depth;
  if (System() == nullptr || !System()->CheckUnLock(Cfg())) return false;
  // The virtual call walks back through attribute predecessors and tests their row conditions
  // again, so a stale MaxLeve alone is not enough.
  return std::all_of(LastNodeList().begin(), LastNodeList().end(), [](const TalentWelkinNode* n) {
    return n->CheckUnLock() && n->WelkinLevelStatus == ::App::Runtime::WelkinLevelStatus::MaxLeve;
  });
}

}  // namespace App::Runtime
