/*
 * Start gathers the graphics and hooks the callback that copies this graphic's colour to them.
 */
#include "ui/widgets/ColorGroupInMain.h"

void ColorGroupInMain::Start() {
    engine::ClippableGraphic::Start();
    SetReceivesPointer(false);
    // A second run would gather the graphics twice and add another callback.
    if (collected_) return;
    collected_ = true;
    for (engine::Graphic* graphic : Owner().FindComponentsInTree<engine::Graphic>(false))
        childs.emplace_back(graphic);
    DirtyVerticesCallbacks().Add([self = engine::Ref<ColorGroupInMain>(this)] {
        if (self) self->OnDirtyVertsCallback();
    });
}

void ColorGroupInMain::OnDirtyVertsCallback() {
    const engine::Color color = GetColor();
    for (const auto& graphic : childs) {
        // Graphics destroyed since the gathering are skipped.
        if (graphic) graphic->SetColor(color);
    }
}
