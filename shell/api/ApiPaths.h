#pragma once
// The request paths of the game server, shared with the local server.
#include "protocol/ApiPaths.h"

namespace ZEL::App::Api {
namespace Paths = ZEL::Protocol::ApiPaths;
}  // namespace ZEL::App::Api
