/*
 * Passes one shared record around the registered participants and tells the save store when to
 * write it. SaveData fills the record, marks it and requests a save; LoadData hands it back when
 * it is marked. The store is process-wide and must be set before OnInit, which binds the store's
 * record once. While UseData runs, _isUsingData turns SaveData into a no-op.
 */
#include "game/core/runsave/GameStorageSystem.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "game/core/runsave/IRecordStore.h"
#include "platform/core/Log.h"

namespace App::Runtime {

namespace {
// A function-local static is built on first use, so the store can be set at any point of start-up.
std::shared_ptr<IRecordStore>& CurrentStore() {
  static std::shared_ptr<IRecordStore> store;
  return store;
}
}  // namespace

void IRecordStore::SetCurrent(std::shared_ptr<IRecordStore> store) { CurrentStore() = std::move(store); }

IRecordStore* IRecordStore::Current() { return CurrentStore().get(); }

// Starts with a record of its own, so the methods that dereference it work before OnInit too.
GameStorageSystem::GameStorageSystem() : _globalStorageSaveData(std::make_shared<GlobalStorageSaveData>()) {}

void GameStorageSystem::OnInit() {
  std::shared_ptr<GlobalStorageSaveData> record;
  if (IRecordStore* store = IRecordStore::Current()) record = store->GetGlobalStorageSaveData();
  if (record) {
    _globalStorageSaveData = std::move(record);
  } else {
    Engine::Debug::LogWarning(
        "run save: the save store holds no GlobalStorageSaveData; the run is kept in a record that is not "
        "saved");
    _globalStorageSaveData = std::make_shared<GlobalStorageSaveData>();
  }
}

void GameStorageSystem::Register(std::string_view name, IStorageOperation& participant) {
  const auto at = std::find(kParticipantOrder.begin(), kParticipantOrder.end(), name);
  if (at == kParticipantOrder.end()) {
    throw std::invalid_argument("GameStorageSystem: \"" + std::string(name) + "\" is no run-save participant");
  }
  const auto order = static_cast<std::size_t>(at - kParticipantOrder.begin());
  // upper_bound places an equal order after those already there. PlotManager (9) followed by
  // UserDataManager (8) ends up as 8, 9, and a second 9 goes last.
  const auto after = std::upper_bound(_storageOperations.begin(), _storageOperations.end(), order,
                                      [](std::size_t o, const Registration& r) { return o < r.order; });
  _storageOperations.insert(after, Registration{order, &participant});
}

void GameStorageSystem::Unregister(const IStorageOperation& participant) {
  // Matches by address, whatever name was used. A visit in progress works on a copy, so a
  // participant dropped during it is still called and must stay alive until it ends.
  std::erase_if(_storageOperations, [&](const Registration& r) { return r.participant == &participant; });
}

std::vector<std::pair<std::string_view, IStorageOperation*>> GameStorageSystem::Participants() const {
  std::vector<std::pair<std::string_view, IStorageOperation*>> out;
  out.reserve(_storageOperations.size());
  for (const auto& r : _storageOperations) out.emplace_back(kParticipantOrder[r.order], r.participant);
  return out;
}

bool GameStorageSystem::IsHasData() const { return _globalStorageSaveData->IsHasSave; }

void GameStorageSystem::LoadData() {
  if (_globalStorageSaveData->IsHasSave) UseData();
}

void GameStorageSystem::UseData() {
  // A snapshot: a participant may register another while it runs.
  const auto participants = _storageOperations;
  // A save asked for while the participants restore (a period set again
  // raises its change event) would write half-restored state over the
  // record being read.
  const bool wasUsing = _isUsingData;
  // The earlier value is put back afterwards, so a nested UseData does not lift the block while
  // the outer one is still restoring.
  _isUsingData = true;
  try {
    for (const auto& r : participants) r.participant->UseData(*_globalStorageSaveData);
  } catch (...) {
    // A throwing participant must not leave saving blocked for good. Those visited before it have
    // already taken their state.
    _isUsingData = wasUsing;
    throw;
  }
  _isUsingData = wasUsing;
}

bool GameStorageSystem::MakeData() {
  const auto participants = _storageOperations;
  for (const auto& r : participants) r.participant->MakeData(*_globalStorageSaveData);
  return true;
}

void GameStorageSystem::SaveData() {
  if (_isUsingData) {
    Engine::Debug::Log("run save: no save while the stored life is being restored");
    return;
  }
  if (!MakeData()) return;
  // Set only after every participant has written; if one throws, the mark keeps its old value and
  // no save is requested.
  _globalStorageSaveData->IsHasSave = true;
  RequestSave();
}

void GameStorageSystem::DeleteData() {
  _globalStorageSaveData->IsHasSave = false;
  RequestSave();
}

void GameStorageSystem::ClearData() {
  const auto participants = _storageOperations;
  for (const auto& r : participants) r.participant->ClearData();
  DeleteData();
}

void GameStorageSystem::RequestSave() {
  // With no store the request is dropped silently.
  if (IRecordStore* store = IRecordStore::Current()) store->SaveData(false);
}

}  // namespace App::Runtime
