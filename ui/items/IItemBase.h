#pragma once

#include <any>
#include <concepts>
#include <type_traits>
#include <utility>

#include "platform/engine/SceneObject.h"
#include "platform/ui/EventData.h"

// What every list item, grid cell, child widget and sub-page offers: it wraps one view object.
//
// Refresh with one datum of any type: the template boxes the datum into a std::any and calls the
// virtual Refresh(const std::any&), which items override and unbox with std::any_cast. An item
// class that overrides it adds `using AItemBase::Refresh;` so that the template and Refresh()
// stay visible through it.
class IItemBase {
public:
    virtual ~IItemBase() = default;

    virtual void setObj(engine::SceneObject* obj) = 0;
    virtual void Refresh() = 0;
    virtual void Refresh(const std::any& data) = 0;
    template <class T>
    requires(!std::same_as<std::remove_cvref_t<T>, std::any>) void Refresh(T data) {
        Refresh(std::any(std::move(data)));
    }
    virtual void OnClick(engine::SceneObject* obj, engine::PointerEvent* eventData) = 0;
    virtual void Destory() = 0;

protected:
    IItemBase() = default;
};
