#include "ui/widgets/FontAssignCtrl.h"

#include "boot/webgame/WebGameInitor.h"
#include "foundation/event/EventMgr.h"

namespace {
using FontAction = EventDispatcher::Action<>;
}  // namespace

void FontAssignCtrl::Awake() {
    _text = engine::Ref<engine::Label>(GetComponent<engine::Label>());
    listening_ = EventMgr::AddEventListener(kWebFontLoaded,
                                            FontAction::From<&FontAssignCtrl::SetFont>(*this));
}

void FontAssignCtrl::OnEnable() {
    SetFont();
}

void FontAssignCtrl::OnDestroy() {
    if (!listening_) return;
    EventMgr::RemoveEventListener(kWebFontLoaded,
                                  FontAction::From<&FontAssignCtrl::SetFont>(*this));
    listening_ = false;
}

void FontAssignCtrl::SetFont() {
    WebGameInitor* initor = WebGameInitor::Instance.Get();
    // A label removed from under it leaves nothing to set.
    if (!initor || !_text) return;
    _text->SetFont(initor->WebFont());
}
