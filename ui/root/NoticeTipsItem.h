#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Text.h"

// A toast: shown by enabling its object, it rises 180 units over 0.8 s, stays 0.8 s, fades out
// over 0.8 s and deactivates itself, which returns it to the UI root's pool. Its template has a
// child "info" with an alpha group and a label "info/Tips" under it.
class NoticeTipsItem : public engine::Component {
public:
    static constexpr float RiseHeight = 180.0f;
    static constexpr float StepSeconds = 0.8f;

    NoticeTipsItem() = default;

    // Works before the creation step has run, as on a freshly added component of an inactive
    // object.
    void SetTips(const std::string& msg);

    engine::TextGraphic* TipsText() const { return _tipsText.Get(); }
    engine::AlphaGroup* AlphaGroup() const { return _canvasGroup.Get(); }

protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void FindParts();

    engine::Ref<engine::TextGraphic> _tipsText;
    engine::Ref<engine::Transform> _transform;
    engine::Ref<engine::AlphaGroup> _canvasGroup;
};
