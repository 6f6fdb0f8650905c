#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/EngineState.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/tasks/Scheduler.h"

namespace engine {

class Component;
class SceneObject;
class SettingsFile;
namespace detail {
struct Lifecycle;
}

struct EngineOptions {
    std::filesystem::path applicationFolder;  // default: the working folder
    std::filesystem::path
        persistentDataFolder;  // default: Application::DefaultPersistentDataFolder()
    std::filesystem::path packagedFilesFolder;  // default: <applicationFolder>/packaged
    std::filesystem::path resourcesFolder;      // default: <applicationFolder>/resources
    std::string version = "1.0.0";
    AppPlatform platform = AppPlatform::Linux;
    SystemLanguage language = SystemLanguage::English;
    std::string firstSceneName = "Main";
    // Seconds on a monotonic clock; the default reads the steady clock. Tests may pass their own.
    std::function<double()> realtimeClock;
};

// Runs frames: the scheduler's work, the console's pending entries, the component lifecycle and the
// end-of-frame destroys. One engine runs at a time (tests make one per test); it becomes Current()
// when made and marks its thread as the main thread. Destroying it destroys every scene object
// (their disable and destroy callbacks run) and its state, saves the stored settings, and last
// resets the process-wide singletons (SingletonResets.h).
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();

    // One frame with the given unscaled delta (negative counts as zero):
    //   clocks; scheduler RunFrame(scaled, unscaled); console DeliverPending; Start for components
    //   enabled since the last frame; fixed steps (FixedUpdate) covering the scaled delta; Update;
    //   LateUpdate; the GUI pass (OnGui) and what closes it (GuiPass); the destroys queued by
    //   Object::Destroy.
    void Tick(double unscaledDelta);

    // Runs frames on the wall clock at Application::TargetFrameRate until Application::Quit().
    // Returns the process exit code (0).
    int Run();

    // Any thread: runs `work` on the main thread at the start of the next frame. Dropped with a
    // warning line when no engine runs.
    static void Post(std::function<void()> work);

    tasks::Scheduler& Scheduler() { return scheduler_; }
    TimeState& Clock() { return time_; }
    const TimeState& Clock() const { return time_; }
    ApplicationState& App() { return app_; }
    double RealtimeSinceStartup() const;
    SettingsFile& Settings();
    // What platform services keep for this engine (EngineState.h); destroyed after every scene
    // object, while the engine is still current.
    EngineState& State() { return state_; }
    // The current engine's T, made on first use; null when no engine runs.
    template <class T>
    static T* CurrentState() {
        Engine* engine = Current();
        return engine ? &engine->state_.Get<T>() : nullptr;
    }
    // The current engine's T; while no engine runs, the T of the no-engine state, which serves the
    // calls made outside any engine (tools, code run before the first engine or after the last).
    // The no-engine state is emptied whenever an engine is made, so an engine never sees what was
    // set before it and what was set between two engines does not reach the second. Main thread.
    template <class T>
    static T& StateOrFallback() {
        Engine* engine = Current();
        return engine ? engine->state_.Get<T>() : NoEngineState().Get<T>();
    }

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    // Replaces the active scene by a new empty one named `name`. The old scene's objects are
    // destroyed at once (callbacks run; objects they create land in the new scene); objects kept
    // across loads stay.
    Scene& LoadScene(std::string name);
    // Moves the object's root, with its whole hierarchy, to the persistent scene.
    static void KeepAcrossLoads(SceneObject& object);

private:
    static EngineState& NoEngineState();

    friend class Object;
    friend class Component;
    friend class SceneObject;
    friend struct detail::Lifecycle;

    struct CallbackScope {
        explicit CallbackScope(Engine& e) : engine(e) { ++engine.depth_; }
        ~CallbackScope() { --engine.depth_; }
        Engine& engine;
    };

    void Register(Component& c);
    void Unregister(Component& c);
    void Compact();
    void QueueDestroy(Object& object);
    void Bury(std::unique_ptr<SceneObject> object);
    void Bury(std::unique_ptr<Component> component);
    void FlushGraveyardIfIdle();
    template <class Pass>
    void RunPass(Pass pass);
    void DestroyAll();

    EngineOptions options_;
    tasks::Scheduler scheduler_;
    TimeState time_;
    ApplicationState app_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<SettingsFile> settings_;
    EngineState state_;
    double startRealtime_ = 0.0;

    std::vector<Component*> components_;  // update order; null slots are destroyed components
    std::size_t holes_ = 0;
    int iterating_ = 0;
    int depth_ = 0;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::unique_ptr<SceneObject>> buriedObjects_;
    std::vector<std::unique_ptr<Component>> buriedComponents_;
};

}  // namespace engine
