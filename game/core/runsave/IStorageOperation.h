#pragma once
// A participant of the per-run save: a model or system whose state belongs
// to the life in progress. GameStorageSystem asks every participant, in the
// fixed order of its table, to write its part of the life into the record
// or to take it back.
namespace App::Runtime {

struct GlobalStorageSaveData;

class IStorageOperation {
 public:
  virtual ~IStorageOperation() = default;
  // Takes the participant's state of the life from the record (copies it).
  virtual void UseData(GlobalStorageSaveData& record) = 0;
  // Writes the participant's state of the life into the record (copies it).
  virtual void MakeData(GlobalStorageSaveData& record) = 0;
  // Forgets the participant's stored state of the life.
  virtual void ClearData() = 0;
};

}  // namespace App::Runtime
