/*
 * Fills the table that maps a component type to a factory for its inspector.
 * RegisterConsoleInspectors passes the list of classes to RegisterAll, which hands each one's
 * attribute and factory to RegisterInspector.
 */
#include "debug_console/Components/InspectorRegistry.h"

#include <utility>

#include "debug_console/Components/DebugComponents.h"
#include "platform/engine/Console.h"
#include "platform/engine/TypeName.h"

namespace DebugSystem {

namespace {

// The fold registers the classes from left to right and ignores the results, so a refused one does
// not stop the rest.
template <class... Inspectors>
void RegisterAll(InspectorTable& table) {
    (RegisterInspector(table, Inspectors::Attribute(),
                       [] { return std::make_unique<Inspectors>(); }),
     ...);
}

}  // namespace

bool RegisterInspector(InspectorTable& table, const DebugAttribute& attribute,
                       InspectorFactory make) {
    // emplace leaves an existing entry untouched and reports false in second. The factory itself
    // is not checked for being empty.
    if (table.emplace(attribute.type, std::move(make)).second) return true;
    engine::Console::Error("DebugAttribute: " + engine::Demangle(attribute.type.name()) +
                           " has an inspector already; the second one is not registered");
    return false;
}

// A second call on the same table adds nothing and writes eight error lines.
void RegisterConsoleInspectors(InspectorTable& table) {
    RegisterAll<DebugComponentBoxCollider, DebugComponentCapsuleCollider,
                DebugComponentCharacterController, DebugComponentMeshCollider,
                DebugComponentRectTransform, DebugComponentRigidbody, DebugComponentSphereCollider,
                DebugComponentTransform>(table);
}

}  // namespace DebugSystem
