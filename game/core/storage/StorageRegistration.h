#pragma once
// Registers the game's storage records with the save store, in the order of
// StorageTypeNames::kAll. Called once at start-up, before the store starts,
// and by the tools that read archives. Each record's subsystem adds its
// registration here when it is built.
namespace ZEL::App::Storage {

void RegisterStorageModels();

}  // namespace ZEL::App::Storage
