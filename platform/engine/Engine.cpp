#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/engine/Component.h"
#include "platform/engine/Console.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/GuiPass.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/SingletonResets.h"
#include "platform/engine/StoredSettings.h"
#include "platform/engine/detail/Lifecycle.h"
#include "platform/tasks/FailureReporter.h"
#include "platform/tasks/MainThread.h"

namespace engine {

using detail::Lifecycle;

namespace {
// Engine::Post may run on any thread while the engine is being made or torn down.
std::mutex currentMutex;
Engine* current = nullptr;

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    if (!options_.realtimeClock) options_.realtimeClock = SteadySeconds;
    startRealtime_ = options_.realtimeClock();
    app_.platform = options_.platform;
    app_.version = options_.version;
    app_.language = options_.language;
    app_.applicationFolder = options_.applicationFolder.empty() ? std::filesystem::current_path()
                                                                : options_.applicationFolder;
    app_.persistentDataFolder = options_.persistentDataFolder.empty()
                                    ? Application::DefaultPersistentDataFolder()
                                    : options_.persistentDataFolder;
    app_.packagedFilesFolder = options_.packagedFilesFolder.empty()
                                   ? app_.applicationFolder / "packaged"
                                   : options_.packagedFilesFolder;
    app_.resourcesFolder = options_.resourcesFolder.empty() ? app_.applicationFolder / "resources"
                                                            : options_.resourcesFolder;
    // Before this engine becomes current, so that what the no-engine state holds goes while
    // nothing can mistake it for this engine's.
    NoEngineState().Clear();
    active_ = std::make_unique<Scene>(options_.firstSceneName, false);
    persistent_ = std::make_unique<Scene>("KeptAcrossLoads", true);
    {
        std::lock_guard lock(currentMutex);
        // Scene objects reach their engine through Current(); a second one would receive the
        // first one's objects.
        if (current != nullptr) throw Exception("Another engine is already running.");
        current = this;
    }
    tasks::SetMainThread();
    // Failures that no caller can catch any more (posted work, a detached task's end callback)
    // belong in the console like every other unhandled failure.
    tasks::SetUnhandledFailureReporter([](std::exception_ptr failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            Console::Exception(error);
        } catch (...) {
            Console::Exception(DescribeCurrentException());
        }
    });
}

Engine::~Engine() {
    DestroyAll();
    state_.Clear();
    if (settings_) settings_->Save();
    {
        std::lock_guard lock(currentMutex);
        if (current == this) current = nullptr;
    }
    // Destroy callbacks have run; release the memory while Current() is gone, so that stray
    // destructor code cannot reach a half-dismantled engine.
    buriedObjects_.clear();
    buriedComponents_.clear();
    SingletonResets::RunAll();
}

EngineState& Engine::NoEngineState() {
    static EngineState state;
    return state;
}

Engine* Engine::Current() {
    std::lock_guard lock(currentMutex);
    return current;
}

void Engine::Post(std::function<void()> work) {
    {
        std::lock_guard lock(currentMutex);
        if (current != nullptr) {
            current->scheduler_.Post(std::move(work));
            return;
        }
    }
    // Outside the lock: console sinks may ask for the current engine, and the dropped work may own
    // anything.
    work = nullptr;
    Console::Warning("Engine::Post: no engine is running; the work is dropped.");
}

double Engine::RealtimeSinceStartup() const {
    return options_.realtimeClock() - startRealtime_;
}

SettingsFile& Engine::Settings() {
    if (!settings_)
        settings_ =
            std::make_unique<SettingsFile>(app_.persistentDataFolder / kStoredSettingsFileName);
    return *settings_;
}

void Engine::Register(Component& c) {
    if (c.slot_ != Component::kNoSlot) return;
    c.slot_ = components_.size();
    components_.push_back(&c);
}

void Engine::Unregister(Component& c) {
    if (c.slot_ == Component::kNoSlot) return;
    components_[c.slot_] = nullptr;
    c.slot_ = Component::kNoSlot;
    ++holes_;
}

void Engine::Compact() {
    if (iterating_ > 0 || holes_ == 0) return;
    std::size_t out = 0;
    for (Component* c : components_) {
        if (c == nullptr) continue;
        c->slot_ = out;
        components_[out++] = c;
    }
    components_.resize(out);
    holes_ = 0;
}

void Engine::QueueDestroy(Object& object) {
    object.destroyQueued_ = true;
    destroyQueue_.emplace_back(&object);
}

void Engine::Bury(std::unique_ptr<SceneObject> object) {
    buriedObjects_.push_back(std::move(object));
}

void Engine::Bury(std::unique_ptr<Component> component) {
    buriedComponents_.push_back(std::move(component));
}

void Engine::FlushGraveyardIfIdle() {
    if (depth_ > 0 || iterating_ > 0) return;
    // Destructors of user components may bury more; drain until quiet.
    while (!buriedObjects_.empty() || !buriedComponents_.empty()) {
        auto objects = std::move(buriedObjects_);
        auto comps = std::move(buriedComponents_);
        buriedObjects_.clear();
        buriedComponents_.clear();
    }
}

