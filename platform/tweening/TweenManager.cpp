#include "platform/tweening/TweenManager.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/tweening/detail/TweenCore.h"

namespace tweening {

namespace {

// Drives the engine's manager from the frame loop.
class TweenDriver final : public engine::Component {
public:
    TweenManager& Manager() { return *manager_; }

protected:
    void FixedUpdate() override {
        const double step = engine::Time::fixedDeltaTime();
        manager_->Update(UpdateType::Fixed, step, step);
    }
    void Update() override {
        manager_->Update(UpdateType::Normal, engine::Time::deltaTime(),
                         engine::Time::unscaledDeltaTime());
    }
    void LateUpdate() override {
        manager_->Update(UpdateType::Late, engine::Time::deltaTime(),
                         engine::Time::unscaledDeltaTime());
    }
    // Shutting down: callbacks could reach objects that are already gone.
    void OnDestroy() override { manager_->KillAllSilently(); }

private:
    std::unique_ptr<TweenManager> manager_ = std::make_unique<TweenManager>();
};

engine::Ref<TweenDriver>& Driver() {
    static engine::Ref<TweenDriver> driver;
    return driver;
}

}  // namespace

TweenManager::~TweenManager() {
    KillAllSilently();
}

void TweenManager::KillAllSilently() {
    // Whoever still holds a handle sees a dead tween; nothing is called back.
    for (const auto& tween : Snapshot()) tween->KillSilently();
    Compact();
}

TweenManager* TweenManager::Existing() {
    TweenDriver* driver = Driver().Get();
    return driver ? &driver->Manager() : nullptr;
}

TweenManager* TweenManager::Current() {
    if (TweenManager* existing = Existing()) return existing;
    if (engine::Engine::Current() == nullptr) return nullptr;
    engine::SceneObject& host = engine::SceneObject::Create("[Tweens]");
    host.SetHideFlags(engine::HideFlags::HideInHierarchy | engine::HideFlags::DontSave);
    engine::Engine::KeepAcrossLoads(host);
    TweenDriver& driver = host.AddComponent<TweenDriver>();
    Driver() = engine::Ref<TweenDriver>(driver);
    return &driver.Manager();
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
    if (tween) tweens_.push_back(std::move(tween));
}

void TweenManager::Update(UpdateType type, double scaledDelta, double unscaledDelta) {
    ++iterating_;
    // Tweens added by callbacks sit past `n` and wait for the next pass.
    for (std::size_t i = 0, n = tweens_.size(); i < n; ++i) {
        const std::shared_ptr<detail::TweenCore> tween = tweens_[i];
        if (!tween || tween->Killed() || tween->Nested()) continue;
        if (tween->TargetLost()) {
            tween->Kill(false);
            continue;
        }
        if (tween->updateType != type) continue;
        tween->Update(tween->unscaled ? unscaledDelta : scaledDelta);
    }
    --iterating_;
    Compact();
}

std::vector<std::shared_ptr<detail::TweenCore>> TweenManager::Snapshot() const {
    std::vector<std::shared_ptr<detail::TweenCore>> live;
    live.reserve(tweens_.size());
    for (const auto& tween : tweens_)
        if (tween && !tween->Killed() && !tween->Nested()) live.push_back(tween);
    return live;
}

int TweenManager::KillTarget(engine::Object::InstanceId target, bool complete) {
    if (target == 0) return 0;
    int killed = 0;
    ++iterating_;
    for (const auto& tween : Snapshot()) {
        if (tween->Killed() || !tween->HasTarget(target)) continue;
        tween->Kill(complete);
        ++killed;
    }
    --iterating_;
    Compact();
    return killed;
}

int TweenManager::KillAll(bool complete) {
    int killed = 0;
    ++iterating_;
    for (const auto& tween : Snapshot()) {
        if (tween->Killed()) continue;
        tween->Kill(complete);
        ++killed;
    }
    --iterating_;
    Compact();
    return killed;
}

std::size_t TweenManager::AliveCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens_.begin(), tweens_.end(),
                      [](const auto& t) { return t && !t->Killed() && !t->Nested(); }));
}

void TweenManager::Compact() {
    if (iterating_ > 0) return;
    std::erase_if(tweens_, [](const auto& t) { return !t || t->Killed() || t->Nested(); });
}

}  // namespace tweening
