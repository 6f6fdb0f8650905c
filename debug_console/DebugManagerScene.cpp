// The scene page: the object and component lists, adding and removing components, and the
// inspector of the selected component.
#include <string>

#include "debug_console/DebugColors.h"
#include "debug_console/DebugConst.h"
#include "debug_console/DebugData.h"
#include "debug_console/DebugManager.h"
#include "platform/engine/Console.h"
#include "platform/engine/FindObjects.h"
#include "platform/engine/TypeName.h"
#include "platform/gui/Gui.h"

namespace DebugSystem {

namespace Colors = DebugColors;
using engine::Gui;

namespace {

// The name of a type without its namespaces.
std::string ShortName(const std::string& fullName) {
    // The text after the last "::" is kept: in "engine::ui::Text" the match is at 10, so
    // substr(12) gives "Text". A name without "::" comes back whole.
    const std::size_t at = fullName.rfind("::");
    return at == std::string::npos ? fullName : fullName.substr(at + 2);
}

// The engine's own component types are those of its namespace; the game's modules and the console
// register theirs under their own.
bool IsEngineType(const engine::ComponentType& type) {
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test:
    // a type such as "game::engine::Foo" does not pass.
    return engine::Demangle(type.type.name()).rfind("engine::", 0) == 0;
}

}  // namespace

// Fills typeDict with the inspector factories that ShowComponent looks up. A component type
// without an entry can still be selected, but shows only the "No Debug GUI!" row.
void DebugManager::InitComponent() {
    RegisterConsoleInspectors(typeDict);
}

// Takes a snapshot: objects created later are not listed until the next call. The selection is
// dropped because objectIndex is a position in the old list. The component list is left as it was,
// so follow this with RefreshComponent, as DebugScene does.
void DebugManager::RefreshObject() {
    objectList.clear();
    for (engine::SceneObject* object : engine::FindAllComponents<engine::SceneObject>())
        objectList.emplace_back(&object->GetTransform());
    objectIndex = -1;
}

// Null for no selection (-1), for an index outside the list and for an entry whose transform has
// gone, so callers need only the one test.
engine::Transform* DebugManager::SelectedTransform() const {
    if (objectIndex < 0 || objectIndex >= static_cast<int>(objectList.size())) return nullptr;
    return objectList[static_cast<std::size_t>(objectIndex)].Get();
}

// Rebuilds the component list for the current objectIndex, so set that first. Without a live
// selection the list ends up empty. The add mode, the selected component and its inspector all
// belonged to the old list and are reset with it.
void DebugManager::RefreshComponent() {
    componentList.clear();
    if (engine::Transform* t = SelectedTransform())
        for (engine::Component* c : t->Owner().Components()) componentList.emplace_back(c);
    isAddComponent = false;
    componentIndex = -1;
    debugComponent.reset();
}

void DebugManager::DebugScene() {
    Gui::BeginHorizontal();
    Gui::Label(
        std::string(DebugConst::ObjectCount) + " [" + std::to_string(objectList.size()) + "]",
        DebugData::Button(), {DebugData::Height()});
    Gui::SetContentColor(Colors::White);
    if (Gui::Button(DebugConst::Refresh, DebugData::Button(),
                    {DebugData::SceneBox(), DebugData::Height()})) {
        // The order matters: RefreshObject clears the selection, and RefreshComponent then reads
        // it and leaves the component list empty.
        RefreshObject();
        RefreshComponent();
        // The group opened above must be closed on this early way out too, since each Begin call
        // needs its End.
        Gui::EndHorizontal();
        return;
    }
    Gui::EndHorizontal();
    Gui::BeginHorizontal();
    ShowObject();
    ShowComponent();
    Gui::EndHorizontal();
}

void DebugManager::ShowObject() {
    Gui::SetContentColor(Colors::White);
    Gui::BeginVertical(DebugData::Box(), {DebugData::SceneBox()});
    Gui::BeginHorizontal();
    objectFilter = Gui::TextField(objectFilter, DebugData::TextField(), {DebugData::HeightLow()});
    Gui::EndHorizontal();
    SceneObject();
    Gui::EndVertical();
}

// Draws one toggle row per object that passes the filter. Rows that are skipped keep their place
// in objectList, so the index is a list position and not a row number: with entry 0 filtered out,
// the first row drawn has index 1.
void DebugManager::SceneObject() {
    sceneView = Gui::BeginScrollView(sceneView, DebugData::Skin().scrollView);
    for (std::size_t i = 0; i < objectList.size(); ++i) {
        engine::Transform* t = objectList[i].Get();
        if (!t) continue;
        engine::SceneObject& object = t->Owner();
        // A case-sensitive substring test; an empty filter is found in every name and so hides
        // nothing.
        if (object.Name().find(objectFilter) == std::string::npos) continue;
        if (object.GetObjectFlags() == engine::ObjectFlags::HiddenInTree) continue;
        const int index = static_cast<int>(i);
        const bool selected = index == objectIndex;
        Gui::BeginHorizontal();
        Gui::SetContentColor(object.IsSelfActive() ? Colors::Cyan : Colors::Grey);
        // Toggle returns the new state, so a difference from the state passed in means a click.
        // Clicking the selected row deselects it; clicking another moves the selection there.
        if (Gui::Toggle(selected, object.Name(), DebugData::Skin().toggle) != selected) {
            objectIndex = selected ? -1 : index;
            RefreshComponent();
        }
        Gui::FlexibleSpace();
        Gui::EndHorizontal();
        // Uses objectIndex as the click may just have changed it, so the details open under the
        // row in the same pass.
        SelectObject(index);
    }
    Gui::EndScrollView();
}

// Draws the details only for the selected row. The index is used without a range check, so it must
// be a valid position in objectList, as the loop in SceneObject guarantees.
void DebugManager::SelectObject(int index) {
    if (index != objectIndex) return;
    engine::Transform* t = objectList[static_cast<std::size_t>(index)].Get();
    if (!t) return;
    engine::SceneObject& object = t->Owner();
    Gui::SetContentColor(object.IsSelfActive() ? Colors::White : Colors::Grey);
    Gui::BeginVertical(DebugData::Box());
    Gui::Label("Tag: " + object.Tag(), DebugData::Label());
    // The engine names its layers by number.
    Gui::Label("Layer: " + std::to_string(object.Layer()), DebugData::Label());
    Gui::EndVertical();
}

// Draws the buttons row, then either the list of types to add or the list of components. Adding or
// removing a component rebuilds componentList and leaves at once, so no loop goes on over changed
// data. Each return closes exactly the groups open at that point.
void DebugManager::ShowComponent() {
    Gui::SetContentColor(Colors::White);
    Gui::BeginVertical(DebugData::Box(), {DebugData::SceneBox()});
    // A selected object that was destroyed since reads as no selection.
    const bool objectSelected = SelectedTransform() != nullptr;
    if (objectSelected) {
        Gui::BeginHorizontal();
        isAddComponent = Gui::Toggle(isAddComponent, DebugConst::AddComponent, DebugData::Button(),
                                     {DebugData::HeightLow()});
        if (componentIndex != -1 && componentIndex < static_cast<int>(componentList.size())) {
            // The live pointer is tested before the button is drawn, so a component that has gone
            // offers no remove button.
            if (engine::Component* c =
                    componentList[static_cast<std::size_t>(componentIndex)].Get();
                c && Gui::Button(DebugConst::RemoveComponent, DebugData::Button(),
                                 {DebugData::HeightLow()})) {
                // The console is itself a component and could be selected here; destroying it
                // would take away the object whose method is running. It only gets a warning, and
                // drawing continues.
                if (dynamic_cast<DebugManager*>(c)) {
                    engine::Console::Warning("不能销毁组件" + c->TypeName() + "!");
                } else {
                    engine::Object::Destroy(c);
                    RefreshComponent();
                    // The scroll view has not begun yet, so only the horizontal and vertical
                    // groups are closed.
                    Gui::EndHorizontal();
                    Gui::EndVertical();
                    return;
                }
            }
        }
        Gui::EndHorizontal();
    }
    inspectorView = Gui::BeginScrollView(inspectorView, DebugData::Skin().scrollView);
    if (!objectSelected) {
        Gui::EndScrollView();
        Gui::EndVertical();
        return;
    }
    if (isAddComponent) {
        Gui::BeginHorizontal();
        componentFilter =
            Gui::TextField(componentFilter, DebugData::TextField(), {DebugData::HeightLow()});
        // The registry is searched only on this click. typeList keeps its result between passes,
        // so editing the filter text alone does not change the buttons below.
        if (Gui::Button(DebugConst::Search, DebugData::Button(), {DebugData::HeightLow()})) {
            typeList.clear();
            const engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
            for (const std::string& name : registry.Names()) {
                auto type = registry.Find(name);
                // The filter is matched against the registered name, including any namespace it
                // carries, although the buttons show the short name.
                if (type && IsEngineType(*type) &&
                    type->name.find(componentFilter) != std::string::npos)
                    typeList.push_back(type);
            }
        }
        Gui::EndHorizontal();
        for (const auto& type : typeList) {
            if (!type || type->name.empty()) continue;
            if (Gui::Button(ShortName(type->name), DebugData::Button(), {DebugData::HeightLow()})) {
                // AddComponent gets the full registered name, since the short one on the button
                // may not identify the type.
                SelectedTransform()->Owner().AddComponent(type->name);
                isAddComponent = false;
                RefreshComponent();
                Gui::EndScrollView();
                Gui::EndVertical();
                return;
            }
        }
        Gui::EndScrollView();
        Gui::EndVertical();
        return;
    }
    for (std::size_t i = 0; i < componentList.size(); ++i) {
        engine::Component* c = componentList[i].Get();
        // Skipping a component that has gone also skips its SelectComponent call, so an inspector
        // still holding that target is not drawn.
        if (!c) continue;
        const int index = static_cast<int>(i);
        const bool selected = index == componentIndex;
        Gui::BeginHorizontal();
        Gui::SetContentColor(Colors::Cyan);
        if (Gui::Toggle(selected, ShortName(c->TypeName()), DebugData::Skin().toggle) != selected) {
            // Dropped before the new choice is made, so a type without an inspector cannot show
            // the previous component's one.
            debugComponent.reset();
            if (selected) {
                componentIndex = -1;
            } else {
                componentIndex = index;
                // typeid of the dereferenced pointer gives the dynamic type, and the match is
                // exact: a class derived from a registered type needs its own entry.
                auto found = typeDict.find(std::type_index(typeid(*c)));
                if (found != typeDict.end()) {
                    // The factory makes a new inspector for each selection. Its target must be set
                    // before SelectComponent below draws it in this same pass.
                    debugComponent = found->second();
                    debugComponent->SetTarget(c);
                }
            }
        }
        Gui::FlexibleSpace();
        Gui::EndHorizontal();
        SelectComponent(index);
    }
    Gui::EndScrollView();
    Gui::EndVertical();
}

// Draws the inspector under the selected row. A null debugComponent is a normal state here: it
// means that typeDict had no factory for the type.
void DebugManager::SelectComponent(int index) {
    if (index != componentIndex) return;
    Gui::SetContentColor(Colors::White);
    Gui::BeginVertical(DebugData::Box());
    if (debugComponent)
        debugComponent->OnDebugScene();
    else
        Gui::Label("No Debug GUI!", DebugData::Label());
    Gui::EndVertical();
}

}  // namespace DebugSystem
