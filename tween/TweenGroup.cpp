/*
 * Runs each group operation over a filtered snapshot of the descriptions, and places the group's
 * start and completion callbacks on one entry each. The public play, pause, kill and reset calls
 * all go through ForEach, which gets its entries from GetTweensById. The life-cycle hooks use
 * those same calls: creation and start may play the list, destruction takes the callbacks off and
 * kills it. The remaining functions bind the stored fields to the component and register its type
 * at load.
 */
#include "tween/TweenGroup.h"

#include <mutex>
#include <utility>

#include "platform/resources/Fields.h"
#include "platform/ui/UiTypes.h"
#include "tween/TweenDescriptionTypes.h"

TweenGroup::TweenGroup() = default;
TweenGroup::~TweenGroup() = default;

std::vector<std::shared_ptr<BaseTween>> TweenGroup::GetTweensById(std::string_view id) const {
    std::vector<std::shared_ptr<BaseTween>> selected;
    for (const std::shared_ptr<BaseTween>& tween : m_Tweens)
        if (tween && (id.empty() || tween->m_Id == id)) selected.push_back(tween);
    return selected;
}

// The snapshot shares ownership, so an entry that a callback drops from m_Tweens stays valid and
// is still visited, while one added meanwhile is not.
template <class Operation>
void TweenGroup::ForEach(std::string_view id, Operation operation) {
    // A snapshot: a description's callback may change the list while it is walked.
    for (const std::shared_ptr<BaseTween>& tween : GetTweensById(id)) operation(*tween);
}

void TweenGroup::Play(std::string_view id) {
    ForEach(id, [](BaseTween& t) { t.Play(); });
}
void TweenGroup::PlayForwards(std::string_view id) {
    ForEach(id, [](BaseTween& t) { t.PlayForwards(); });
}
void TweenGroup::PlayBackwards(std::string_view id) {
    ForEach(id, [](BaseTween& t) { t.PlayBackwards(); });
}
void TweenGroup::Pause(std::string_view id) {
    ForEach(id, [](BaseTween& t) { t.Pause(); });
}
void TweenGroup::Kill(std::string_view id) {
    ForEach(id, [](BaseTween& t) { t.Kill(); });
}
void TweenGroup::ResetTween(std::string_view id) {
    ForEach(id, [](BaseTween& t) { t.ResetTween(); });
}

// The lowest value of `order` decides which entry carries the callback. The choice is made once,
// at assignment: later changes to m_Tweens, delays or durations do not move it.
void TweenGroup::Assign(Callback& group, Callback BaseTween::*entryCallback, Callback value,
                        const std::function<float(const BaseTween&)>& order) {
    const std::vector<std::shared_ptr<BaseTween>> entries = GetTweensById({});
    // With no entry to carry it, the value is dropped and the getter then returns an empty
    // callback.
    if (entries.empty()) {
        group = nullptr;
        return;
    }
    const bool hadCallback = static_cast<bool>(group);
    BaseTween* pick = entries.front().get();
    for (const std::shared_ptr<BaseTween>& entry : entries) {
        // The carrying entry is not recorded, so every entry is cleared. If the group held
        // nothing, entries keep callbacks of their own, except the picked one, whose callback is
        // replaced below.
        if (hadCallback) (*entry).*entryCallback = nullptr;
        // Strictly less, so the earlier entry wins a tie: delays 0.5, 0.2, 0.2 pick the second.
        if (order(*entry) < order(*pick)) pick = entry.get();
    }
    // Copied before the move on the next line, which may leave `value` empty.
    group = value;
    pick->*entryCallback = std::move(value);
}

void TweenGroup::onStart(Callback value) {
    Assign(_onStart, &BaseTween::onStart, std::move(value),
           [](const BaseTween& t) { return t.m_Delay; });
}

// Duration 1 with delay 0.5 orders as -1.5, duration 2 without delay as -2, so the second is
// picked.
void TweenGroup::onComplete(Callback value) {
    // Negated, so that the first of the largest sums wins as the first of the smallest delays does.
    Assign(_onComplete, &BaseTween::onComPlete, std::move(value),
           [](const BaseTween& t) { return -(t.m_Duration + t.m_Delay); });
}

