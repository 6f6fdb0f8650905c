/*
 * Connects the effect components to the JSON fields of templates. The codecs convert the
 * structured list entries, and RegisterEffectTypes pairs each field name with a member or with a
 * getter and setter. Registration happens during program start through a constant at the end, and
 * later calls return the stored result.
 */
#include "platform/effects/EffectTypes.h"

#include "platform/effects/ClipAnimation.h"
#include "platform/effects/ParticleEmitter.h"
#include "platform/effects/StateAnimator.h"
#include "platform/effects/TimelinePlayer.h"
#include "platform/resources/Fields.h"

namespace engine {

namespace {

// Both checks come first because nlohmann's const operator[] must not be used with a missing key.
// The result refers into v and is valid only as long as v is.
const nlohmann::json& Member(const nlohmann::json& v, const char* key) {
    if (!v.is_object()) throw FieldValueError("expected an object, got " + v.dump());
    if (!v.contains(key))
        throw FieldValueError(std::string("missing \"") + key + "\" in " + v.dump());
    return v[key];
}

}  // namespace

// This specialisation and the next must be declared before the field lists below use them, or the
// general template would be instantiated instead.
template <>
struct FieldCodec<AnimationClipInfo> {
    static AnimationClipInfo Read(const nlohmann::json& v, ResolveContext& ctx) {
        AnimationClipInfo clip;
        clip.name = FieldCodec<std::string>::Read(Member(v, "name"), ctx);
        clip.length = FieldCodec<float>::Read(Member(v, "length"), ctx);
        // The key is optional, and without it the clip keeps WrapMode::Once. Calling contains is
        // enough here, as Member has already shown that v is an object.
        if (v.contains("wrapMode")) {
            const int mode = FieldCodec<int>::Read(v["wrapMode"], ctx);
            // The range is checked before the cast, so no value outside the enum gets in: 3 is
            // ClampForever and passes, while 4 and -1 are refused.
            if (mode < 0 || mode > static_cast<int>(WrapMode::ClampForever))
                throw FieldValueError("the wrap mode " + std::to_string(mode) + " is not known");
            clip.wrapMode = static_cast<WrapMode>(mode);
        }
        return clip;
    }
    static nlohmann::json Write(const AnimationClipInfo& clip, WriteContext&) {
        return {{"name", clip.name},
                {"length", clip.length},
                {"wrapMode", static_cast<int>(clip.wrapMode)}};
    }
};

template <>
struct FieldCodec<StatePlaybackInfo> {
    static StatePlaybackInfo Read(const nlohmann::json& v, ResolveContext& ctx) {
        return {FieldCodec<std::string>::Read(Member(v, "name"), ctx),
                FieldCodec<float>::Read(Member(v, "length"), ctx)};
    }
    static nlohmann::json Write(const StatePlaybackInfo& s, WriteContext&) {
        return {{"name", s.name}, {"length", s.length}};
    }
};

bool RegisterEffectTypes() {
    // The static local runs the registration once, even when several threads call at the same
    // time.
    static const bool registered = [] {
        bool ok = RegisterComponentType<ParticleEmitter>(
            "ParticleEmitter", {
                                   Field("duration", &ParticleEmitter::duration),
                                   Field("looping", &ParticleEmitter::looping),
                                   Field("startDelay", &ParticleEmitter::startDelay),
                                   Field("startLifetime", &ParticleEmitter::startLifetime),
                                   Field("simulationSpeed", &ParticleEmitter::simulationSpeed),
                                   Field("emissionEnabled", &ParticleEmitter::emissionEnabled),
                                   Field("rateOverTime", &ParticleEmitter::rateOverTime),
                                   Field("playOnAwake", &ParticleEmitter::playOnAwake),
                               });
        // Clips go through the accessors because the component stores states. Loading therefore
        // resets playback, and writing leaves out each state's speed and time.
        ok &= RegisterComponentType<ClipAnimation>(
            "ClipAnimation", {
                                 Field("clips", &ClipAnimation::Clips, &ClipAnimation::SetClips),
                                 Field("playAutomatically", &ClipAnimation::playAutomatically),
                             });
        // Using &= rather than && lets the remaining types register even when an earlier one
        // failed.
        ok &= RegisterComponentType<StateAnimator>(
            "StateAnimator",
            {Field("speed", &StateAnimator::speed), Field("states", &StateAnimator::states)});
        ok &= RegisterComponentType<TimelinePlayer>(
            "TimelinePlayer", {
                                  Field("duration", &TimelinePlayer::duration),
                                  Field("tracks", &TimelinePlayer::tracks),
                                  Field("playOnAwake", &TimelinePlayer::playOnAwake),
                              });
        return ok;
    }();
    return registered;
}

namespace {
// Exists for its initialiser, which performs the registration at start.
const bool kRegisteredAtStart = RegisterEffectTypes();
}

}  // namespace engine
