#pragma once
// Every account record the game keeps in its save archive, registered with
// the save store in one call, without bringing any system up: the archive
// tool reads with it what the game writes. The systems register the same
// records again from their own registration (a second time does nothing).
namespace App::Runtime {

void RegisterGameRecords();

}  // namespace App::Runtime
