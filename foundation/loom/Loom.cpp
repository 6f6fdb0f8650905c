#include "foundation/loom/Loom.h"

#include <chrono>
#include <exception>
#include <iterator>
#include <utility>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Exceptions.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/tasks/MainThread.h"
#include "platform/threading/WorkerPool.h"

namespace {

// The current instance's immediate list, for threads that must not touch the component itself.
std::atomic<std::shared_ptr<GuardedList<Loom::Action>>>& PublishedActions() {
    static std::atomic<std::shared_ptr<GuardedList<Loom::Action>>> list;
    return list;
}

constexpr const char* kNoInstance =
    "Loom: there is no Loom to queue the action on (the game is not running, or Loom.Current was "
    "never used on the main thread); the action is dropped.";

}  // namespace

Loom::Loom() : _actions(std::make_shared<GuardedList<Action>>()) {}

Loom* Loom::Current() {
    Initialize();
    return _current.load();
}

void Loom::Initialize() {
    if (initialized.load()) return;
    if (engine::Engine::Current() == nullptr || !tasks::IsMainThread()) return;
    engine::SceneObject& object = engine::SceneObject::Create("Loom");
    // OnCreate registers the new component as the instance and keeps its object across loads.
    object.AddComponent<Loom>();
}

void Loom::OnCreate() {
    _current.store(this);
    initialized.store(true);
    PublishedActions().store(_actions);
    engine::Engine::KeepAcrossLoads(Owner());
}

void Loom::OnDestroyed() {
    // Forgotten only by the instance it names: a replaced one going away leaves its successor.
    Loom* self = this;
    if (_current.compare_exchange_strong(self, nullptr)) {
        PublishedActions().store(nullptr);
        initialized.store(false);
    }
}

void Loom::QueueOnMainThread(TAction taction, std::any tparam) {
    QueueOnMainThread(std::move(taction), std::move(tparam), 0.0f);
}

void Loom::QueueOnMainThread(TAction taction, std::any tparam, float time) {
    if (time > 0.0f && !tasks::IsMainThread()) {
        // The game clock belongs to the main thread: the delay starts when a frame takes this.
        QueueAction([taction = std::move(taction), tparam = std::move(tparam), time] {
            QueueOnMainThread(taction, tparam, time);
        });
        return;
    }
    Action action = [taction = std::move(taction), tparam = std::move(tparam)] { taction(tparam); };
    // A delay that is not above 0 (NaN included, which compares false both ways) runs at once.
    if (!(time > 0.0f)) {
        QueueAction(std::move(action));
        return;
    }
    Loom* loom = Current();
    if (loom == nullptr) {
        engine::Console::Warning(kNoInstance);
        return;
    }
    const float due = static_cast<float>(engine::Time::GameTime()) + time;
    std::lock_guard lock(loom->_delayed.lock);
    loom->_delayed.items.push_back(DelayedQueueItem{due, std::move(action)});
}

void Loom::QueueAction(Action action) {
    if (tasks::IsMainThread()) (void)Current();  // the first use on the main thread makes it
    const std::shared_ptr<GuardedList<Action>> list = PublishedActions().load();
    if (!list) {
        engine::Console::Warning(kNoInstance);
        return;
    }
    std::lock_guard lock(list->lock);
    list->items.push_back(std::move(action));
}

std::thread* Loom::RunAsync(Action a) {
    int running = numThreads.load();
    for (;;) {
        if (running < maxThreads.load()) {
            if (numThreads.compare_exchange_weak(running, running + 1)) break;
            continue;  // `running` now holds the fresh count
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        running = numThreads.load();
    }
    try {
        threading::WorkerPool::Shared().Post([a = std::move(a)] {
            Run(a);
            numThreads.fetch_sub(1);
        });
    } catch (...) {
        numThreads.fetch_sub(1);  // the action will never run: its slot is not taken
        throw;
    }
    return nullptr;
}

void Loom::Run(const Action& action) noexcept {
    try {
        action();  // an empty action throws std::bad_function_call, logged like any failure
    } catch (const std::exception& error) {
        engine::Console::Exception(error);
    } catch (...) {
        engine::Console::Exception(engine::DescribeCurrentException());
    }
}

void Loom::Update() {
    {
        std::lock_guard lock(_actions->lock);
        if (!_actions->items.empty()) {
            curActions.insert(curActions.end(), std::make_move_iterator(_actions->items.begin()),
                              std::make_move_iterator(_actions->items.end()));
            _actions->items.clear();
        }
    }
    for (const Action& action : curActions) Run(action);
    curActions.clear();

    const float now = static_cast<float>(engine::Time::GameTime());
    {
        std::lock_guard lock(_delayed.lock);
        std::vector<DelayedQueueItem>& items = _delayed.items;
        // From the back, so that items due together run latest-queued first.
        for (std::size_t i = items.size(); i-- > 0;) {
            if (items[i].time <= now) {
                curDelayeds.push_back(std::move(items[i]));
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    for (const DelayedQueueItem& item : curDelayeds) Run(item.action);
    curDelayeds.clear();
}
