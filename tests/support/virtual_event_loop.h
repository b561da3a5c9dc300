#pragma once
// The virtual event loop lives in the core (the headless tools run on it too); tests name it here.
#include "platform/virtual_event_loop.h"

namespace lumatafel::testing {
using lumatafel::VirtualClock;
using lumatafel::VirtualEventLoop;
}  // namespace lumatafel::testing
