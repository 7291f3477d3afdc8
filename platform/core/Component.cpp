// Components: enabling, disabling and the update lists they take part in.
#include "platform/core/Component.h"

#include "platform/core/Hierarchy.h"
#include "platform/core/SceneObject.h"
#include "platform/core/WorldState.h"

namespace Engine {

// ---- life cycle ----

void World::Enable(Component* c) {
  // _inLists pairs the notices: a second Enable does nothing, and Disable calls OnDisable only
  // after an Enable. It is set before OnEnable so that a component disabling itself there is taken
  // out properly.
  if (c->_inLists || c->IsDestroyed()) return;
  c->_inLists = true;
  JoinLists(c);
  // A component switched off and on again before its Start is queued only once.
  if (!c->_started && !c->_startQueued) {
    c->_startQueued = true;
    pendingStart.push_back(std::static_pointer_cast<Component>(c->shared_from_this()));
  }
  Guard(c, [&] { c->OnEnable(); });
}

void World::Disable(Component* c) {
  if (!c->_inLists) return;
  c->_inLists = false;
  LeaveLists(c);
  Guard(c, [&] { c->OnDisable(); });
}

void World::Activate(Component* c) {
  if (!c->_awake) {
    // Set before the call, so an Activate from inside Awake does not run Awake again.
    c->_awake = true;
    Guard(c, [&] { c->Awake(); });
    // Awake may have destroyed or detached the component or deactivated its object; it must not be
    // enabled then.
    if (c->IsDestroyed() || c->_owner == nullptr || !c->_owner->_activeInHierarchy) return;
  }
  if (c->_enabled) Enable(c);
}

// ---- Component ----

// Look-ups keyed by a component's address must not outlive it.
Component::~Component() { Hierarchy::Changed(); }

std::shared_ptr<SceneObject> Component::GetSceneObject() const { return Share(_owner); }
Transform* Component::transform() const { return _owner != nullptr ? _owner->transform() : nullptr; }
const std::string& Component::name() const { return _owner != nullptr ? _owner->name() : Object::name(); }
void Component::SetName(std::string name) {
  if (_owner != nullptr) {
    _owner->SetName(std::move(name));
  } else {
    Object::SetName(std::move(name));
  }
}

void Component::SetEnabled(bool value) {
  if (_enabled == value) return;
  _enabled = value;
  // On an inactive object only the flag changes; Activate reads it later.
  if (_owner == nullptr || !_owner->activeInHierarchy() || IsDestroyed()) return;
  auto& w = World::Get();
  if (value) {
    // Activate rather than Enable, so that Awake runs first if it has not yet.
    w.Activate(this);
  } else {
    w.Disable(this);
  }
}

bool Component::isActiveAndEnabled() const {
  return _enabled && !IsDestroyed() && _owner != nullptr && _owner->activeInHierarchy();
}

void Component::FixedUpdate() {
  _listMask &= ~(1 << kFixed);
  World::Get().LeaveList(this, kFixed);
}
void Component::Update() {
  // Clears bit 1, so a full mask 0b111 becomes 0b101: the fixed and late lists stay.
  _listMask &= ~(1 << kUpdate);
  World::Get().LeaveList(this, kUpdate);
}
void Component::LateUpdate() {
  _listMask &= ~(1 << kLate);
  World::Get().LeaveList(this, kLate);
}

}  // namespace Engine
