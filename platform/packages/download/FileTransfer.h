#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/packages/download/BatchDownload.h"
#include "platform/packages/download/DigestPipe.h"
#include "platform/packages/download/GroupFlush.h"
#include "platform/packages/download/PartFile.h"
#include "platform/packages/format/Digest.h"

using CURL = void;

namespace packages::detail {

// How one attempt at one address ended.
enum class AttemptEnd {
    Verified,     // the part file holds the verified file; commit it
    Failed,       // the host or the bytes were wrong: another address or try may do better
    CannotWrite,  // the local folder refuses the file: no further try can help
};

struct AttemptOutcome {
    AttemptEnd end = AttemptEnd::Failed;
    std::string error;
};

// A verified part file waiting to become its target: flushed, renamed, the folder flushed.
struct CommitJob {
    std::unique_ptr<OutputFile> file;  // open on the part file
    std::filesystem::path part;
    std::filesystem::path meta;  // empty when none was written
    std::filesystem::path target;
    // Flushes and renames the part file and has `folders` flush the target's folder; "" when
    // the target now holds the file.
    std::string Run(GroupFlush& folders);
};

// One attempt to fetch one file from one address, on the worker thread: decides whether the part
// file left by an earlier attempt can be resumed, streams the body into it while hashing it, and
// verifies the result.
class FileTransfer {
public:
    // `onBytes` receives the part file's length as it grows.
    FileTransfer(const DownloadItem& item, std::string url, const DownloadSettings& settings,
                 std::function<void(std::int64_t)> onBytes);
    ~FileTransfer();
    FileTransfer(const FileTransfer&) = delete;
    FileTransfer& operator=(const FileTransfer&) = delete;

    // Looks at the part file and sets the request up. An outcome when the attempt is over before
    // any transfer: the part file already held the whole verified file, or the folder cannot be
    // written. Otherwise Easy() is ready to run.
    std::optional<AttemptOutcome> Prepare();
    CURL* Easy() const { return easy_; }
    // After the transfer library ended the transfer with `code`.
    AttemptOutcome Finish(int code);
    // After a Verified outcome.
    CommitJob TakeCommit();
    // The transfer was stopped from outside: keep a resumable part file, drop anything else.
    void Abandon();

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    bool Decide();
    bool StartFresh();
    bool StartResumed();
    bool MakeResumable();
    void Fail(AttemptEnd end, std::string error, bool dropPart);
    void DropPart();
    AttemptOutcome Verify();
    void Hash(std::span<const std::uint8_t> bytes);
    std::string Described(const std::string& what) const;

    const DownloadItem& item_;
    std::string url_;
    DownloadSettings settings_;
    std::function<void(std::int64_t)> onBytes_;
    std::filesystem::path part_;
    std::filesystem::path meta_;
    CURL* easy_ = nullptr;
    void* headerList_ = nullptr;
    char errorBuffer_[256] = {};

    std::int64_t resumeFrom_ = 0;
    std::string resumeValidator_;

    std::string statusLine_;
    std::string etag_;
    std::string lastModified_;
    std::string contentRange_;

    bool decided_ = false;
    bool resumable_ = false;    // the part file's bytes are described by a meta record
    bool metaPresent_ = false;  // a meta record (maybe another answer's) may lie beside the part
    std::string validator_;     // of this answer: a strong ETag, else Last-Modified
    std::optional<AttemptOutcome> failure_;
    std::unique_ptr<OutputFile> file_;
    std::int64_t written_ = 0;
    DigestBuilder digest_;
    std::unique_ptr<DigestPipe> pipe_;  // large files only
};

}  // namespace packages::detail