template <class Pass>
void Engine::RunPass(Pass pass) {
    ++iterating_;
    // Components registered during the pass sit past `n` and wait for the next frame.
    for (std::size_t i = 0, n = components_.size(); i < n; ++i) {
        Component* c = components_[i];
        if (c != nullptr) pass(*c);
    }
    --iterating_;
}

void Engine::Tick(double unscaledDelta) {
    if (!(unscaledDelta > 0.0)) unscaledDelta = 0.0;
    CallbackScope scope(*this);

    TimeState& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledDelta;
    t.deltaTime = unscaledDelta * t.timeScale;
    t.unscaledTime += unscaledDelta;
    t.time += t.deltaTime;

    scheduler_.RunFrame(t.time, t.unscaledTime);
    Console::DeliverPending();

    Compact();
    RunPass([](Component& c) {
        if (c.enableCalled_ && !c.started_) {
            c.started_ = true;
            Lifecycle::CallStart(c);
        }
    });

    auto ready = [](const Component& c) { return c.enableCalled_ && c.started_; };

    t.fixedAccumulator += std::min(t.deltaTime, t.maximumDeltaTime);
    // A sliver of tolerance keeps 0.1 / 0.02 from coming out as four steps through round-off.
    const double slack = t.fixedDeltaTime * 1e-9;
    while (t.fixedAccumulator + slack >= t.fixedDeltaTime) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        if (t.fixedAccumulator < 0.0) t.fixedAccumulator = 0.0;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        RunPass([&](Component& c) {
            if (ready(c)) Lifecycle::CallFixedUpdate(c);
        });
        t.inFixedStep = false;
    }

    RunPass([&](Component& c) {
        if (ready(c)) Lifecycle::CallUpdate(c);
    });
    RunPass([&](Component& c) {
        if (ready(c)) Lifecycle::CallLateUpdate(c);
    });
    RunPass([&](Component& c) {
        if (ready(c)) Lifecycle::CallOnGui(c);
    });
    if (GuiPass* gui = state_.Find<GuiPass>(); gui && gui->afterPass) {
        try {
            gui->afterPass();
        } catch (...) {
            Console::Exception(DescribeCurrentException());
        }
    }

    // End-of-frame destroys; destroys queued by these callbacks are carried out in the same frame.
    while (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (const Ref<Object>& r : queue)
            if (Object* o = r.Get()) {
                o->destroyQueued_ = false;
                o->DestroyNow();
            }
    }

    --depth_;
    FlushGraveyardIfIdle();
    ++depth_;  // balanced by the scope
    Compact();
}

int Engine::Run() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!app_.quitRequested) {
        const auto frameStart = clock::now();
        const double delta = std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        Tick(delta);
        if (app_.quitRequested) break;
        if (app_.targetFrameRate > 0) {
            const auto next =
                frameStart + std::chrono::duration_cast<clock::duration>(
                                 std::chrono::duration<double>(1.0 / app_.targetFrameRate));
            // Wake early to pick up posted work; it then runs at the start of the frame.
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

Scene& Engine::LoadScene(std::string name) {
    CallbackScope scope(*this);
    std::unique_ptr<Scene> old = std::move(active_);
    active_ = std::make_unique<Scene>(std::move(name), false);
    // The new scene is active first, so objects made by destroy callbacks land in it.
    std::vector<Ref<SceneObject>> roots;
    for (const auto& r : old->roots_) roots.emplace_back(r.get());
    for (const auto& r : roots) {
        SceneObject* o = r.Get();
        // A callback of this load may have kept a later root across loads (or moved it under a
        // kept object): it is no longer the old scene's to destroy.
        if (o != nullptr && o->GetScene() == old.get()) o->DestroyNow();
    }
    // Roots added to the old scene by callbacks (it was no longer active, so only re-parenting to
    // nothing could do so) go too.
    while (!old->roots_.empty()) {
        SceneObject* o = old->roots_.back().get();
        if (o->IsAlive() && !o->destroying_)
            o->DestroyNow();
        else
            Bury(o->Detach());
    }
    return *active_;
}

void Engine::KeepAcrossLoads(SceneObject& object) {
    Engine* engine = Current();
    if (!engine || !object.IsAlive()) return;
    SceneObject& root = object.Root();
    if (root.scene_ == engine->persistent_.get() || root.destroying_) return;
    auto owned = root.Detach();
    root.PlaceUnder(std::move(owned), nullptr, engine->persistent_.get());
}

void Engine::DestroyAll() {
    CallbackScope scope(*this);
    for (int round = 0; round < 8; ++round) {
        std::vector<Ref<SceneObject>> roots;
        for (Scene* s : {active_.get(), persistent_.get()})
            for (const auto& r : s->roots_) roots.emplace_back(r.get());
        if (roots.empty()) break;
        for (const auto& r : roots)
            if (SceneObject* o = r.Get()) o->DestroyNow();
    }
    destroyQueue_.clear();
}

}  // namespace engine
