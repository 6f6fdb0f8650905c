#pragma once

#include "foundation/event/Event.h"

namespace registrytest {

// Registers this unit's own "(anonymous namespace)::LookAlike", a different type from any other
// unit's type that prints the same.
void RegisterOtherLookAlike(EventDispatcher::Event& bus);

// What `bus` holds under this unit's LookAlike: its field, or -1 for none.
double OtherLookAlikeValue(const EventDispatcher::Event& bus);

}  // namespace registrytest
