#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/math/Vector4.h"
#include "platform/ui/AlphaGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRect.h"
#include "tests/platform/tweening/TweenFixture.h"
#include "tests/support/TempFolder.h"
#include "tween/TweenDescriptions.h"

namespace tweentests {

// The objects descriptions animate, with known starting values. The transform sits under a parent
// placed at (100, 0, 0), so that world and local positions differ.
struct Targets {
    engine::SceneObject* parent = nullptr;
    engine::Transform* transform = nullptr;
    engine::LayoutRect* rect = nullptr;
    engine::Graphic* graphic = nullptr;
    engine::AlphaGroup* alphaGroup = nullptr;

    static Targets Make() {
        Targets t;
        t.parent = &engine::SceneObject::Create("Parent");
        t.parent->GetTransform().SetLocalPosition({100, 0, 0});
        engine::SceneObject& moved = engine::SceneObject::Create("Moved", t.parent);
        t.transform = &moved.GetTransform();
        t.transform->SetLocalPosition({1, 2, 3});
        t.transform->SetLocalEulerAngles({10, 20, 30});
        t.transform->SetLocalScale({2, 3, 4});

        engine::SceneObject& panel = engine::SceneObject::Create("Panel");
        t.rect = &panel.ReplaceTransform<engine::LayoutRect>();
        t.graphic = &panel.AddComponent<engine::Image>();
        t.graphic->SetColor({0.2f, 0.4f, 0.6f, 0.8f});
        t.rect->SetAnchoredPosition({10, 20});
        t.rect->SetSizeDelta({100, 50});
        t.alphaGroup = &panel.AddComponent<engine::AlphaGroup>();
        t.alphaGroup->SetAlpha(0.8f);
        return t;
    }

    // Every value a description can write, to tell that nothing was written.
    std::vector<float> Snapshot() const {
        std::vector<float> all;
        auto add = [&](std::initializer_list<float> values) { all.insert(all.end(), values); };
        const engine::Vector3 p = transform->LocalPosition();
        const engine::Vector3 e = transform->LocalEulerAngles();
        const engine::Vector3 s = transform->LocalScale();
        const engine::Vector2 a = rect->AnchoredPosition();
        const engine::Vector2 d = rect->SizeDelta();
        const engine::Color c = graphic->GetColor();
        add({p.x, p.y, p.z, e.x, e.y, e.z, s.x, s.y, s.z, a.x, a.y, d.x, d.y, c.r, c.g, c.b, c.a,
             alphaGroup->Alpha()});
        return all;
    }
};

// An engine per test on a manual clock, with the console captured (the tweening library's own
// fixture).
class TweenTest : public tweentest::TweenTest {
protected:
    // Nothing went wrong on the console.
    void ExpectQuietConsole() const {
        EXPECT_TRUE(capture.Sink().Messages(engine::LogKind::Error).empty());
        EXPECT_TRUE(capture.Sink().Messages(engine::LogKind::Exception).empty());
        EXPECT_TRUE(capture.Sink().Messages(engine::LogKind::Warning).empty());
    }
};

// A record of callback runs, in order.
struct CallLog {
    std::vector<std::string> calls;
    BaseTween::Callback Note(std::string what) {
        return [this, what = std::move(what)] { calls.push_back(what); };
    }
};

inline bool Near(engine::Vector4 a, engine::Vector4 b, float tolerance = 1e-3f) {
    return engine::Vector4::Approximately(a, b, tolerance);
}

}  // namespace tweentests
