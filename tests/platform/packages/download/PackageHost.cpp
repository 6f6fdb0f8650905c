/*
 * Runs an HTTP server on the loopback address that serves stored or generated files and can
 * misbehave on request. Put and PutGenerated fill a map by path; each GET copies its entry and the
 * current rules under the mutex, settles status and headers, and then sends the body piece by
 * piece without holding the lock. Tests read back the recorded requests and the count of body
 * bytes sent. Generated files are computed from one repeating block, so a large one needs no
 * memory of its own and its digest can be worked out without the server.
 */
#include "tests/platform/packages/download/PackageHost.h"

#include <httplib.h>

#include <algorithm>
#include <map>

#include "platform/packages/format/Digest.h"
#include "tests/support/StopSignal.h"
#include "tools/resource-host/ListenThread.h"

namespace testsupport {
namespace {

// Generated files repeat a block whose length is no power of two, so that pieces never line up
// with it.
constexpr std::size_t kBlock = (1 << 20) + 37;

// Fills the block with a xorshift generator from a fixed seed, so every process gets the same
// bytes. The function-local static is built once even when several server threads ask at the same
// moment.
const std::string& GeneratedBlock() {
    static const std::string block = [] {
        std::string bytes(kBlock, '\0');
        std::uint32_t x = 2463534242u;
        for (auto& byte : bytes) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            byte = static_cast<char>(x & 0xFF);
        }
        return bytes;
    }();
    return block;
}

// Cheap to copy, since the bytes are shared; an answer under way keeps its old bytes when Put
// replaces the entry.
struct Stored {
    std::shared_ptr<const std::string> bytes;  // null for a generated file
    std::int64_t size = 0;
    std::string etag;

    // A view of the stored bytes from `offset`, at most `length` long (shorter at a block end).
    std::string_view At(std::int64_t offset, std::int64_t length) const {
        if (bytes) return std::string_view(*bytes).substr(offset, length);
        // With a block of 1048613 bytes, offset 1048600 and length 100 give only the 13 bytes left
        // in the block; the caller asks again for the rest.
        const auto& block = GeneratedBlock();
        const auto start = static_cast<std::size_t>(offset) % kBlock;
        return std::string_view(block).substr(
            start, static_cast<std::size_t>(std::min<std::int64_t>(length, kBlock - start)));
    }
};

}  // namespace

struct PackageHost::Impl {
    httplib::Server server;
    resourcehost::ListenThread listener;
    // Guards the files, generation, behaviour, misbehaving paths and requests, which test and
    // server threads share.
    mutable std::mutex mutex;
    StopSignal stop;
    std::map<std::string, Stored> files;
    int generation = 0;
    HostBehaviour behaviour;
    std::vector<std::string> misbehaving;
    std::vector<HostRequest> requests;
    // Points at the owner's atomic counter, so pieces are counted without the mutex.
    std::atomic<std::int64_t>* sent = nullptr;

