// Precompiled for the game's test programs.
#include "cmake/pch/game.h"
#include <gtest/gtest.h>
