/*
 * Runs the component and child helpers of EngineExtensionInMain against a live engine and checks
 * what is left on the scene object. Each test starts with its own engine, folder and root object.
 * Lookups and additions show at once, while removals take two steps: the call queues the destroy,
 * then Frame ticks the engine and the test looks again. The captured console lets a test check
 * that no errors were logged.
 */
#include "foundation/utility/EngineExtensionInMain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace {

struct Marker : engine::Component {
    int value = 0;
};
struct Other : engine::Component {};

std::filesystem::path FreshFolder() {
    // The process id keeps parallel test processes apart and the counter keeps calls within one
    // process apart, so process 70 gets names ending in 70-0, then 70-1.
    static std::atomic<int> counter{0};
    auto path =
        std::filesystem::temp_directory_path() / ("gc-utility-test-" + std::to_string(::getpid()) +
                                                  "-" + std::to_string(counter.fetch_add(1)));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    return path;
}

engine::EngineOptions OptionsIn(const std::filesystem::path& folder) {
    engine::EngineOptions options;
    options.applicationFolder = folder / "app";
    options.persistentDataFolder = folder / "data";
    options.realtimeClock = [] { return 0.0; };
    return options;
}

// A running engine: destroys take effect at the end of the next frame.
class EngineExtensionTest : public ::testing::Test {
protected:
    ~EngineExtensionTest() override {
        // The error_code overload reports a failed removal through ec, so it does not throw out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Frame() { engine.Tick(0.0); }

    // Members are built in this order: OptionsIn needs folder, and root is created only once
    // engine exists.
    engine::ScopedConsoleCapture capture;
    std::filesystem::path folder = FreshFolder();
    engine::Engine engine{OptionsIn(folder)};
    engine::SceneObject* root = &engine::SceneObject::Create("root");
};

TEST_F(EngineExtensionTest, GetOrAddComponentFindsOrAdds) {
    Marker& added = EngineExtensionInMain::GetOrAddComponent<Marker>(*root);
    added.value = 4;
    EXPECT_EQ(&EngineExtensionInMain::GetOrAddComponent<Marker>(*root), &added);
    EXPECT_EQ(&EngineExtensionInMain::GetOrAddComponent<Marker>(added), &added);
    // A pointer argument gives a pointer back, so null can pass through; the reference forms
    // return a reference.
    EXPECT_EQ(EngineExtensionInMain::GetOrAddComponent<Marker>(&root->GetTransform()), &added);
    EXPECT_EQ(EngineExtensionInMain::GetOrAddComponent<Marker>(nullptr), nullptr);
    Other& other = EngineExtensionInMain::GetOrAddComponent<Other>(added);
    EXPECT_EQ(root->GetComponent<Other>(), &other);
}

TEST_F(EngineExtensionTest, RemoveComponentAndRemoveSelf) {
    Marker& marker = root->AddComponent<Marker>();
    EXPECT_FALSE(EngineExtensionInMain::RemoveComponent<Other>(marker));
    EXPECT_EQ(root->GetComponent<Marker>(), &marker);  // nothing destroyed

    Other& other = root->AddComponent<Other>();
    EXPECT_TRUE(EngineExtensionInMain::RemoveComponent<Other>(marker));
    EXPECT_TRUE(other.IsDestroyQueued());
    Frame();
    EXPECT_EQ(root->GetComponent<Other>(), nullptr);

    EXPECT_FALSE(EngineExtensionInMain::RemoveSelf(nullptr));
    EXPECT_TRUE(EngineExtensionInMain::RemoveSelf(root->GetComponent<Marker>()));
    Frame();
    EXPECT_EQ(root->GetComponent<Marker>(), nullptr);
}

TEST_F(EngineExtensionTest, DestroyChildrenTakesEveryDirectChild) {
    engine::SceneObject& a = engine::SceneObject::Create("a", root);
    engine::SceneObject::Create("a1", &a);
    engine::SceneObject::Create("b", root);
    engine::SceneObject::Create("c", root);
    // a1 sits below a, so it is not among the three direct children.
    ASSERT_EQ(root->GetTransform().ChildCount(), 3u);

    // The casts pick an overload, as a bare nullptr would fit both pointer types.
    EngineExtensionInMain::DestroyChildren(static_cast<engine::Transform*>(nullptr));
    EngineExtensionInMain::DestroyChildren(static_cast<engine::SceneObject*>(nullptr));
    EngineExtensionInMain::DestroyChildren(root);
    Frame();
    EXPECT_EQ(root->GetTransform().ChildCount(), 0u);
    EXPECT_TRUE(root->IsAlive());
    EXPECT_EQ(capture.Sink().Count(engine::LogKind::Error), 0u);
}

}  // namespace
