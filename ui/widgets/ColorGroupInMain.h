#pragma once

#include <vector>

#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"

// Hands its colour on to every graphic below it: each time its own vertices are marked dirty (a
// colour change does that) the graphics gathered on its first frame take its colour, in order. It
// catches no pointer hits. Graphics added later, or inactive on that first frame, are not
// gathered and keep their own colour.
class ColorGroupInMain : public engine::ClippableGraphic {
public:
    ColorGroupInMain() = default;

protected:
    void Start() override;

private:
    void OnDirtyVertsCallback();

    std::vector<engine::Ref<engine::Graphic>> childs;
    bool collected_ = false;
};