// The reset has to come first: descriptions that reset through tween::detail::Reset kill their
// current tween, which would undo a Play made before it.
void TweenGroup::AutoPlay() {
    if (m_ResetBeforeAutoPlay) ResetTween();
    Play();
}

// With both play flags set, the group plays here and again in Start.
void TweenGroup::OnCreate() {
    if (m_PlayOnAwake) AutoPlay();
}

void TweenGroup::Start() {
    if (m_PlayOnStart) AutoPlay();
}

// Descriptions are shared and may outlive the group, so its callbacks are taken off them as well
// as their tweens killed.
void TweenGroup::OnDestroyed() {
    onStart(nullptr);
    onComplete(nullptr);
    Kill();
}

namespace {

// An empty identifier is stored as null, and null reads back as empty. The last function reads and
// discards the value, so a bad one throws without a component being touched.
engine::FieldAccess GroupIdField() {
    auto read = [](const nlohmann::json& v, engine::ResolveContext& ctx) {
        return v.is_null() ? std::string() : engine::FieldCodec<std::string>::Read(v, ctx);
    };
    return engine::FieldAccess{
        "m_GroupId",
        [read](engine::Component& c, const nlohmann::json& v, engine::ResolveContext& ctx) {
            engine::detail::FieldTarget<TweenGroup>(c).m_GroupId = read(v, ctx);
        },
        [](const engine::Component& c, engine::WriteContext&) -> nlohmann::json {
            const std::string& id = engine::detail::FieldTarget<TweenGroup>(c).m_GroupId;
            return id.empty() ? nlohmann::json(nullptr) : nlohmann::json(id);
        },
        [read](const nlohmann::json& v, engine::ResolveContext& ctx) { (void)read(v, ctx); }};
}

// The descriptions, each entry keeping its kind.
engine::FieldAccess TweensField() {
    // The whole list is built before it is assigned, so an entry that throws leaves the
    // component's m_Tweens as it was. Null entries stay in the list as null pointers, which keeps
    // positions the same when it is written back.
    auto read = [](const nlohmann::json& v, engine::ResolveContext& ctx) {
        if (!v.is_array()) throw engine::FieldValueError("expected a list, got " + v.dump());
        std::vector<std::shared_ptr<BaseTween>> tweens;
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                tweens.push_back(TweenDescriptionTypes::Read(v[i], ctx));
            } catch (const engine::FieldValueError& e) {
                // Adds the zero-based position to the message, so a bad third entry reports "item
                // 2: ...".
                throw engine::FieldValueError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        return tweens;
    };
    return engine::FieldAccess{
        "m_Tweens",
        [read](engine::Component& c, const nlohmann::json& v, engine::ResolveContext& ctx) {
            engine::detail::FieldTarget<TweenGroup>(c).m_Tweens = read(v, ctx);
        },
        [](const engine::Component& c, engine::WriteContext& ctx) {
            nlohmann::json list = nlohmann::json::array();
            for (const auto& tween : engine::detail::FieldTarget<TweenGroup>(c).m_Tweens)
                list.push_back(TweenDescriptionTypes::Write(tween.get(), ctx));
            return list;
        },
        [read](const nlohmann::json& v, engine::ResolveContext& ctx) { (void)read(v, ctx); }};
}

}  // namespace

bool TweenGroup::RegisterType() {
    // Local statics are ready even when another file's static initialiser calls this first; later
    // calls return the stored result.
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        // Descriptions name the engine's UI components as their targets.
        engine::RegisterUiTypes();
        ok = engine::RegisterComponentType<TweenGroup>(
            "TweenGroup",
            {GroupIdField(),
             engine::Field("m_ResetBeforeAutoPlay", &TweenGroup::m_ResetBeforeAutoPlay),
             engine::Field("m_PlayOnAwake", &TweenGroup::m_PlayOnAwake),
             engine::Field("m_PlayOnStart", &TweenGroup::m_PlayOnStart), TweensField()});
    });
    return ok;
}

namespace {
// As the engine's own component types: registered when the library loads.
const bool registeredOnLoad = TweenGroup::RegisterType();
}  // namespace
