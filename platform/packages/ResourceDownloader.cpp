/*
 * Puts a resource download in front of one BatchDownload, which does the transfers and holds their
 * state, so most calls here pass straight through. An empty item list makes no batch, and
 * emptyDone_ alone then tells whether the download was begun. BeginDownload hooks the stored
 * callbacks up to the batch before starting it, and WaitForEnd turns a failed attempt into an
 * exception.
 */
#include "platform/packages/ResourceDownloader.h"

#include "platform/packages/Errors.h"

namespace packages {

ResourceDownloader::ResourceDownloader(std::vector<DownloadItem> items, DownloadSettings settings) {
    if (!items.empty()) batch_ = std::make_unique<BatchDownload>(std::move(items), settings);
}

ResourceDownloader::~ResourceDownloader() {
    // Members are destroyed in reverse order of declaration and batch_ is declared first, so
    // without this reset the callbacks would go before it.
    batch_.reset();  // aborts first, while the callbacks it calls through still exist
}

int ResourceDownloader::TotalDownloadCount() const {
    return batch_ ? batch_->TotalCount() : 0;
}

std::int64_t ResourceDownloader::TotalDownloadBytes() const {
    return batch_ ? batch_->TotalBytes() : 0;
}

void ResourceDownloader::SetStartFileCallback(StartFileCallback callback) {
    onStartFile_ = std::move(callback);
}
void ResourceDownloader::SetProgressCallback(ProgressCallback callback) {
    onProgress_ = std::move(callback);
}
void ResourceDownloader::SetErrorCallback(ErrorCallback callback) {
    onError_ = std::move(callback);
}
void ResourceDownloader::SetOverCallback(OverCallback callback) {
    onOver_ = std::move(callback);
}

// The batch calls through these, so a callback set or replaced later still takes effect.
void ResourceDownloader::InstallCallbacks() {
    DownloadCallbacks callbacks;
    callbacks.onStartFile = [this](const std::string& fileName, std::int64_t size) {
        if (onStartFile_) onStartFile_(fileName, size);
    };
    callbacks.onProgress = [this](int totalCount, int currentCount, std::int64_t totalBytes,
                                  std::int64_t currentBytes) {
        if (onProgress_) onProgress_(totalCount, currentCount, totalBytes, currentBytes);
    };
    callbacks.onError = [this](const std::string& fileName, const std::string& error) {
        if (onError_) onError_(fileName, error);
    };
    callbacks.onOver = [this](bool succeeded) {
        if (onOver_) onOver_(succeeded);
    };
    batch_->SetCallbacks(std::move(callbacks));
}

void ResourceDownloader::BeginDownload() {
    if (!batch_) {
        if (emptyDone_) return;
        // Set before the callback, so that onOver_ already sees Status() as Succeeded and a
        // BeginDownload made from inside it returns at the check above.
        emptyDone_ = true;
        if (onOver_) onOver_(true);
        return;
    }
    InstallCallbacks();
    batch_->Begin();
}

void ResourceDownloader::CancelDownload() {
    if (batch_) batch_->Abort();
}

tasks::Task<void> ResourceDownloader::WaitForEnd() {
    // Without a batch there is no attempt to wait for, so this completes even when BeginDownload
    // was never called.
    if (!batch_) co_return;
    const BatchStatus status = co_await batch_->WaitForEnd();
    if (status != BatchStatus::Failed) co_return;
    // Two failed files give this heading followed by two entries, each begun on a new line.
    std::string text = "Resource download failed:";
    for (const std::string& error : batch_->Errors()) text += "\n" + error;
    throw DownloadError(text);
}

BatchStatus ResourceDownloader::Status() const {
    if (!batch_) return emptyDone_ ? BatchStatus::Succeeded : BatchStatus::NotStarted;
    return batch_->Status();
}

bool ResourceDownloader::IsDone() const {
    const BatchStatus status = Status();
    return status == BatchStatus::Succeeded || status == BatchStatus::Failed ||
           status == BatchStatus::Aborted;
}

bool ResourceDownloader::Succeeded() const {
    return Status() == BatchStatus::Succeeded;
}

std::vector<std::string> ResourceDownloader::Errors() const {
    return batch_ ? batch_->Errors() : std::vector<std::string>{};
}

}  // namespace packages
