/*
 * Applies a font supplied by a replaceable function to a label. OnCreate takes the label and
 * subscribes SetFont to the load event, OnEnabled applies whatever the source gives at that
 * moment, and OnDestroyed unsubscribes.
 */
#include "ui/widgets/FontAssignCtrl.h"

#include "foundation/event/EventMgr.h"

namespace {
using FontAction = EventDispatcher::Action<>;

FontAssignCtrl::WebFontSource& Source() {
    // Ready no later than its first use, so another module can fill the slot from its own static
    // initialiser.
    static FontAssignCtrl::WebFontSource source = nullptr;
    return source;
}
}  // namespace

void FontAssignCtrl::SetWebFontSource(WebFontSource source) {
    Source() = source;
}

void FontAssignCtrl::OnCreate() {
    _text = engine::Ref<engine::Label>(GetComponent<engine::Label>());
    listening_ = EventMgr::AddEventListener(kWebFontLoaded,
                                            FontAction::From<&FontAssignCtrl::SetFont>(*this));
}

void FontAssignCtrl::OnEnabled() {
    SetFont();
}

void FontAssignCtrl::OnDestroyed() {
    if (!listening_) return;
    EventMgr::RemoveEventListener(kWebFontLoaded,
                                  FontAction::From<&FontAssignCtrl::SetFont>(*this));
    listening_ = false;
}

void FontAssignCtrl::SetFont() {
    const WebFontSource source = Source();
    if (source == nullptr) return;
    const std::optional<engine::Ref<engine::Font>> font = source();
    // A label removed from under it leaves nothing to set.
    if (!font || !_text) return;
    // The optional says only whether there was an answer; an empty font reference inside it is
    // still passed on.
    _text->SetFont(*font);
}
