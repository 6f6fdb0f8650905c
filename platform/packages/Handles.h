#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/packages/Operation.h"
#include "platform/tasks/Task.h"

namespace packages {

namespace detail {
struct LoadRecord;
}

// A load from a package: reference-counted over the loaded asset, released by Release() or by its
// destruction (the last release lets UnloadUnusedAssets drop the asset, and a bundle goes when its
// last asset does). Awaiting it (`co_await handle` on the shared pointer, or
// `co_await handle->Wait()`) resumes on the main thread once the load has ended and never raises:
// read Status() and LastError(). A handle whose package was destroyed reads as failed and empty.
// Main thread only.
class HandleBase {
public:
    explicit HandleBase(std::shared_ptr<detail::LoadRecord> record);
    virtual ~HandleBase();
    HandleBase(const HandleBase&) = delete;
    HandleBase& operator=(const HandleBase&) = delete;

    OperationStatus Status() const;
    bool IsDone() const;
    // Not released and its package still there.
    bool IsValid() const;
    float Progress() const;  // 0 until loaded, then 1
    const std::string& LastError() const;

    tasks::Task<void> Wait() const;
    auto operator co_await() const { return Wait().operator co_await(); }

    // Idempotent.
    void Release();

protected:
    const detail::LoadRecord* Record() const;

private:
    std::shared_ptr<detail::LoadRecord> record_;
    bool released_ = false;
};

// One asset.
class AssetHandle final : public HandleBase {
public:
    using HandleBase::HandleBase;

    // Empty until loaded, after a failure, and once released.
    engine::Ref<engine::Object> AssetObject() const;
    template <class T>
    engine::Ref<T> GetAssetObject() const {
        return AssetObject().As<T>();
    }

    // A new root object of the active scene (or a child of `parent`) copied from the loaded view
    // template, through engine::Instantiate; null with an error line when the load failed or the
    // asset is not a view template.
    engine::SceneObject* InstantiateSync(engine::SceneObject* parent = nullptr) const;
};

// The objects one asset's entry decodes to (one for every asset type of this platform).
class SubAssetsHandle final : public HandleBase {
public:
    using HandleBase::HandleBase;
    std::vector<engine::Ref<engine::Object>> SubAssetObjects() const;
    template <class T>
    std::vector<engine::Ref<T>> GetSubAssetObjects() const {
        std::vector<engine::Ref<T>> out;
        for (const auto& object : SubAssetObjects())
            if (auto typed = object.As<T>()) out.push_back(typed);
        return out;
    }
};

// Every asset of the bundle that holds the asset asked for, in the manifest's location order.
class AllAssetsHandle final : public HandleBase {
public:
    using HandleBase::HandleBase;
    std::vector<engine::Ref<engine::Object>> AllAssetObjects() const;
    template <class T>
    std::vector<engine::Ref<T>> GetAllAssetObjects() const {
        std::vector<engine::Ref<T>> out;
        for (const auto& object : AllAssetObjects())
            if (auto typed = object.As<T>()) out.push_back(typed);
        return out;
    }
};

// The bundle file that holds the asset asked for, as stored (verified against the manifest) and as
// content (descrambled).
class RawFileHandle final : public HandleBase {
public:
    using HandleBase::HandleBase;
    // The content bytes; empty until loaded or after a failure.
    std::vector<std::uint8_t> GetRawFileData() const;
    std::string GetRawFileText() const;
    // Where the stored file lies (packaged files or cache); empty until loaded.
    std::filesystem::path GetRawFilePath() const;
};

// `co_await handle` on the shared pointer a handle is handed out as.
template <std::derived_from<HandleBase> T>
auto operator co_await(const std::shared_ptr<T>& handle) {
    return handle->Wait().operator co_await();
}

}  // namespace packages
