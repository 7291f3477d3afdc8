#pragma once
// Everything of the engine layer in one include.
#include "platform/Application.h"
#include "platform/Component.h"
#include "platform/Delegate.h"
#include "platform/Event.h"
#include "platform/FrameDriver.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/Text.h"
#include "platform/Transform.h"
