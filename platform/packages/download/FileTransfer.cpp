/*
 * Carries one attempt from the part file on disk to a verified file that is ready to commit.
 * Prepare inspects the old part file and sets up the request; during the transfer libcurl calls
 * OnHeader and OnBody, and the first body byte makes Decide choose between resuming, starting
 * fresh and failing. Each chunk is written, hashed and counted in written_, and Finish compares
 * the digest with the expected size and sums. The first failure is kept in failure_ and outranks
 * what libcurl reports. After a Verified outcome, TakeCommit hands over the open file, and
 * CommitJob::Run moves it into place.
 */
#include "platform/packages/download/FileTransfer.h"
#include "platform/net/HeaderList.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace packages::detail {
namespace {

constexpr std::size_t kHashBlock = 1 << 20;
// A part file becomes resumable (gets its meta record) once it holds this much: for less, starting
// again costs no more than writing and removing the record would.
constexpr std::int64_t kResumableFrom = 256 * 1024;
// From this size on a file is hashed beside its transfer.
constexpr std::int64_t kPipedFrom = 4 << 20;

// Header lines arrive with their line end, so ` "abc"` plus CR LF becomes `"abc"`. The quotes of a
// tag stay, since If-Range needs them. Blank text gives an empty string.
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// Feeds the first `length` bytes of `path` to `digest`; false when the file is shorter or cannot be
// read.
bool HashPrefix(const std::filesystem::path& path, std::int64_t length,
                const std::function<void(std::span<const std::uint8_t>)>& digest) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<std::uint8_t> buffer(kHashBlock);
    std::int64_t left = length;
    bool ok = true;
    while (left > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::int64_t>(left, kHashBlock));
        const ssize_t n = ::read(fd, buffer.data(), want);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 means the file ended early. `digest` has then already received the bytes
        // before that point.
        if (n <= 0) {
            ok = false;
            break;
        }
        digest(std::span(buffer.data(), static_cast<std::size_t>(n)));
        // A read may return less than asked for, so the count goes down by what really came. A
        // `length` of 0 reads nothing and succeeds.
        left -= n;
    }
    ::close(fd);
    return ok;
}

// "bytes <first>-<last>/<total or *>"
bool RangeMatches(const std::string& header, std::int64_t first, std::int64_t size) {
    long long a = 0;
    long long b = 0;
    char total[32] = {};
    if (std::sscanf(header.c_str(), "bytes %lld-%lld/%31s", &a, &b, total) != 3) return false;
    if (a != first || b != size - 1) return false;
    return std::strcmp(total, "*") == 0 || std::to_string(size) == total;
}

// The whole-try bound on top of the no-progress time-out: generous enough for a slow line
// (64 KiB/s), so that only a host that keeps a transfer alive without getting anywhere hits it.
long WholeTryBound(const DownloadSettings& settings, std::int64_t size) {
    // With a time-out of 30 s, 1 MiB gives max(300, 30 + 16) = 300 s, and 100 MiB gives max(300,
    // 30 + 1600) = 1630 s.
    const std::int64_t stall = std::max(settings.timeoutSeconds, 1);
    return static_cast<long>(std::max<std::int64_t>(10 * stall, stall + size / (64 * 1024)));
}

}  // namespace

// Each step runs only if the ones before it succeeded. The meta record goes last and in either
// case: if the process dies just before that, the next Prepare finds a record without a part file
// and removes it.
std::string CommitJob::Run(GroupFlush& folders) {
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // On disk before the rename makes it the target, so that a power loss cannot leave a partial
    // file under the target's name.
    std::string error = file->SyncAndClose();
    if (error.empty()) error = RenameOnly(part, target);
    if (error.empty()) error = folders.After(folder);
    if (!error.empty()) RemoveQuietly(part);
    if (!meta.empty()) RemoveQuietly(meta);
    return error;
}

FileTransfer::FileTransfer(const DownloadItem& item, std::string url,
                           const DownloadSettings& settings,
                           std::function<void(std::int64_t)> onBytes)
    : item_(item),
      url_(std::move(url)),
      settings_(settings),
      onBytes_(std::move(onBytes)),
      part_(PartPathOf(item.target)),
      meta_(MetaPathOf(item.target)) {}

