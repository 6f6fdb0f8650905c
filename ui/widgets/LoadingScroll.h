#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

// Spins its object about z, one full clockwise turn a second, for as long as it is enabled; each
// enable starts a new turn from the rotation it then has.
class LoadingScroll : public engine::Component {
protected:
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    engine::Ref<engine::Transform> _content;
};
