/*
 * Reads package content into memory, from the rest of an open stream or from a file past an
 * offset, and wraps the bytes in a shared immutable Bundle. Both loaders run CheckCrc before the
 * Bundle is made, so a mismatch throws and yields none. The asynchronous forms defer the same
 * blocking loaders through Later, which carries the result or exception into a task.
 */
#include "platform/assets/Bundle.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <string>

#include "platform/tasks/CompletionSource.h"
#include "platform/tasks/Scheduler.h"

namespace assets {
namespace {

// Next frame when a scheduler runs, so callers of an asynchronous load always see the same order
// of events; at once otherwise (tools, tests without frames).
tasks::Task<BundlePtr> Later(std::function<BundlePtr()> load) {
    tasks::CompletionSource<BundlePtr> source;
    // The closure holds its own copy of source, so the local one can still hand out the task after
    // run is moved away.
    auto run = [source, load = std::move(load)]() mutable {
        try {
            source.TrySetResult(load());
        } catch (...) {
            // An exception must not escape into the scheduler's frame; it is stored and ends the
            // task instead.
            source.TrySetException(std::current_exception());
        }
    };
    if (tasks::Scheduler* scheduler = tasks::Scheduler::Current())
        scheduler->NextFrame(std::move(run));
    else
        run();
    return source.GetTask();
}

void CheckCrc(const std::filesystem::path& source, const std::vector<std::uint8_t>& content,
              std::uint32_t expected) {
    // Zero means no check, so content whose real CRC is 0 cannot be verified.
    if (expected == 0) return;
    const std::uint32_t actual = Crc32(content);
    if (actual != expected)
        throw BundleLoadError("Bundle " + source.string() + ": content CRC " +
                              std::to_string(actual) + " differs from the expected " +
                              std::to_string(expected));
}

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // zlib takes a uInt length, so larger spans go in pieces. With a 32-bit uInt, 5368709120
        // bytes are fed as 4294967295 and then 1073741825.
        const uInt piece = left > UINT_MAX ? UINT_MAX : static_cast<uInt>(left);
        crc = ::crc32(crc, data, piece);
        data += piece;
        left -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}

BundlePtr LoadBundleFromStream(FileStream& stream, std::uint32_t crc,
                               std::uint32_t managedReadBufferSize) {
    // The size is passed to Read as an int, so a value above INT_MAX would not fit.
    if (managedReadBufferSize == 0 || managedReadBufferSize > static_cast<std::uint32_t>(INT_MAX))
        throw engine::ArgumentError("LoadBundleFromStream: the read buffer size " +
                                    std::to_string(managedReadBufferSize) + " is out of range");
    std::vector<std::uint8_t> buffer(managedReadBufferSize);
    std::vector<std::uint8_t> content;
    const std::int64_t left = stream.Length() - stream.Position();
    // Only a saving of reallocations; the loop below decides the real length. The test keeps a
    // negative remainder from becoming a huge size_t.
    if (left > 0) content.reserve(static_cast<std::size_t>(left));
    const int size = static_cast<int>(managedReadBufferSize);
    for (;;) {
        const int got = stream.Read(buffer, 0, size);
        if (got <= 0) break;
        // A read may fill only part of the buffer; the bytes after got are stale.
        content.insert(content.end(), buffer.begin(), buffer.begin() + got);
    }
    CheckCrc(stream.Name(), content, crc);
    return std::make_shared<const Bundle>(stream.Name(), std::move(content));
}

tasks::Task<BundlePtr> LoadBundleFromStreamAsync(std::shared_ptr<FileStream> stream,
                                                 std::uint32_t crc,
                                                 std::uint32_t managedReadBufferSize) {
    // A null stream throws straight from this call, while a bad buffer size or failed read
    // surfaces through the task.
    if (!stream) throw engine::ArgumentError("LoadBundleFromStreamAsync: no stream");
    return Later([stream = std::move(stream), crc, managedReadBufferSize] {
        return LoadBundleFromStream(*stream, crc, managedReadBufferSize);
    });
}

BundlePtr LoadBundleFromFile(const std::filesystem::path& path, std::uint32_t crc,
                             std::uint64_t offset) {
    FileStream stream(path, FileMode::Open, FileAccess::Read, FileShare::Read);
    const auto length = static_cast<std::uint64_t>(stream.Length());
    // Seeking past the end would quietly give an empty bundle; a file this short is not one.
    if (offset > length)
        throw BundleLoadError("Bundle " + path.string() + ": the file has " +
                              std::to_string(length) + " bytes, fewer than its content offset " +
                              std::to_string(offset));
    // The check above keeps this unsigned subtraction from wrapping. An offset equal to the length
    // gives an empty bundle.
    std::vector<std::uint8_t> content(static_cast<std::size_t>(length - offset));
    stream.Seek(static_cast<std::int64_t>(offset), SeekOrigin::Begin);
    std::size_t done = 0;
    while (done < content.size()) {
        const std::size_t piece = std::min<std::size_t>(content.size() - done, INT_MAX);
        const int got = stream.Read(std::span(content).subspan(done), 0, static_cast<int>(piece));
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    content.resize(done);  // the file shrank under us: keep what was there
    // The CRC covers only the bytes from offset on. With crc 0, a file that shrank yields a
    // shortened bundle and no error.
    CheckCrc(path, content, crc);
    return std::make_shared<const Bundle>(path, std::move(content));
}

tasks::Task<BundlePtr> LoadBundleFromFileAsync(std::filesystem::path path, std::uint32_t crc,
                                               std::uint64_t offset) {
    return Later(
        [path = std::move(path), crc, offset] { return LoadBundleFromFile(path, crc, offset); });
}

}  // namespace assets