    void Serve(const httplib::Request& request, httplib::Response& response) {
        // The host answers ranges itself: the library must not cut the answer again.
        const_cast<httplib::Request&>(request).ranges.clear();
        // Copies taken under the lock, so that a later Put or SetBehaviour does not change an
        // answer already begun.
        Stored file;
        HostBehaviour rules;
        bool found = false;
        bool corrupt = false;
        HostRequest seen{request.path, request.get_header_value("Range"),
                         request.get_header_value("If-Range"), 0};
        {
            std::lock_guard lock(mutex);
            if (const auto it = files.find(request.path); it != files.end()) {
                file = it->second;
                found = true;
            }
            // An empty list applies the behaviour to every path; otherwise unlisted paths keep the
            // default rules.
            const bool applies = misbehaving.empty() ||
                                 std::find(misbehaving.begin(), misbehaving.end(), request.path) !=
                                     misbehaving.end();
            if (applies) {
                rules = behaviour;
                if (behaviour.corruptAnswers > 0) {
                    // Used up under the lock, so parallel requests cannot share one. This comes
                    // before the status is settled, so a 404 or a failStatus answer uses one up
                    // too.
                    --behaviour.corruptAnswers;
                    corrupt = true;
                }
            }
        }
        // Takes the mutex itself, so it must not be called inside the block above: the mutex is
        // not recursive. It runs before the body is sent, so a request whose answer breaks off is
        // on record as well.
        const auto record = [&](int status) {
            seen.status = status;
            std::lock_guard lock(mutex);
            requests.push_back(seen);
        };
        if (!found) {
            record(404);
            response.status = 404;
            return;
        }
        if (rules.failStatus != 0) {
            record(rules.failStatus);
            response.status = rules.failStatus;
            return;
        }
        std::int64_t first = 0;
        long long asked = 0;
        // Only the start of the range is read, and the answer runs to the end of the file. For
        // 1000 bytes, "bytes=400-" gives 206 with "bytes 400-999/1000". A start at or past the
        // end, or an If-Range that differs from the current ETag, gives the whole file with 200.
        const bool rangeOk = !seen.range.empty() && !rules.ignoreRanges &&
                             std::sscanf(seen.range.c_str(), "bytes=%lld-", &asked) == 1 &&
                             asked < file.size &&
                             (seen.ifRange.empty() || seen.ifRange == file.etag);
        if (rangeOk) {
            first = asked;
            response.status = 206;
            response.set_header("Content-Range", "bytes " + std::to_string(first) + "-" +
                                                     std::to_string(file.size - 1) + "/" +
                                                     std::to_string(file.size));
        } else {
            response.status = 200;
        }
        record(response.status);
        if (rules.validator) response.set_header("ETag", file.etag);
        // Extra bytes lengthen the body only; Content-Range above still states the true size.
        const std::int64_t end = file.size + rules.extraBytes;
        // The library calls this after Serve has returned, so the locals are captured by value.
        // Returning false breaks the answer off.
        auto provide = [this, file, rules, corrupt, first, end](std::size_t offset,
                                                                httplib::DataSink& sink) {
            // `offset` counts from the start of this answer's body.
            const std::int64_t at = first + static_cast<std::int64_t>(offset);
            if (at >= end) {
                sink.done();
                return true;
            }
            // The delay waits on `stop`, which the destructor raises, so that a slow answer does
            // not hold up the shutdown.
            if (!stop.Wait(rules.pieceDelaySeconds)) return false;
            const std::int64_t sentSoFar = static_cast<std::int64_t>(offset);
            // Counted per answer, not per file: with dropAfter 100 and pieces of 64, an answer
            // sends 64, then 36, then breaks off. A resumed request gets 100 more. A negative
            // value turns this off.
            if (rules.dropAfter >= 0 && sentSoFar >= rules.dropAfter) return false;
            std::int64_t length = std::min(rules.pieceBytes, end - at);
            if (rules.dropAfter >= 0) length = std::min(length, rules.dropAfter - sentSoFar);
            std::string piece;
            if (at < file.size) {
                // A piece never mixes file bytes and filler, and may be shorter than `length`; the
                // library calls again with the offset moved on by what was written.
                piece = std::string(file.At(at, std::min(length, file.size - at)));
            } else {
                piece.assign(static_cast<std::size_t>(length), 'x');
            }
            // Inverting the first byte of the answer always changes it but leaves the length
            // right, so only a check of the content can notice.
            if (corrupt && at == first && !piece.empty()) piece[0] = static_cast<char>(~piece[0]);
            // Bytes count as sent only once the write has succeeded.
            if (!sink.write(piece.data(), piece.size())) return false;
            *sent += static_cast<std::int64_t>(piece.size());
            // A chunked answer states no length, so its last piece has to announce the end.
            if (rules.chunked && at + static_cast<std::int64_t>(piece.size()) >= end) sink.done();
            return true;
        };
        if (end == first) {
            response.set_content("", "application/octet-stream");  // a provider of nothing hangs
            return;
        }
        if (rules.chunked)
            response.set_chunked_content_provider("application/octet-stream", provide);
        else
            response.set_content_provider(
                static_cast<std::size_t>(end - first), "application/octet-stream",
                [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                    // The library's length argument is dropped; pieceBytes decides how much goes
                    // out at a time.
                    return provide(offset, sink);
                });
    }
};

