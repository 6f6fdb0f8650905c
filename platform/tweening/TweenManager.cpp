#include "platform/tweening/TweenManager.h"

#include <algorithm>
#include <initializer_list>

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
        const double step = engine::Time::FixedStep();
        manager_->Update(UpdateType::Fixed, step, step);
    }
    void Update() override {
        manager_->Update(UpdateType::Normal, engine::Time::FrameDelta(),
                         engine::Time::RealFrameDelta());
    }
    void LateUpdate() override {
        manager_->Update(UpdateType::Late, engine::Time::FrameDelta(),
                         engine::Time::RealFrameDelta());
    }
    // Shutting down: callbacks could reach objects that are already gone.
    void OnDestroyed() override { manager_->KillAllSilently(); }

private:
    std::unique_ptr<TweenManager> manager_ = std::make_unique<TweenManager>();
};

// Tweens live apart from each other and from their list, and with many of them a pass spends most
// of its time waiting for memory. Asking a few tweens ahead for the lines a step reads (the front
// of the object, and where its kind's own fields begin) lets those waits overlap.
constexpr std::size_t kPrefetchAhead = 16;

void PrefetchLine(const char* line) {
#if defined(__x86_64__)
    // The compiler's builtin may be dropped as dead code here; the instruction is kept as written.
    asm volatile("prefetcht0 %0" : : "m"(*line));
#else
    __builtin_prefetch(line);
#endif
}

// The base part and the first fields of the kind (a value tween's setter and values).
constexpr std::size_t kStepBytes = sizeof(detail::TweenCore) + 48;

void Prefetch(const detail::TweenCore* tween) {
    const auto* bytes = reinterpret_cast<const char*>(tween);
    for (std::size_t offset = 0; offset < kStepBytes; offset += 64) PrefetchLine(bytes + offset);
    PrefetchLine(bytes + kStepBytes - 1);
}

struct DriverSlot {
    engine::Ref<TweenDriver> driver;
};

engine::Ref<TweenDriver>& Driver() {
    return engine::Engine::StateOrFallback<DriverSlot>().driver;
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
    host.SetObjectFlags(engine::ObjectFlags::HiddenInTree | engine::ObjectFlags::Transient);
    engine::Engine::KeepAcrossLoads(host);
    TweenDriver& driver = host.AddComponent<TweenDriver>();
    Driver() = engine::Ref<TweenDriver>(driver);
    return &driver.Manager();
}

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
    if (!tween || tween->Killed() || tween->Nested() || tween->Extra().manager != nullptr) return;
    detail::TweenCore& core = *tween;
    detail::TweenCore::Extras& more = core.Extra();
    more.manager = this;
    more.serial = ++made_;
    const std::size_t index = Index(core.GetUpdateType());
    more.listed = static_cast<unsigned char>(1u << index);
    byType_[index].push_back(&core);
    tweens_.push_back(std::move(tween));
}

void TweenManager::Left(detail::TweenCore&) {
    ++left_;
}

void TweenManager::Retyped(detail::TweenCore& tween) {
    // The old list keeps a stale entry until the next tidy-up; a pass skips it by its type.
    ++left_;
    const std::size_t index = Index(tween.GetUpdateType());
    const auto bit = static_cast<unsigned char>(1u << index);
    if ((tween.Extra().listed & bit) != 0) return;  // still listed there from before
    tween.Extra().listed |= bit;
    std::vector<detail::TweenCore*>& list = byType_[index];
    if (!list.empty() && list.back()->Extra().serial > tween.Extra().serial)
        unordered_[index] = true;
    list.push_back(&tween);
}

void TweenManager::Update(UpdateType type, double scaledDelta, double unscaledDelta) {
    const std::size_t index = Index(type);
    std::vector<detail::TweenCore*>& list = byType_[index];
    if (unordered_[index] && iterating_ == 0) {
        // Passes go in creation order, as if every tween sat in one list.
        std::stable_sort(list.begin(), list.end(), [](const auto* a, const auto* b) {
            return a->Extra().serial < b->Extra().serial;
        });
        unordered_[index] = false;
    }
    ++iterating_;
    if (type == UpdateType::Normal) KillLostTargetsOutside();
    // Tweens added by callbacks sit past `n` and wait for the next pass. The list may grow
    // meanwhile, so it is indexed afresh each time.
    for (std::size_t i = 0, n = list.size(); i < n; ++i) {
        if (i + kPrefetchAhead < n) Prefetch(list[i + kPrefetchAhead]);
        detail::TweenCore* const tween = list[i];
        if (tween->Killed() || tween->Nested() || tween->GetUpdateType() != type) continue;
        if (tween->KillIfTargetLost()) continue;
        tween->Update(tween->unscaled ? unscaledDelta : scaledDelta);
    }
    --iterating_;
    Compact();
}

void TweenManager::KillLostTargetsOutside() {
    // Fixed tweens may go frames without a pass of their own and Manual ones get none unless asked,
    // so the regular pass looks after their dead targets; Late passes follow every regular one.
    for (const UpdateType type : {UpdateType::Fixed, UpdateType::Manual}) {
        const std::size_t other = Index(type);
        const std::vector<detail::TweenCore*>& list = byType_[other];
        for (std::size_t i = 0, n = list.size(); i < n; ++i) {
            detail::TweenCore* const tween = list[i];
            if (tween->Killed() || tween->Nested() || Index(tween->GetUpdateType()) != other) {
                continue;
            }
            tween->KillIfTargetLost();
        }
    }
}

std::vector<std::shared_ptr<detail::TweenCore>> TweenManager::Snapshot() const {
    std::vector<std::shared_ptr<detail::TweenCore>> live;
    live.reserve(tweens_.size());
    for (const auto& tween : tweens_)
        if (!tween->Killed() && !tween->Nested()) live.push_back(tween);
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
                      [](const auto& t) { return !t->Killed() && !t->Nested(); }));
}

void TweenManager::Compact() {
    if (iterating_ > 0 || left_ == 0) return;
    left_ = 0;
    for (std::size_t index = 0; index < kTypes; ++index) {
        const auto bit = static_cast<unsigned char>(1u << index);
        std::erase_if(byType_[index], [index, bit](detail::TweenCore* t) {
            if (!t->Killed() && !t->Nested() && Index(t->GetUpdateType()) == index) return false;
            t->Extra().listed = static_cast<unsigned char>(t->Extra().listed & ~bit);
            return true;
        });
    }
    std::erase_if(tweens_, [](const auto& t) { return t->Killed() || t->Nested(); });
}

}  // namespace tweening
