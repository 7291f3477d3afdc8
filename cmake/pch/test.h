// Precompiled for the test programs below the game.
#include "cmake/pch/base.h"
#include <gtest/gtest.h>
