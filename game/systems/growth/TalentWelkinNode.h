#pragma once
// One node of the talent graph (table TalentWelkin): its row, its level
// (0 or 1), its status, and its links to the nodes before and after it.
// Plain nodes (TalentWelkinNode) open once every predecessor is taken;
// attribute nodes (WelkinAddAttrNode) also need their row's conditions and
// give their AddAttrToRole to the hero of a life while taken.
//
// Nodes are made and owned by TalentWelkinSystem and live as long as it.
// Main thread only.
#include <cstdint>
#include <vector>

#include "App/Config/Gen/Types.h"
#include "platform/math/Math.h"

namespace Engine {
class RectTransform;
}

namespace App::Runtime {

class TalentWelkinSystem;

enum class WelkinLevelStatus : std::int32_t { Lock = 0, UnLock = 1, MaxLeve = 2 };  // (sic)

// What a node is built from.
struct WelkinNodeData {
  const ::cfg::TalentWelkinCfg* Cfg = nullptr;
  std::int32_t Level = 0;
};

class TalentWelkinNode {
 public:
  TalentWelkinNode(TalentWelkinSystem* system, WelkinNodeData data);
  virtual ~TalentWelkinNode() = default;
  TalentWelkinNode(const TalentWelkinNode&) = delete;
  TalentWelkinNode& operator=(const TalentWelkinNode&) = delete;

  const ::cfg::TalentWelkinCfg& Cfg() const { return *_cfg; }
  std::int32_t Level = 0;
  ::App::Runtime::WelkinLevelStatus WelkinLevelStatus = ::App::Runtime::WelkinLevelStatus::Lock;
  // The row's StateType once a status was computed (0 before).
  ::cfg::TalentWelkinStateType WelkinStateType{};
  const std::vector<TalentWelkinNode*>& LastNodeList() const { return _lastNodeList; }
  const std::vector<TalentWelkinNode*>& NextNodeList() const { return _nextNodeList; }

  // Computes the status from the conditions, the predecessors and the level.
  void Init();
  // The status from the level alone.
  void RefreshStatus();
  virtual void DoEffect() {}
  // Every predecessor is taken (true without predecessors).
  virtual bool CheckUnLock() const;
  // Append unless none or a node of the same row is listed.
  void AddLastNode(TalentWelkinNode* node);
  void AddNextNode(TalentWelkinNode* node);

  // Lays a line image from start to end (anchored positions): turned by the
  // angle of LineAngle about the axis facing the viewer, `thickness` wide
  // and as long as the line (at least 1), centred between the points.
  static void DrawLine(Engine::Vector2 start, Engine::Vector2 end, Engine::RectTransform* lineImage, float thickness);
  // The signed angle in degrees between end − start and straight down:
  // positive when the line goes down-left or straight (x ≤ 0), negative when
  // it goes right; 0 for a line shorter than 1e-15.
  static float LineAngle(Engine::Vector2 start, Engine::Vector2 end);

 protected:
  TalentWelkinSystem* System() const { return _system; }

 private:
  static void AddUnique(std::vector<TalentWelkinNode*>& list, TalentWelkinNode* node);

  TalentWelkinSystem* _system;
  const ::cfg::TalentWelkinCfg* _cfg;
  std::vector<TalentWelkinNode*> _lastNodeList;
  std::vector<TalentWelkinNode*> _nextNodeList;
};

class WelkinAddAttrNode : public TalentWelkinNode {
 public:
  using TalentWelkinNode::TalentWelkinNode;
  static constexpr const char* kNodeType = "WelkinAddAttrNode";

  // Taken: the row's AddAttrToRole onto the hero under "TalentWelkin".
  void DoEffect() override;
  // The row's conditions hold and every predecessor is open and taken.
  bool CheckUnLock() const override;
};

}  // namespace App::Runtime
