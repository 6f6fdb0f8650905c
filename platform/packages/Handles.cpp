/*
 * Gives callers counted views of shared load records. Each handle adds one to its record's refs
 * when made and takes it off once, at the first Release or at destruction; the shared pointer
 * separately keeps the record's memory alive. Methods that hand out loaded content go through
 * Record(), which gives null after a release or once the package is marked destroyed, so they come
 * back empty. Status, IsDone, Progress, LastError and Wait read the record directly and still
 * answer after a release.
 */
#include "platform/packages/Handles.h"

#include "platform/engine/Console.h"
#include "platform/packages/detail/LoadRecord.h"
#include "platform/packages/detail/PackageCore.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"

namespace packages {

namespace {
const std::string kReleased = "the handle was released or its package destroyed";
}

HandleBase::HandleBase(std::shared_ptr<detail::LoadRecord> record) : record_(std::move(record)) {
    ++record_->refs;
}

HandleBase::~HandleBase() {
    Release();
}

void HandleBase::Release() {
    // The destructor calls this too, so without the guard a handle released by hand would count
    // down twice: with two handles, refs would go 2, 1, 0 while one is still held.
    if (released_) return;
    released_ = true;
    --record_->refs;
}

const detail::LoadRecord* HandleBase::Record() const {
    if (released_) return nullptr;
    // The record holds its package weakly, so a handle does not keep the core alive.
    auto core = record_->package.lock();
    if (core && core->destroyed) return nullptr;
    return record_.get();
}

OperationStatus HandleBase::Status() const {
    return record_->status;
}

bool HandleBase::IsDone() const {
    return record_->IsDone();
}

bool HandleBase::IsValid() const {
    auto core = record_->package.lock();
    return !released_ && core && !core->destroyed;
}

float HandleBase::Progress() const {
    return record_->IsDone() ? 1.0f : 0.0f;
}

const std::string& HandleBase::LastError() const {
    return record_->error;
}

tasks::Task<void> HandleBase::Wait() const {
    return record_->done.GetTask();
}

engine::Ref<engine::Object> AssetHandle::AssetObject() const {
    const detail::LoadRecord* record = Record();
    // front() needs at least one object, so an empty list gives an empty reference.
    if (!record || record->objects.empty()) return {};
    return engine::Ref<engine::Object>(record->objects.front().get());
}

engine::SceneObject* AssetHandle::InstantiateSync(engine::SceneObject* parent) const {
    const detail::LoadRecord* record = Record();
    if (!record) {
        engine::Console::Error("Packages: cannot instantiate: " + kReleased);
        return nullptr;
    }
    // The null test has to come first because these messages read record->location. A load still
    // under way has no error text to show, so IsDone picks the fixed wording for it.
    if (record->status != OperationStatus::Succeeded) {
        engine::Console::Error("Packages: cannot instantiate \"" + record->location +
                               "\": " + (record->IsDone() ? record->error : "not loaded yet"));
        return nullptr;
    }
    auto view = GetAssetObject<engine::ViewTemplate>();
    if (!view) {
        engine::Console::Error("Packages: cannot instantiate \"" + record->location +
                               "\": it is not a view template");
        return nullptr;
    }
    return engine::Instantiate(*view, parent);
}

std::vector<engine::Ref<engine::Object>> SubAssetsHandle::SubAssetObjects() const {
    std::vector<engine::Ref<engine::Object>> out;
    if (const detail::LoadRecord* record = Record())
        for (const auto& object : record->objects) out.emplace_back(object.get());
    return out;
}

std::vector<engine::Ref<engine::Object>> AllAssetsHandle::AllAssetObjects() const {
    std::vector<engine::Ref<engine::Object>> out;
    if (const detail::LoadRecord* record = Record())
        for (const auto& object : record->objects) out.emplace_back(object.get());
    return out;
}

std::vector<std::uint8_t> RawFileHandle::GetRawFileData() const {
    const detail::LoadRecord* record = Record();
    if (!record || !record->bundle) return {};
    return record->bundle->bundle->Content();
}

std::string RawFileHandle::GetRawFileText() const {
    const detail::LoadRecord* record = Record();
    if (!record || !record->bundle) return {};
    const auto& content = record->bundle->bundle->Content();
    // Bytes are copied one for one, zero bytes included, with no change of encoding.
    return std::string(content.begin(), content.end());
}

std::filesystem::path RawFileHandle::GetRawFilePath() const {
    const detail::LoadRecord* record = Record();
    if (!record || !record->bundle) return {};
    return record->bundle->path;
}

}  // namespace packages
