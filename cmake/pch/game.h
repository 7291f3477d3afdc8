// Precompiled for the game's libraries (game/, shell/) and their tests: the
// base headers, the engine layer, the tables and the architecture, which
// nearly every file of theirs includes anyway.
#include "cmake/pch/base.h"
#include "platform/Engine.h"
#include "App/Config/ConfigManager.h"
#include "App/Config/Gen/Tables.h"
#include "game/core/architecture/QXArchitecture.h"
