// Hard cases of the object lifecycle and of engine shutdown: structural changes from inside
// callbacks, and work that is still pending (posted, suspended, completed from other threads) when
// the engine goes away.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/tasks/Awaitables.h"
#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/MainThread.h"
#include "platform/tasks/Task.h"
#include "tests/platform/engine/EngineTestSupport.h"

namespace engine {
namespace {

using testing::EngineTest;
using testing::Recorder;
using testing::TempFolder;
using Lines = std::vector<std::string>;

class Robustness : public EngineTest {};

std::ptrdiff_t CountOf(const testing::Log& log, const std::string& line) {
    return std::count(log.begin(), log.end(), line);
}

// parent "p" with child "c" and grandchild "g", each with a recorder; `act` runs from inside the
// callback `when` of the recorder labelled `who`, once.
TEST_F(Robustness, StructuralChangesFromInsideDestroyCallbacksSettle) {
    // p is both the parent of c and the root above g, so DestroyParent and DestroyRoot end in the
    // same call; they differ in how deep in the tree it is made.
    enum class Act { DestroyParent, DestroyParentDeferred, DestroyRoot, LoadScene };
    // who and when pick the callback that performs act; destroying c or p from the outside is what
    // sets it off.
    struct Case {
        const char* name;
        const char* who;
        const char* when;
        Act act;
        bool destroyChildFirst;  // else the root is destroyed
    };
    const Case cases[] = {
        {"child's OnDestroyed destroys its parent", "c", "OnDestroyed", Act::DestroyParent, true},
        {"child's OnDisabled destroys its parent", "c", "OnDisabled", Act::DestroyParent, true},
        {"grandchild's OnDestroyed destroys the root", "g", "OnDestroyed", Act::DestroyRoot, true},
        {"child's OnDestroyed queues its parent", "c", "OnDestroyed", Act::DestroyParentDeferred,
         true},
        {"child's OnDestroyed destroys the dying parent", "c", "OnDestroyed", Act::DestroyParent,
         false},
        {"child's OnDestroyed loads a scene", "c", "OnDestroyed", Act::LoadScene, true},
        {"root's OnDestroyed loads a scene", "p", "OnDestroyed", Act::LoadScene, false},
        {"root's OnDisabled loads a scene", "p", "OnDisabled", Act::LoadScene, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        SceneObject& p = SceneObject::Create("p");
        SceneObject& ch = SceneObject::Create("c", &p);
        SceneObject& g = SceneObject::Create("g", &ch);
        // The hook and the checks go through Refs, because the objects may be gone by the time
        // they are asked for.
        Ref<SceneObject> refP(p), refC(ch), refG(g);
        bool done = false;
        auto hook = [&](Recorder&, std::string_view what) {
            // done is set before acting, so callbacks that the act itself sets off cannot make it
            // act again.
            if (done || what != c.when) return;
            done = true;
            switch (c.act) {
                case Act::DestroyParent:
                    Object::DestroyAtOnce(refP.Get());
                    break;
                case Act::DestroyParentDeferred:
                    Object::Destroy(refP.Get());
                    break;
                case Act::DestroyRoot:
                    Object::DestroyAtOnce(refP.Get());
                    break;
                case Act::LoadScene:
                    engine.LoadScene("next");
                    break;
            }
        };
        // Only the recorder labelled who gets the hook; the others get an empty one and just log.
        for (auto [obj, label] : {std::pair{&p, "p"}, {&ch, "c"}, {&g, "g"}})
            obj->AddComponent<Recorder>(&log, label,
                                        label == std::string(c.who) ? hook : Recorder::Hook{});
        // A full frame first, so that the teardown meets objects that have already started.
        engine.Tick(1.0 / 60);
        Object::DestroyAtOnce(c.destroyChildFirst ? refC.Get() : refP.Get());
        // Carries out what the callback only queued, such as the deferred Destroy of p.
        engine.Tick(1.0 / 60);
        // Without this check, a case whose callback never ran could pass without having tested
        // anything.
        EXPECT_TRUE(done);
        EXPECT_FALSE(refC);
        EXPECT_FALSE(refG);
        for (const char* label : {"c", "g"}) {
            // Two teardowns can overlap on the same object here, yet each callback must come
            // exactly once.
            EXPECT_EQ(CountOf(log, std::string(label) + ":OnDisabled"), 1) << label;
            EXPECT_EQ(CountOf(log, std::string(label) + ":OnDestroyed"), 1) << label;
        }
        if (!refP) {
            EXPECT_EQ(CountOf(log, "p:OnDisabled"), 1);
            EXPECT_EQ(CountOf(log, "p:OnDestroyed"), 1);
        }
        // Disable always came before destroy, for each of them.
        for (const char* label : {"p", "c", "g"}) {
            auto dis = std::find(log.begin(), log.end(), std::string(label) + ":OnDisabled");
            auto des = std::find(log.begin(), log.end(), std::string(label) + ":OnDestroyed");
            // If OnDisabled is missing, dis is the end of the log and lies after des, so the
            // comparison fails for that case too.
            if (des != log.end()) {
                EXPECT_LT(dis, des) << label;
            }
        }
        EXPECT_TRUE(Errors().empty());
        // The hook refers to locals of this round, so no object that carries it may live on into
        // the next.
        if (SceneObject* left = refP.Get()) Object::DestroyAtOnce(left);
    }
}

TEST_F(Robustness, ObjectsMadeUnderADyingParentNeverStartALifecycleTheyCannotFinish) {
    // A destroy callback that creates a child under the object being destroyed (or adds a component
    // to it): the newcomer dies with it, so it must not be woken or enabled, or it would never get
    // its disable and destroy callbacks.
    struct Case {
        const char* name;
        bool addToDyingObject;  // else to a new child of it
    };
    for (const Case& c : {Case{"new child of the dying object", false},
                          Case{"new component on the dying object", true}}) {
        SCOPED_TRACE(c.name);
        log.clear();
        SceneObject& p = SceneObject::Create("p");
        Ref<SceneObject> refP(p);
        Ref<SceneObject> made;
        p.AddComponent<Recorder>(&log, "p", [&](Recorder& self, std::string_view what) {
            if (what != "OnDestroyed") return;
            SceneObject& target =
                c.addToDyingObject ? self.Owner() : SceneObject::Create("late", &self.Owner());
            // When the component is added to the dying object, this is p itself; either way the
            // Ref must be dead at the end.
            made = Ref<SceneObject>(target);
            target.AddComponent<Recorder>(&log, "late");
        });
        log.clear();
        Object::DestroyAtOnce(p);
        // late leaves no line at all: it gets neither OnCreate and OnEnabled nor their
        // counterparts.
        EXPECT_EQ(log, (Lines{"p:OnDisabled", "p:OnDestroyed"}));
        EXPECT_FALSE(refP);
        EXPECT_FALSE(made);
    }
}

// The load tears down a, whose OnDisabled moves keep out of the scene being unloaded. The load has
// to respect that: keep gets no OnDisabled and lives on in the persistent scene.
TEST_F(Robustness, ObjectsKeptAcrossLoadsByALoadsOwnCallbacksSurviveIt) {
    SceneObject& a = SceneObject::Create("a");
    SceneObject& keep = SceneObject::Create("keep");
    Ref<SceneObject> refKeep(keep);
    a.AddComponent<Recorder>(&log, "a", [&](Recorder&, std::string_view what) {
        if (what == "OnDisabled" && refKeep) Engine::KeepAcrossLoads(*refKeep);
    });
    keep.AddComponent<Recorder>(&log, "keep");
    log.clear();
    engine.LoadScene("next");
    EXPECT_TRUE(refKeep);
    EXPECT_EQ(CountOf(log, "keep:OnDisabled"), 0);
    EXPECT_EQ(refKeep->GetScene(), &engine.PersistentScene());
}

TEST_F(Robustness, SceneLoadFromInsideUpdateEndsTheFrameSafely) {
    for (const char* name : {"first", "loader", "last"}) {
        SceneObject& o = SceneObject::Create(name);
        // name is copied into the hook, because the hook still runs after this loop variable is
        // gone.
        o.AddComponent<Recorder>(&log, name, [this, name](Recorder&, std::string_view what) {
            // string_view makes this compare characters; two plain pointers would be compared by
            // address.
            if (what == "Update" && std::string_view(name) == "loader") engine.LoadScene("next");
        });
    }
    // The load happens during loader's Update, while last is still waiting for its turn in the
    // same frame.
    engine.Tick(1.0 / 60);
    EXPECT_EQ(engine.ActiveScene().Name(), "next");
    EXPECT_EQ(engine.ActiveScene().RootCount(), 0u);
    // Nothing of the old scene ran after the load: "last" had its Start but no Update.
    EXPECT_EQ(CountOf(log, "last:Update"), 0);
    for (const char* name : {"first", "loader", "last"})
        EXPECT_EQ(CountOf(log, std::string(name) + ":OnDestroyed"), 1) << name;
    // A further frame shows that nothing still tries to call the unloaded objects.
    engine.Tick(1.0 / 60);
    EXPECT_TRUE(Errors().empty());
}

// Counts live coroutine frames.
struct Alive {
    static inline std::atomic<int> count{0};
    Alive() { ++count; }
    ~Alive() { --count; }
};

// alive is a local of the coroutine, so it goes when the body ends or when the suspended frame is
// destroyed. A leaked frame therefore keeps the count up.
tasks::Task<void> WaitFrames(int n) {
    Alive alive;
    for (int i = 0; i < n; ++i) co_await tasks::NextFrame();
}
tasks::Task<void> WaitSeconds(double s, tasks::TimeKind kind) {
    Alive alive;
    co_await tasks::Delay(s, kind);
}
// offMain is shared, so the flag can be read after the frame is gone. inner is taken by value, so
// the awaited task belongs to this coroutine and not to its caller.
tasks::Task<int> WaitSource(tasks::Task<int> inner, std::shared_ptr<std::atomic<bool>> offMain) {
    Alive alive;
    const int v = co_await std::move(inner);
    // Asked right after the wait, so it tells which thread resumed the coroutine.
    if (!tasks::IsMainThread()) offMain->store(true);
    co_return v;
}

// Owns a task as a member, so the task is released together with its component.
class TaskHolder : public Component {
public:
    explicit TaskHolder(tasks::Task<void> t) : task(std::move(t)) {}
    tasks::Task<void> task;
};

// Covers several kinds of owner: a local vector, none after Detach, a component, and a Task that
// outlives the engine. The waits are far longer than the single Tick, so they are all still
// suspended when the engine ends.
TEST(EngineShutdownWithPendingWork, FreesSuspendedTasksAndDropsPostedWork) {
    ScopedConsoleCapture capture;
    TempFolder folder;
    auto offMain = std::make_shared<std::atomic<bool>>(false);
    auto postedRan = std::make_shared<bool>(false);
    std::weak_ptr<bool> postedClosure;
    // Declared outside the block, so the source and its waiter are still there after the engine
    // has gone.
    tasks::CompletionSource<int> source;
    std::optional<tasks::Task<int>> sourceWaiter;
    {
        Engine engine(testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock));
        std::vector<tasks::Task<void>> owned;
        owned.push_back(WaitFrames(100));
        owned.push_back(WaitSeconds(100.0, tasks::TimeKind::Scaled));
        owned.push_back(WaitSeconds(100.0, tasks::TimeKind::Unscaled));
        WaitFrames(100).Detach();
        WaitSeconds(100.0, tasks::TimeKind::Scaled).Detach();
        sourceWaiter.emplace(WaitSource(source.GetTask(), offMain));
        SceneObject::Create("holder").AddComponent<TaskHolder>(
            WaitSeconds(100.0, tasks::TimeKind::Scaled));
        engine.Tick(1.0 / 60);
        // The closure holds token, so the weak pointer can expire only once the closure itself is
        // destroyed; merely not running it would not be enough.
        auto token = std::make_shared<bool>(true);
        postedClosure = token;
        // Posted after the last Tick, so no frame is left that would run it.
        Engine::Post([postedRan, token] { *postedRan = true; });
        // 3 in owned + 2 detached + 1 waiting on the source + 1 in the component = 7.
        EXPECT_EQ(Alive::count.load(), 7);
        // `owned` goes before the engine; the detached, component-held and source-bound tasks
        // outlive this scope's owners.
        owned.clear();
    }
    EXPECT_FALSE(*postedRan);
    EXPECT_TRUE(postedClosure.expired());
    EXPECT_EQ(Alive::count.load(), 1);  // only the one whose Task is still held
    // The engine is gone: a worker completing the source must not run the continuation itself.
    std::thread worker([source]() mutable { source.SetResult(1); });
    worker.join();
    EXPECT_FALSE(offMain->load());
    // The result has been set, yet the waiter stays suspended, because no engine is left to resume
    // it on the main thread.
    EXPECT_FALSE(sourceWaiter->IsDone());
    // Dropping the Task destroys its suspended frame, which takes the count from 1 to 0.
    sourceWaiter.reset();
    EXPECT_EQ(Alive::count.load(), 0);
    EXPECT_TRUE(capture.Sink().Messages(LogKind::Error).empty());
}

// Workers complete the sources while the main thread ticks and then destroys the engine. The
// timing can differ from round to round, hence the repetition. A continuation may run on the main
// thread or not at all, but not on a worker.
TEST(EngineShutdownWithPendingWork, WorkersCompletingDuringTeardownNeverRunOffTheMainThread) {
    ScopedConsoleCapture capture;
    TempFolder folder;
    for (int round = 0; round < 30; ++round) {
        auto offMain = std::make_shared<std::atomic<bool>>(false);
        std::vector<tasks::CompletionSource<int>> sources(6);
        std::vector<std::thread> workers;
        // The workers hold go by reference, so they must be joined before the round ends.
        std::atomic<bool> go{false};
        {
            Engine engine(testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock));
            // Declared after the engine, so these tasks are destroyed before it, possibly while a
            // worker is completing their source.
            std::vector<tasks::Task<int>> waiting;
            for (auto& s : sources) waiting.push_back(WaitSource(s.GetTask(), offMain));
            for (auto& s : sources)
                workers.emplace_back([s, &go]() mutable {
                    while (!go.load()) std::this_thread::yield();
                    s.SetResult(1);
                    Engine::Post([] {});  // also races the engine's end
                });
            // Released only when all six coroutines and threads exist, so the completions compete
            // with the Tick and the teardown.
            go.store(true);
            engine.Tick(1.0 / 60);
        }
        for (auto& w : workers) w.join();
        EXPECT_FALSE(offMain->load());
        // Lets go of the sources before counting, so a frame that is still alive after this has
        // leaked.
        sources.clear();
        EXPECT_EQ(Alive::count.load(), 0);
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A sink that looks at the running engine whenever it receives an entry, as an in-game console
// sink does.
class EngineAwareSink final : public ConsoleSink {
public:
    // Asks for the current engine from inside the logging call. If Post logged while holding a
    // lock that Current needs, this call could not return.
    void Write(const LogEntry& entry) override {
        sawEngine = Engine::Current() != nullptr;
        lines.push_back(entry.message);
    }
    // Starts as true, so that false proves Write has run and found no engine.
    bool sawEngine = true;
    std::vector<std::string> lines;
};

TEST(EnginePostWithoutEngine, WarnsWithoutHoldingTheEngineLock) {
    ScopedConsoleCapture capture;
    auto sink = std::make_shared<EngineAwareSink>();
    Console::AddSink(sink);
    auto owned = std::make_shared<int>(1);
    std::weak_ptr<int> watch = owned;
    // The closure becomes the only owner of the int, so watch tells whether Post has destroyed the
    // work it dropped.
    Engine::Post([owned = std::move(owned)] {});
    Console::RemoveSink(sink);
    EXPECT_EQ(
        sink->lines,
        (std::vector<std::string>{"Engine::Post: no engine is running; the work is dropped."}));
    EXPECT_FALSE(sink->sawEngine);
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace engine
