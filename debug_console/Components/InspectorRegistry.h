#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeindex>

#include "debug_console/DebugAttribute.h"
#include "debug_console/Interface/IDebugComponent.h"

namespace DebugSystem {

using InspectorFactory = std::function<std::unique_ptr<Interface::IDebugComponent>()>;
// Exact component type -> its inspector.
using InspectorTable = std::map<std::type_index, InspectorFactory>;

// Adds the inspector `make` for the attribute's type. A second inspector for one type is a
// programming error: it is refused with an error line and the first one stays. True when added.
bool RegisterInspector(InspectorTable& table, const DebugAttribute& attribute,
                       InspectorFactory make);

// Adds the console's own eight inspectors; those of other modules never take part.
void RegisterConsoleInspectors(InspectorTable& table);

}  // namespace DebugSystem