FileTransfer::~FileTransfer() {
    // The handle refers to the header list without copying it, so the list is freed after the
    // handle.
    if (easy_) curl_easy_cleanup(easy_);
    if (headerList_) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

// Sorts an existing part file into three cases: full length is hashed and may end the attempt
// here, shorter with a matching record is resumed, and anything else is removed. Without a usable
// part file the request asks for the whole file.
std::optional<AttemptOutcome> FileTransfer::Prepare() {
    if (auto error = EnsureFolder(item_.target.parent_path()); !error.empty())
        return AttemptOutcome{AttemptEnd::CannotWrite, error};

    std::error_code missing;
    const auto partSize = static_cast<std::int64_t>(std::filesystem::file_size(part_, missing));
    if (missing) {
        std::error_code ignored;
        if (std::filesystem::exists(meta_, ignored)) RemoveQuietly(meta_);
    } else {
        // Assumed without looking, so that a later DropPart or StartFresh also clears a record
        // that is unreadable or belongs to another file.
        metaPresent_ = true;
        const auto meta = ReadPartMeta(meta_);
        const bool sameFile = meta && meta->size == item_.size && meta->sha256 == item_.sha256;
        if (partSize == item_.size) {
            // Killed between the last byte and the rename: the bytes decide, not the record.
            if (HashPrefix(part_, partSize, [this](auto bytes) { digest_.Update(bytes); })) {
                written_ = partSize;
                file_ = std::make_unique<OutputFile>();
                if (auto error = file_->Open(part_, true); !error.empty())
                    return AttemptOutcome{AttemptEnd::CannotWrite, error};
                auto outcome = Verify();
                // A mismatch does not end the attempt: the part file is dropped and the file is
                // fetched from the start.
                if (outcome.end == AttemptEnd::Verified) return outcome;
            }
            digest_.Finish();
            written_ = 0;
            DropPart();
        } else if (sameFile && partSize > 0 && partSize < item_.size) {
            // Nothing is hashed yet. The prefix is read back only when the host agrees to resume,
            // in StartResumed.
            resumeFrom_ = partSize;
            resumeValidator_ = meta->validator;
        } else {
            DropPart();
        }
    }

    easy_ = curl_easy_init();
    if (!easy_) return AttemptOutcome{AttemptEnd::Failed, Described("cannot start a transfer")};
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    // Keeps libcurl from using signals for its time-outs, which would not suit a program with
    // several threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    // Over TLS the host may offer HTTP/2: wait for that connection rather than open a new one per
    // file.
    if (url_.starts_with("https:")) curl_easy_setopt(easy_, CURLOPT_PIPEWAIT, 1L);
    const long stall = std::max(settings_.timeoutSeconds, 1);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, stall);
    // Fewer than 1 byte per second over `stall` seconds ends the transfer; a slow one that still
    // moves is left to the bound on the whole try.
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, stall);
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT, WholeTryBound(settings_, item_.size));
    // The receive buffer follows the file size within limits: 2 KiB gets 16 KiB, 100 KiB gets 100
    // KiB, 1 GiB gets 512 KiB.
    const auto buffer = std::clamp<std::int64_t>(item_.size, 16 * 1024, 512 * 1024);
    curl_easy_setopt(easy_, CURLOPT_BUFFERSIZE, static_cast<long>(buffer));
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &FileTransfer::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &FileTransfer::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    if (resumeFrom_ > 0) {
        // For a part file of 1000 bytes this asks for "1000-" on condition that the validator
        // still matches. If the file has changed, the host sends all of it with status 200, and
        // Decide starts fresh.
        auto* list = curl_slist_append(nullptr, ("If-Range: " + resumeValidator_).c_str());
        headerList_ = list;
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(easy_, CURLOPT_RANGE, (std::to_string(resumeFrom_) + "-").c_str());
    }
    return std::nullopt;
}

std::size_t FileTransfer::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<FileTransfer*>(self);
    const std::size_t bytes = size * count;
    const std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect or an interim one): forget the previous one's headers.
        transfer.statusLine_ = Trim(line);
        transfer.etag_.clear();
        transfer.lastModified_.clear();
        transfer.contentRange_.clear();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        const auto name = line.substr(0, colon);
        const auto value = Trim(line.substr(colon + 1));
        if (net::SameHeaderName(name, "ETag")) transfer.etag_ = value;
        if (net::SameHeaderName(name, "Last-Modified")) transfer.lastModified_ = value;
        if (net::SameHeaderName(name, "Content-Range")) transfer.contentRange_ = value;
    }
    return bytes;
}

