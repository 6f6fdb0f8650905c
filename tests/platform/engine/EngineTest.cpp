/*
 * Exercises a running engine from the outside: tests set up state, drive frames with Tick, Run or
 * the frame pump, then read back clocks, logs and object handles. Most use the EngineTest fixture,
 * which supplies a fresh engine, a captured console and a temporary folder. Tests about an
 * engine's start or end build their own engine in an inner block, because only one may exist at a
 * time and its destructor is part of what they check. Work and console entries from other threads
 * wait for the next frame, so those tests check both before and after a Tick. The last groups
 * cover application settings, the type registry, which needs explicit clean-up, and text assets
 * without an engine.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/Application.h"
#include "platform/engine/FindObjects.h"
#include "platform/engine/FramePump.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/tasks/Awaitables.h"
#include "platform/tasks/MainThread.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::Log;
using testing::Recorder;
using testing::TempFolder;

class EngineLoop : public EngineTest {};

TEST_F(EngineLoop, ClocksFollowTheManualDeltaAndTimeScale) {
    struct Step {
        double scale, delta;
        double time, unscaled, dt, udt;
    };
    // Rows build on each other, because the clocks run on through the loop. In the second row a
    // delta of 0.2 at scale 0.5 adds 0.1 to game time, giving 0.2, while real time gains the full
    // 0.2 and reaches 0.3. In the third row scale 0 holds game time at 0.2 and real time still
    // moves on to 0.8.
    const Step steps[] = {
        {1.0, 0.1, 0.1, 0.1, 0.1, 0.1},
        {0.5, 0.2, 0.2, 0.3, 0.1, 0.2},
        {0.0, 0.5, 0.2, 0.8, 0.0, 0.5},
        {-3.0, 0.1, 0.2, 0.9, 0.0, 0.1},  // negative scale counts as zero
        {2.0, -1.0, 0.2, 0.9, 0.0, 0.0},  // negative delta counts as zero
    };
    std::int64_t frame = 0;
    for (const auto& s : steps) {
        Time::SetTimeScale(s.scale);
        engine.Tick(s.delta);
        ++frame;
        EXPECT_NEAR(Time::GameTime(), s.time, 1e-9) << "frame " << frame;
        EXPECT_NEAR(Time::RealTime(), s.unscaled, 1e-9) << "frame " << frame;
        EXPECT_NEAR(Time::FrameDelta(), s.dt, 1e-9) << "frame " << frame;
        EXPECT_NEAR(Time::RealFrameDelta(), s.udt, 1e-9) << "frame " << frame;
        EXPECT_EQ(Time::FrameNumber(), frame);
    }
    // A scale that is in range reads back exactly as it was set, even after a frame whose delta
    // was negative.
    EXPECT_EQ(Time::TimeScale(), 2.0);
}

TEST_F(EngineLoop, DeltaTimeInsideFixedUpdateIsTheFixedStep) {
    struct Probe : Component {
        std::vector<double> seen;
        void FixedUpdate() override { seen.push_back(Time::FrameDelta()); }
    };
    Time::SetFixedStep(0.05);
    Time::SetFixedStep(-1.0);  // ignored
    Probe& p = SceneObject::Create("p").AddComponent<Probe>();
    engine.Tick(0.0);
    engine.Tick(0.1);
    // Two fixed steps of 0.05 cover the 0.1 seconds ticked. Had the negative step replaced the
    // 0.05, these values would differ.
    EXPECT_EQ(p.seen, (std::vector<double>{0.05, 0.05}));
    EXPECT_NEAR(Time::FixedStepTime(), 0.1, 1e-9);
    // Once the frame is over the delta reads as the whole frame's 0.1 again, so the fixed step is
    // visible only during the fixed callbacks.
    EXPECT_NEAR(Time::FrameDelta(), 0.1, 1e-9);
}

TEST(EngineClock, RealtimeReadsTheSuppliedClock) {
    ScopedConsoleCapture capture;
    TempFolder folder;
    double now = 100.0;
    EngineOptions options = testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock);
    // The lambda captures `now` by reference, so assigning to the variable moves the engine's
    // clock. The engine takes 100.0 as its start, and 102.5 - 100.0 gives the 2.5 expected below.
    options.realtimeClock = [&] { return now; };
    Engine e(options);
    now = 102.5;
    EXPECT_DOUBLE_EQ(Time::SecondsSinceStart(), 2.5);
}

TEST(EngineClock, OnlyOneEngineRunsAtATime) {
    ScopedConsoleCapture capture;
    TempFolder folder;
    {
        Engine first(testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock));
        EXPECT_EQ(Engine::Current(), &first);
        EXPECT_THROW(Engine second(testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock)),
                     Exception);
        // The failed construction must not disturb the running engine, so the current pointer
        // still has to name the first one.
        EXPECT_EQ(Engine::Current(), &first);
    }
    EXPECT_EQ(Engine::Current(), nullptr);
    // With the engine gone there is no scene to put an object in, and creation throws instead of
    // returning something unusable.
    EXPECT_THROW(SceneObject::Create("orphan"), Exception);
}

TEST_F(EngineLoop, PostFromOtherThreadsRunsOnTheMainThreadInOrder) {
    std::vector<int> ran;
    std::vector<bool> onMain;
    std::thread worker([&] {
        // Each posted function takes its own copy of `i`, because it runs long after the loop has
        // moved on. The vectors are captured by reference and must outlive the Tick that runs the
        // work.
        for (int i = 0; i < 3; ++i)
            Engine::Post([&, i] {
                ran.push_back(i);
                onMain.push_back(tasks::IsMainThread());
            });
    });
    // Joining first means that all three posts have been made before the check, so an empty `ran`
    // shows that posting only queues. It also keeps the vectors free of concurrent access.
    worker.join();
    EXPECT_TRUE(ran.empty());
    engine.Tick(1.0 / 60);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
}

TEST_F(EngineLoop, FailingPostedWorkIsOneExceptionEntryAndTheRestStillRuns) {
    bool after = false;
    Engine::Post([] { throw ArgumentError("posted work failed"); });
    Engine::Post([&] { after = true; });
    engine.Tick(1.0 / 60);
    EXPECT_TRUE(after);
    // The exception is caught for each posted function separately: it becomes a console entry made
    // of the type name and the message, and the frame carries on with the next function.
    const auto failures = capture.Sink().Messages(LogKind::Exception);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], "engine::ArgumentError: posted work failed");
}

TEST_F(EngineLoop, ConsoleEntriesFromOtherThreadsReachListenersDuringTheFrame) {
    std::vector<std::string> heard;
    const auto id = Console::Subscribe([&](const LogEntry& e) { heard.push_back(e.message); });
    std::thread([] { Console::Log("from worker"); }).join();
    EXPECT_TRUE(heard.empty());
    engine.Tick(1.0 / 60);
    // The listener refers to the local `heard`, so it is removed before that vector goes out of
    // scope.
    Console::Unsubscribe(id);
    EXPECT_EQ(heard, (std::vector<std::string>{"from worker"}));
}

TEST_F(EngineLoop, SceneLoadKeepsOnlyPersistentObjects) {
    SceneObject& kept = SceneObject::Create("kept");
    SceneObject& keptChild = SceneObject::Create("keptChild", &kept);
    keptChild.AddComponent<Recorder>(&log, "kept");
    SceneObject& gone = SceneObject::Create("gone");
    // Creates an object from inside the unloading itself, to pin down which scene is active at
    // that moment.
    gone.AddComponent<Recorder>(&log, "gone", [](Recorder&, std::string_view what) {
        if (what == "OnDestroyed") SceneObject::Create("madeWhileUnloading");
    });
    Ref<SceneObject> refKept(kept), refGone(gone);
    Engine::KeepAcrossLoads(keptChild);  // takes its root along
    EXPECT_EQ(kept.GetScene(), &engine.PersistentScene());
    EXPECT_EQ(keptChild.Parent(), &kept);
    // Drops the creation and enabling entries, so the log compared below holds only what the scene
    // load caused.
    log.clear();

    Scene& next = engine.LoadScene("Next");
    EXPECT_EQ(next.Name(), "Next");
    EXPECT_EQ(&engine.ActiveScene(), &next);
    // Only the object left in the old scene gets callbacks. The kept child is neither disabled nor
    // destroyed by the load, so it adds no entry.
    EXPECT_EQ(log, (Log{"gone:OnDisabled", "gone:OnDestroyed"}));
    EXPECT_FALSE(refGone);
    EXPECT_TRUE(refKept);
    // The new scene is already the active one while the old objects are being destroyed. The
    // object made in the callback therefore lands in "Next" and survives, instead of going down
    // with the old scene.
    ASSERT_EQ(next.RootCount(), 1u);
    EXPECT_EQ(next.RootObjects()[0]->Name(), "madeWhileUnloading");
    EXPECT_EQ(SceneObject::Create("fresh").GetScene(), &next);
    EXPECT_NE(FindFirstComponent<Recorder>(), nullptr);  // the persistent scene is searched too
}

TEST(EngineShutdown, DestroysEverythingWithCallbacks) {
    ScopedConsoleCapture capture;
    TempFolder folder;
    // The log and the handle are declared outside the engine's block because the recorders write
    // to the log during the engine's destructor and the handle is read after it.
    Log log;
    Ref<SceneObject> ref;
    {
        Engine e(testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock));
        SceneObject& obj = SceneObject::Create("obj");
        obj.AddComponent<Recorder>(&log, "a");
        ref = obj;
        SceneObject& kept = SceneObject::Create("kept");
        kept.AddComponent<Recorder>(&log, "k");
        Engine::KeepAcrossLoads(kept);
    }
    EXPECT_FALSE(ref);
    // The order is part of the check: objects of the active scene go first, persistent ones after
    // them, and each is disabled before it is destroyed.
    EXPECT_EQ(log, (Log{"a:OnCreate", "a:OnEnabled", "k:OnCreate", "k:OnEnabled", "a:OnDisabled",
                        "a:OnDestroyed", "k:OnDisabled", "k:OnDestroyed"}));
}

TEST_F(EngineLoop, RunHonoursQuitAndFramePumpStopsOnItsCondition) {
    struct Quitter : Component {
        int updates = 0;
        void Update() override {
            // Counts before comparing, so the request is made during the third update and Run ends
            // with exactly three.
            if (++updates == 3) Application::Quit();
        }
    };
    Quitter& q = SceneObject::Create("q").AddComponent<Quitter>();
    Application::SetTargetFrameRate(0);
    EXPECT_EQ(engine.Run(), 0);
    EXPECT_EQ(q.updates, 3);
    EXPECT_TRUE(Application::IsQuitRequested());

    // The quit request is still set here, yet the pump goes on ticking. Updates go from 3 to 5 in
    // two frames, well under the limit of 10. The second pump never meets its condition and uses
    // up its 4 frames, which makes 6 in total.
    const auto frames = Time::FrameNumber();
    EXPECT_TRUE(PumpFramesUntil(
        engine, [&] { return q.updates >= 5; }, 10));
    EXPECT_EQ(q.updates, 5);
    EXPECT_EQ(Time::FrameNumber(), frames + 2);
    EXPECT_FALSE(PumpFramesUntil(
        engine, [] { return false; }, 4));
    EXPECT_EQ(Time::FrameNumber(), frames + 6);
}

// Finishes after `n` awaited frames and returns `n`, so a test can choose a task shorter or longer
// than the pump's limit.
tasks::Task<int> WaitFrames(int n) {
    for (int i = 0; i < n; ++i) co_await tasks::NextFrame();
    co_return n;
}

TEST_F(EngineLoop, FramePumpRunsUntilATaskIsDone) {
    auto quick = WaitFrames(3);
    EXPECT_TRUE(PumpFramesUntilDone(engine, quick, 10));
    EXPECT_EQ(quick.Result(), 3);
    auto slow = WaitFrames(50);
    // A limit of 5 frames is too short for 50 awaits. The pump gives up and returns false, leaving
    // the task unfinished rather than cancelling it or waiting on.
    EXPECT_FALSE(PumpFramesUntilDone(engine, slow, 5));
    EXPECT_FALSE(slow.IsDone());
}

TEST_F(EngineLoop, ApplicationFactsComeFromOptionsAndAreSettable) {
    EXPECT_EQ(Application::PersistentDataPath(), folder.Path() / "data");
    EXPECT_EQ(Application::ApplicationPath(), folder.Path() / "app");
    EXPECT_EQ(Application::PackagedFilesPath(), folder.Path() / "app" / "packaged");
    EXPECT_EQ(Application::ResourcesPath(), folder.Path() / "app" / "resources");
    EXPECT_FALSE(Application::IsEditor());
    EXPECT_EQ(Application::Platform(), AppPlatform::Linux);
    Application::SetPlatform(AppPlatform::Android);
    EXPECT_TRUE(Application::IsMobilePlatform());
    EXPECT_EQ(AppPlatformName(Application::Platform()), "Android");
    Application::SetLanguage(SystemLanguage::ChineseSimplified);
    EXPECT_EQ(Application::Language(), SystemLanguage::ChineseSimplified);

    std::vector<std::string> hooked;
    Application::SetOpenUrlHook([&](const std::string& url) { hooked.push_back(url); });
    Application::OpenURL("https://127.0.0.1/download");
    EXPECT_EQ(Application::OpenedUrls(), (std::vector<std::string>{"https://127.0.0.1/download"}));
    // Opening a URL both calls the hook and adds to the recorded list, so a test can use either.
    EXPECT_EQ(hooked, Application::OpenedUrls());
    Application::SetSleepTimeout(Application::kNeverSleep);
    EXPECT_EQ(Application::SleepTimeout(), -1);
}

TEST(ApplicationDefaults, PersistentFolderFollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-home", 1);
    EXPECT_EQ(Application::DefaultPersistentDataFolder(), "/tmp/xdg-home/gameclient");
    // A variable that is set but empty counts as not set, so the folder falls back to the one
    // under HOME.
    setenv("XDG_DATA_HOME", "", 1);
    if (const char* home = std::getenv("HOME"); home && *home) {
        EXPECT_EQ(Application::DefaultPersistentDataFolder(),
                  std::filesystem::path(home) / ".local/share/gameclient");
    }
    // Tests the pointer, not the text: a variable that was never set must be removed again, since
    // setting it to an empty string would leave it defined for later tests.
    if (saved)
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// ---- type registry ----

class Spinner : public Component {
public:
    float speed = 1.0f;
    std::string label;
};

// The registry is a single shared instance that outlives each test's engine, so the name is
// removed in TearDown. Otherwise the next SetUp would find it taken and fail its assertion.
class TypeRegistryTest : public EngineTest {
protected:
    void SetUp() override { ASSERT_TRUE(TypeRegistry::Instance().Register<Spinner>("Spinner")); }
    void TearDown() override { TypeRegistry::Instance().Unregister("Spinner"); }
};

TEST_F(TypeRegistryTest, AddByNameAndUnregister) {
    SceneObject& obj = SceneObject::Create("obj");
    Component* made = obj.AddComponent("Spinner");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(obj.GetComponent<Spinner>(), made);
    EXPECT_EQ(made->TypeName(), "Spinner");
    EXPECT_EQ(obj.GetTransform().TypeName(), "Transform");

    EXPECT_TRUE(Errors().empty());

    EXPECT_FALSE(TypeRegistry::Instance().Register<Spinner>("Spinner"));  // duplicate
    // Unregistering affects only later lookups. The component made earlier stays on its object,
    // and the one visible change is the type name it reports. TearDown then unregisters a name
    // that is already gone, which is why its result is not checked.
    EXPECT_TRUE(TypeRegistry::Instance().Unregister("Spinner"));
    EXPECT_FALSE(TypeRegistry::Instance().Contains("Spinner"));
    EXPECT_EQ(obj.AddComponent("Spinner"), nullptr);
    EXPECT_EQ(Errors().back(),
              "Cannot add a component of type \"Spinner\" to \"obj\": the type is not registered.");
    // An unregistered type reads its C++ name.
    EXPECT_EQ(made->TypeName(), "engine::(anonymous namespace)::Spinner");
}

TEST_F(TypeRegistryTest, ScopedRegistrationEndsWithItsOwnerAndTransformsAreRefused) {
    {
        // The registration lives as long as `reg`: the closing brace removes the name without an
        // explicit call.
        ScopedTypeRegistration reg("Temp", typeid(Spinner),
                                   [] { return std::make_unique<Spinner>(); });
        EXPECT_TRUE(reg.Registered());
        EXPECT_TRUE(TypeRegistry::Instance().Contains("Temp"));
    }
    EXPECT_FALSE(TypeRegistry::Instance().Contains("Temp"));
    SceneObject& obj = SceneObject::Create("obj");
    EXPECT_EQ(obj.AddComponent("Transform"), nullptr);
    // The one component is the object's own transform, so the refused call added nothing.
    EXPECT_EQ(obj.Components().size(), 1u);
}

TEST(TextAssetTest, TextAndBytesAreTheSameContent) {
    // Holds multi-byte characters on purpose, so that Size is shown to count bytes and the round
    // trip through Bytes to change none of them.
    const std::string text = "名字=值\nkey=value";
    TextAsset a("config", text);
    TextAsset b("config", a.Bytes());
    EXPECT_EQ(b.Text(), text);
    EXPECT_EQ(a.Size(), text.size());
    EXPECT_EQ(a.Name(), "config");
    EXPECT_NE(a.GetInstanceId(), b.GetInstanceId());
    Ref<TextAsset> ref(a);
    Object::Destroy(a);  // no engine: at once
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace engine