PackageHost::PackageHost() : impl_(std::make_unique<Impl>()) {
    // Set before the listener starts, because the first answer already writes through it.
    impl_->sent = &sent_;
    auto& server = impl_->server;
    // An open connection occupies a worker thread, so the pool is large enough for many slow
    // transfers at once. The server takes ownership of the pool.
    server.new_task_queue = [] { return new httplib::ThreadPool(128); };
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(2);
    server.Get(".*",
               [impl = impl_.get()](const httplib::Request& request, httplib::Response& response) {
                   impl->Serve(request, response);
               });
    port_ = impl_->listener.StartOnFreePort(server, "127.0.0.1", "the package host");
}

PackageHost::~PackageHost() {
    // Raised first: Stop would otherwise have to wait for answers that are sleeping between
    // pieces.
    impl_->stop.Raise();
    impl_->listener.Stop();
}

std::string PackageHost::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void PackageHost::Put(const std::string& path, std::string bytes) {
    std::lock_guard lock(impl_->mutex);
    // Read before the bytes are moved away on the next line.
    const auto size = static_cast<std::int64_t>(bytes.size());
    // Each Put raises the generation, so storing a path again changes its ETag, say from "v1" to
    // "v2", and a resume with the old one gets the whole file.
    impl_->files[path] = Stored{std::make_shared<const std::string>(std::move(bytes)), size,
                                "\"v" + std::to_string(++impl_->generation) + "\""};
}

void PackageHost::PutGenerated(const std::string& path, std::int64_t size) {
    std::lock_guard lock(impl_->mutex);
    impl_->files[path] = Stored{nullptr, size, "\"v" + std::to_string(++impl_->generation) + "\""};
}

// Digests the content block by block, so the file is never in memory as a whole: 2 MiB is read as
// 1048613 and then 1048539 bytes. Name, URL and target are left for the caller to fill in.
packages::DownloadItem PackageHost::GeneratedItem(std::int64_t size) {
    packages::DigestBuilder digest;
    Stored generated{nullptr, size, {}};
    for (std::int64_t at = 0; at < size;) {
        const auto piece = generated.At(at, size - at);
        digest.Update(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
        at += static_cast<std::int64_t>(piece.size());
    }
    const auto result = digest.Finish();
    packages::DownloadItem item;
    item.size = result.size;
    item.crc = result.crc;
    item.sha256 = result.sha256;
    return item;
}

void PackageHost::SetBehaviour(const HostBehaviour& behaviour) {
    std::lock_guard lock(impl_->mutex);
    // Replaces all rules at once, including what is left of corruptAnswers.
    impl_->behaviour = behaviour;
}

void PackageHost::SetMisbehavingPaths(std::vector<std::string> paths) {
    std::lock_guard lock(impl_->mutex);
    impl_->misbehaving = std::move(paths);
}

std::vector<HostRequest> PackageHost::Requests(const std::string& path) const {
    std::lock_guard lock(impl_->mutex);
    // Returns copies in the order the answers were recorded, so the last one belongs to the latest
    // request.
    std::vector<HostRequest> found;
    for (const auto& request : impl_->requests)
        if (request.path == path) found.push_back(request);
    return found;
}

packages::DownloadItem ItemFor(const std::string& fileName, const std::string& bytes,
                               std::string url, std::filesystem::path target) {
    const auto digest = packages::DigestOf(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    packages::DownloadItem item;
    item.fileName = fileName;
    item.mainUrl = std::move(url);
    item.size = digest.size;
    item.crc = digest.crc;
    item.sha256 = digest.sha256;
    item.target = std::move(target);
    return item;
}

}  // namespace testsupport
