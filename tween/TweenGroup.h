#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "tween/BaseTween.h"

// A scene component that plays its ordered list of tween descriptions together, or only those with
// a given identifier, by itself when it is created or on its first frame, with one start and one
// completion callback for the group as a whole.
//
// Identifiers: an empty `id` selects every description; any other selects those whose `m_Id`
// equals it exactly (letter case included). An entry that holds no description is passed over by
// every operation and by both callback assignments.
//
// Registered as "TweenGroup" for view templates; its stored fields are the public ones below, the
// descriptions stored as a list in the form of TweenDescriptionTypes.h. Main thread only.
class TweenGroup : public engine::Component {
public:
    using Callback = std::function<void()>;

    // Where the scene editor lists this component.
    static constexpr const char* kComponentMenu = "Tween/TweenGroup";

    TweenGroup();
    ~TweenGroup() override;

    // A label of the group; nothing reads it.
    std::string m_GroupId;
    // An automatic play resets every description first.
    bool m_ResetBeforeAutoPlay = true;
    bool m_PlayOnAwake = false;
    bool m_PlayOnStart = true;
    std::vector<std::shared_ptr<BaseTween>> m_Tweens;

    // The group's start callback. Setting it places it on the description that starts first (the
    // first with the smallest delay); when the group held one already, it is first taken off every
    // description. Descriptions hand it to the library when they next make their tween.
    const Callback& onStart() const { return _onStart; }
    void onStart(Callback value);
    // The same for completion, on the description that ends last (the first with the largest
    // duration plus delay; loops are not counted).
    const Callback& onComplete() const { return _onComplete; }
    void onComplete(Callback value);

    void Play(std::string_view id = {});
    void PlayForwards(std::string_view id = {});
    void PlayBackwards(std::string_view id = {});
    void Pause(std::string_view id = {});
    void Kill(std::string_view id = {});
    void ResetTween(std::string_view id = {});

    // A new list of the selected descriptions, in list order.
    std::vector<std::shared_ptr<BaseTween>> GetTweensById(std::string_view id) const;

    // Registers the component type and its stored fields (once; also done when the library loads).
    static bool RegisterType();

protected:
    void OnCreate() override;
    void Start() override;
    void OnDestroyed() override;

private:
    void AutoPlay();
    template <class Operation>
    void ForEach(std::string_view id, Operation operation);
    // The shared steps of both callback assignments.
    void Assign(Callback& group, Callback BaseTween::*entryCallback, Callback value,
                const std::function<float(const BaseTween&)>& order);

    Callback _onStart;
    Callback _onComplete;
};