// Returning 0 for a chunk makes libcurl end the transfer with a write error. Each such return
// comes after Fail has stored the real reason, which Finish then reports.
std::size_t FileTransfer::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<FileTransfer*>(self);
    const std::size_t bytes = size * count;
    if (!transfer.decided_ && !transfer.Decide()) return 0;
    // Checked before writing, so the part file never grows past the expected size. written_
    // includes a resumed prefix: 900 bytes there and 200 more exceed a size of 1000.
    if (transfer.written_ + static_cast<std::int64_t>(bytes) > transfer.item_.size) {
        transfer.Fail(AttemptEnd::Failed,
                      transfer.Described("the body is longer than the expected " +
                                         std::to_string(transfer.item_.size) + " bytes"),
                      true);
        return 0;
    }
    const std::span chunk(reinterpret_cast<const std::uint8_t*>(data), bytes);
    if (auto error = transfer.file_->Write(chunk); !error.empty()) {
        transfer.Fail(AttemptEnd::CannotWrite, std::move(error), true);
        return 0;
    }
    transfer.Hash(chunk);
    transfer.written_ += static_cast<std::int64_t>(bytes);
    // Without a validator no record is written, as a later attempt could not ask for the rest
    // conditionally. The last chunk needs none either, because a complete part file is judged by
    // its hash.
    if (!transfer.resumable_ && !transfer.validator_.empty() &&
        transfer.written_ >= kResumableFrom && transfer.written_ < transfer.item_.size &&
        !transfer.MakeResumable())
        return 0;
    if (transfer.onBytes_) transfer.onBytes_(transfer.written_);
    return bytes;
}

// At the first body byte (or the end of an empty body): whether this answer goes into the part
// file, and how.
bool FileTransfer::Decide() {
    decided_ = true;
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    if (status == 206 && resumeFrom_ > 0) {
        if (!RangeMatches(contentRange_, resumeFrom_, item_.size)) {
            Fail(AttemptEnd::Failed,
                 Described("unexpected Content-Range \"" + contentRange_ + "\""), true);
            return false;
        }
        return StartResumed();
    }
    // Any full answer starts over, even if a range was asked for. A 206 that was not asked for is
    // refused, as its bytes may not begin at 0.
    if (status >= 200 && status < 300 && status != 206) return StartFresh();
    // 416: the part file asks for a range the host no longer has; start again next time.
    Fail(AttemptEnd::Failed, Described(statusLine_.empty() ? "no answer" : statusLine_),
         status == 416 || status == 206);
    return false;
}

bool FileTransfer::StartFresh() {
    curl_off_t announced = -1;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // `announced` stays negative when the host gives no length; OnBody then catches a body that is
    // too long. One that is too short shows up in Verify.
    if (announced > item_.size) {
        Fail(AttemptEnd::Failed,
             Described("the body is longer than the expected " + std::to_string(item_.size) +
                       " bytes"),
             true);
        return false;
    }
    // The old record goes first, so that a part file is never described by another answer's.
    if (metaPresent_) RemoveQuietly(meta_);
    metaPresent_ = false;
    // The old bytes no longer count, so written_ keeps its 0 and hashing begins with the first
    // byte of this body.
    resumeFrom_ = 0;
    if (item_.size >= kPipedFrom) pipe_ = std::make_unique<DigestPipe>();
    file_ = std::make_unique<OutputFile>();
    if (auto error = file_->Open(part_, false); !error.empty()) {
        Fail(AttemptEnd::CannotWrite, std::move(error), true);
        return false;
    }
    // A weak tag may not be sent back in If-Range; the date serves then, if there is one.
    validator_ = etag_.starts_with("W/") ? std::string() : etag_;
    if (validator_.empty()) validator_ = lastModified_;
    return true;
}

bool FileTransfer::MakeResumable() {
    // Both flags are set before the write, so that if it fails, DropPart also removes whatever was
    // left of the record.
    resumable_ = true;
    metaPresent_ = true;
    if (auto error = WritePartMeta(meta_, PartMeta{item_.size, item_.sha256, validator_});
        !error.empty()) {
        Fail(AttemptEnd::CannotWrite, std::move(error), true);
        return false;
    }
    return true;
}

