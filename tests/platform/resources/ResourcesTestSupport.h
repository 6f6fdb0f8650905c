#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/resources/Assets.h"
#include "platform/resources/Fields.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/Resources.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace restest {

using namespace engine;

// What the probes' creation callbacks saw, in order.
inline std::vector<std::string>& CallbackLog() {
    static std::vector<std::string> log;
    return log;
}

enum class Mode : int { Off = 0, Slow = 1, Fast = 2 };

// A component with one field of each common kind; its OnCreate records what its references point
// at.
class Probe : public Component {
public:
    int count = 0;
    float speed = 0.0f;
    bool flag = false;
    std::string label;
    Vector3 offset{};
    Color tint{};
    Mode mode = Mode::Off;
    std::vector<int> list;
    Ref<SceneObject> target;
    Ref<Component>
        peer;  // Ref<Probe> inside Probe itself is not possible: Ref needs a complete type
    Ref<Transform> anchor;
    Ref<Sprite> icon;

protected:
    void OnCreate() override {
        CallbackLog().push_back(
            "OnCreate " + Owner().Name() + " target=" + (target ? target->Name() : "none") +
            " peer=" + (peer ? peer->Owner().Name() : "none") + " label=" + label);
    }
    void OnEnabled() override { CallbackLog().push_back("OnEnabled " + Owner().Name()); }
};

// A kind of transform with one extra field.
class TestRect : public Transform {
public:
    Vector2 size{};
};

// A field whose setter refuses some values only when applied (it has no load-time check).
class Picky : public Component {
public:
    int value = 0;

protected:
    void OnCreate() override { CallbackLog().push_back("OnCreate Picky " + Owner().Name()); }
};

// Never registered.
class Unlisted : public Component {};

inline void RegisterTestTypes() {
    static const bool once = [] {
        RegisterComponentType<Probe>("Probe", {
                                                  Field("count", &Probe::count),
                                                  Field("speed", &Probe::speed),
                                                  Field("flag", &Probe::flag),
                                                  Field("label", &Probe::label),
                                                  Field("offset", &Probe::offset),
                                                  Field("tint", &Probe::tint),
                                                  Field("mode", &Probe::mode),
                                                  Field("list", &Probe::list),
                                                  Field("target", &Probe::target),
                                                  Field("peer", &Probe::peer),
                                                  Field("anchor", &Probe::anchor),
                                                  Field("icon", &Probe::icon),
                                              });
        RegisterComponentType<TestRect>("TestRect", {Field("size", &TestRect::size)});
        RegisterComponentType<Picky>(
            "Picky", {FieldAccess{"value",
                                  [](Component& c, const nlohmann::json& v, ResolveContext&) {
                                      if (!v.is_number_integer() || v.get<int>() < 0)
                                          throw FieldValueError("expected a count of at least 0");
                                      dynamic_cast<Picky&>(c).value = v.get<int>();
                                  },
                                  {},
                                  {}}});
        return true;
    }();
    (void)once;
}

// An engine over a temporary application folder, with the console captured.
class ResourcesTest : public ::testing::Test {
protected:
    ResourcesTest() {
        RegisterTestTypes();
        CallbackLog().clear();
    }

    // Writes a file below the resources folder.
    void Put(const std::string& relative, const std::string& content) const {
        testsupport::WriteFile(folder / "app" / "resources" / relative, content);
    }

    std::vector<std::string> Errors() const { return capture.Sink().Messages(LogKind::Error); }
    std::vector<std::string> Warnings() const { return capture.Sink().Messages(LogKind::Warning); }
    std::size_t Roots() { return engine.ActiveScene().RootCount(); }

    ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    Engine engine{testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock)};
};

// The first 24 bytes of a PNG file are all that is read of it.
inline std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    std::string b = "\x89PNG\r\n\x1a\n";
    b += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<char>((v >> shift) & 0xFF));
    b += std::string("\x08\x06\0\0\0", 5);
    return b;
}

}  // namespace restest
