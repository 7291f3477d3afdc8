#pragma once
// Registers the game core's storage records with the save store, in the
// order of StorageTypeNames::kAll. StorageManager::Startup calls it, and so
// do the tools that read archives; calling it again does nothing. Each
// record of the game core adds its line here when it is built; records of
// the systems above the game core register the same way from their own
// start-up code, before the store starts.
namespace ZEL::App::Storage {

void RegisterStorageModels();

}  // namespace ZEL::App::Storage
