/*
 * Enters the fields of the shared UI base classes in the field registry, then registers the
 * component types themselves. The bases get field tables only; the types come from the three
 * detail groups and from the few registrations made directly here. RegisterUiTypes runs all of
 * this once per process and keeps the result, whether the initialiser at the end or another caller
 * gets there first.
 */
#include "platform/ui/UiTypes.h"

#include <mutex>

#include "platform/resources/Fields.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/EventRelay.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/InteractiveWidget.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTypeGroups.h"

namespace engine {

namespace {

bool RegisterAll() {
    FieldRegistry& fields = FieldRegistry::Instance();
    // Fields given a getter and setter are read and written through them; those given a member
    // pointer, such as fontSize below, are reached directly.
    fields.Add("Graphic", std::vector<FieldAccess>{
                              Field("color", &Graphic::GetColor, &Graphic::SetColor),
                              Field("receivesPointer", &Graphic::ReceivesPointer,
                                    &Graphic::SetReceivesPointer),
                          });
    fields.Add("TextGraphic", std::vector<FieldAccess>{
                                  Field("text", &TextGraphic::Text, &TextGraphic::SetText),
                                  Field("font", &TextGraphic::GetFont, &TextGraphic::SetFont),
                                  Field("fontSize", &TextGraphic::fontSize),
                              });
    // The link is made by name, so both strings must match the names used with Add.
    fields.SetBase("TextGraphic", "Graphic");
    fields.Add("InteractiveWidget", std::vector<FieldAccess>{
                                        Field("interactable", &InteractiveWidget::Interactable,
                                              &InteractiveWidget::SetInteractable),
                                        Field("transition", &InteractiveWidget::transition),
                                        Field("targetGraphic", &InteractiveWidget::targetGraphic),
                                    });
    fields.Add("TextInputBase", std::vector<FieldAccess>{
                                    Field("characterLimit", &TextInputBase::CharacterLimit,
                                          &TextInputBase::SetCharacterLimit),
                                    Field("text", &TextInputBase::Text, &TextInputBase::SetText),
                                    Field("placeholder", &TextInputBase::placeholder),
                                });
    fields.SetBase("TextInputBase", "InteractiveWidget");

    // `&=` evaluates its right side even when ok is already false. If the graphic group fails, the
    // control types still register and the result stays false.
    bool ok = true;
    ok &= detail::RegisterUiLayoutTypes();
    ok &= detail::RegisterUiGraphicTypes();
    ok &= detail::RegisterUiControlTypes();
    ok &= RegisterComponentType<AlphaGroup>(
        "AlphaGroup", {
                          Field("alpha", &AlphaGroup::Alpha, &AlphaGroup::SetAlpha),
                          Field("interactable", &AlphaGroup::interactable),
                          Field("blocksRaycasts", &AlphaGroup::blocksRaycasts),
                          Field("ignoreParentGroups", &AlphaGroup::ignoreParentGroups),
                      });
    // No fields to serialise: the type is registered by name alone.
    ok &= RegisterComponentType<EventRelay>("EventRelay", {});
    ok &= RegisterComponentType<EventSystem>(
        "EventSystem", {Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)});
    return ok;
}

}  // namespace

bool RegisterUiTypes() {
    // Both statics are constant-initialised, so they are ready even when a call comes during the
    // start-up of another static object. A second thread waits in call_once until the first run is
    // over, so ok can be read without a lock. A false result is kept too: later calls return it
    // and do not try again.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = RegisterAll(); });
    return ok;
}

namespace {
// Registered when the program or library loads: every program links this module whole.
const bool registeredOnLoad = RegisterUiTypes();
}  // namespace

}  // namespace engine