bool FileTransfer::StartResumed() {
    if (item_.size >= kPipedFrom) pipe_ = std::make_unique<DigestPipe>();
    // The digest covers the whole file, so the prefix has to be hashed before the first new chunk.
    // This runs inside libcurl's callback and holds up the worker's other transfers while it
    // reads.
    if (!HashPrefix(part_, resumeFrom_, [this](auto bytes) { Hash(bytes); })) {
        Fail(AttemptEnd::Failed, Described("the part file cannot be read back"), true);
        return false;
    }
    file_ = std::make_unique<OutputFile>();
    if (auto error = file_->Open(part_, true); !error.empty()) {
        Fail(AttemptEnd::CannotWrite, std::move(error), true);
        return false;
    }
    resumable_ = true;
    metaPresent_ = true;
    // Counting starts at the prefix, so the length check and the reported progress refer to the
    // whole file.
    written_ = resumeFrom_;
    if (onBytes_) onBytes_(written_);
    return true;
}

void FileTransfer::Fail(AttemptEnd end, std::string error, bool dropPart) {
    // Only the first failure is kept: later ones tend to follow from it.
    if (!failure_) failure_ = AttemptOutcome{end, std::move(error)};
    if (dropPart) DropPart();
}

void FileTransfer::DropPart() {
    // Closed before removal; file_ is empty from here on, so nothing more can be written in this
    // attempt.
    if (file_) file_->Close();
    file_.reset();
    if (metaPresent_) RemoveQuietly(meta_);
    RemoveQuietly(part_);
    resumable_ = false;
    metaPresent_ = false;
}

std::string FileTransfer::Described(const std::string& what) const {
    return what + " (" + url_ + ")";
}

void FileTransfer::Hash(std::span<const std::uint8_t> bytes) {
    // The choice is made before the first byte of a download is hashed and does not change midway,
    // or the digest would be split between two builders.
    if (pipe_)
        pipe_->Update(bytes);
    else
        digest_.Update(bytes);
}

AttemptOutcome FileTransfer::Verify() {
    // For a piped file this waits until the hashing thread has caught up. The size is compared
    // first, so a cut-off body is reported as such and not as a sum mismatch.
    const FileDigest got = pipe_ ? pipe_->Finish() : digest_.Finish();
    pipe_.reset();
    std::string problem;
    if (got.size != item_.size)
        problem = "size " + std::to_string(got.size) + " instead of " + std::to_string(item_.size);
    else if (got.crc != item_.crc)
        problem = "CRC-32 mismatch";
    else if (got.sha256 != item_.sha256)
        problem = "SHA-256 mismatch";
    if (problem.empty()) return AttemptOutcome{AttemptEnd::Verified, {}};
    DropPart();
    return AttemptOutcome{AttemptEnd::Failed, Described("verification failed: " + problem)};
}

AttemptOutcome FileTransfer::Finish(int code) {
    if (failure_) return *failure_;
    // With an empty body OnBody never ran, so the answer is judged here: a file of size 0 still
    // gets its part file, and an error status without a body still fails. A false from Decide
    // always comes with failure_ set.
    if (code == CURLE_OK && !decided_ && !Decide()) return *failure_;
    if (code != CURLE_OK) {
        const std::string text = errorBuffer_[0]
                                     ? std::string(errorBuffer_)
                                     : std::string(curl_easy_strerror(static_cast<CURLcode>(code)));
        // A broken transfer keeps its part file if that can be resumed, so the next attempt asks
        // only for the rest.
        Abandon();
        return AttemptOutcome{AttemptEnd::Failed, Described(text)};
    }
    return Verify();
}

CommitJob FileTransfer::TakeCommit() {
    // The job owns the open file and has its own copies of the paths, so it can outlive this
    // transfer.
    return CommitJob{std::move(file_), part_, metaPresent_ ? meta_ : std::filesystem::path(),
                     item_.target};
}

void FileTransfer::Abandon() {
    if (file_) file_->Close();
    file_.reset();
    // While undecided, a part file on disk is still the one Prepare chose to resume, so it stays.
    // After the decision only one with a record is worth keeping, since the next Prepare would
    // drop it otherwise.
    if (decided_ && !resumable_) DropPart();
}

}  // namespace packages::detail
