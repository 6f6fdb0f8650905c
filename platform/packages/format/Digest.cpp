/*
 * Computes the size, CRC-32 and SHA-256 of a byte range or a file in a single pass over the data.
 * Small inputs go through DigestBuilder, block by block on the calling thread. Files from
 * kParallelFrom on go through DigestInParallel, where a CrcWorker thread shares each block with
 * the hash. Both ways feed the same bytes in the same order to both sums, so the choice affects
 * speed and not the result.
 */
#include "platform/packages/format/Digest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/assets/FileStream.h"
#include "platform/engine/Exceptions.h"

namespace packages {
namespace {

// Large enough that a read costs little per byte, small enough that a block stays in the core's
// cache between the CRC and the hash.
constexpr std::size_t kBlock = 512 * 1024;
// From this size on, the CRC runs on a second thread beside the hash.
constexpr std::int64_t kParallelFrom = 4 * 1024 * 1024;

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const noexcept { EVP_MD_CTX_free(context); }
};

// Continues from an earlier result, with 0 as the start, so a CRC taken over several blocks equals
// one over the joined bytes.
std::uint32_t CrcUpdate(std::uint32_t crc, std::span<const std::uint8_t> bytes) {
    uLong value = crc;
    const std::uint8_t* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // zlib takes the length as a uInt, which can be narrower than size_t. A span of 2.5 GiB
        // therefore goes in as pieces of 1, 1 and 0.5 GiB.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(left, 1u << 30));
        value = ::crc32(value, data, piece);
        data += piece;
        left -= piece;
    }
    return static_cast<std::uint32_t>(value);
}

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (std::size_t i = 0; i < size; ++i) {
        // The high half of the byte comes first, so 0xAF becomes "af".
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0F];
    }
    return out;
}

class File {
public:
    explicit File(const std::filesystem::path& path) : path_(path) {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        // Throwing from the constructor means that the destructor does not run, so it never sees a
        // negative descriptor.
        if (fd_ < 0) Fail("cannot be opened");
        ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    ~File() { ::close(fd_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    std::int64_t Size() const {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) Fail("cannot be examined");
        return info.st_size;
    }

    // Fills `buffer` as far as the file goes; the count read (short only at the end).
    std::size_t Read(std::span<std::uint8_t> buffer) const {
        std::size_t done = 0;
        while (done < buffer.size()) {
            // A read may return fewer bytes than asked for before the end of the file, hence the
            // loop; only a result of 0 means the end.
            const ssize_t n = ::read(fd_, buffer.data() + done, buffer.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                Fail("cannot be read");
            }
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        return done;
    }

private:
    [[noreturn]] void Fail(const char* what) const {
        // Saved first, because building the message may change errno.
        const int error = errno;
        const std::string message =
            "File " + path_.string() + " " + what + ": " + std::strerror(error);
        if (error == ENOENT || error == ENOTDIR) throw assets::FileNotFoundError(message);
        throw assets::IOError(message);
    }

    std::filesystem::path path_;
    int fd_ = -1;
};

// Computes CRCs of the blocks handed to it on its own thread, one block at a time.
class CrcWorker {
public:
    CrcWorker() : thread_([this] { Run(); }) {}
    ~CrcWorker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    CrcWorker(const CrcWorker&) = delete;
    CrcWorker& operator=(const CrcWorker&) = delete;

    // The span is not copied: its bytes must stay alive and unchanged until Wait returns, and Wait
    // must come between two Starts, or the earlier block could be lost.
    void Start(std::span<const std::uint8_t> block) {
        std::lock_guard lock(mutex_);
        block_ = block;
        busy_ = true;
        changed_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !busy_; });
    }
    // Reads without the lock, so call it only after Wait, which makes the worker's last result
    // visible to this thread.
    std::uint32_t Crc() const { return crc_; }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // Caller and worker sleep on the same condition variable, so each wait tests its own
            // condition again after a wake-up.
            changed_.wait(lock, [&] { return stop_ || busy_; });
            if (stop_) return;
            const std::span<const std::uint8_t> block = block_;
            // The lock is released during the long computation, so that Start's caller can go on
            // hashing. Only the worker touches crc_ meanwhile.
            lock.unlock();
            crc_ = CrcUpdate(crc_, block);
            lock.lock();
            busy_ = false;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::span<const std::uint8_t> block_;
    std::uint32_t crc_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    // Declared last so that the mutex, the condition and the flags exist before Run starts using
    // them.
    std::thread thread_;
};

// The large-file path: while the hash runs over one block on this thread, the worker computes the
// CRC of the same block; the next block is read into the other buffer once both are done with it.
FileDigest DigestInParallel(const File& file) {
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        throw engine::Exception("SHA-256 cannot be started");
    std::vector<std::uint8_t> buffers[2] = {std::vector<std::uint8_t>(kBlock),
                                            std::vector<std::uint8_t>(kBlock)};
    // Declared after the buffers, so it is destroyed before them: if a read throws, the thread is
    // joined while the block it may be working on still exists.
    CrcWorker worker;
    std::int64_t total = 0;
    int current = 0;
    std::size_t n = file.Read(buffers[current]);
    while (n > 0) {
        const std::span<const std::uint8_t> block(buffers[current].data(), n);
        worker.Start(block);
        EVP_DigestUpdate(context.get(), block.data(), block.size());
        total += static_cast<std::int64_t>(n);
        const int next = 1 - current;
        // Reading ahead is possible while the CRC still runs, because the other buffer was
        // released by the previous round's Wait. The blocks thus alternate between buffers 0, 1, 0
        // and so on.
        const std::size_t nextCount = file.Read(buffers[next]);
        // Needed before the next round, which hands over a new block and reads into the current
        // buffer. It also runs before the loop ends, so the CRC is complete below.
        worker.Wait();
        current = next;
        n = nextCount;
    }
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int hashSize = 0;
    EVP_DigestFinal_ex(context.get(), hash, &hashSize);
    return FileDigest{total, worker.Crc(), Hex(hash, hashSize)};
}

}  // namespace

struct DigestBuilder::State {
    std::unique_ptr<EVP_MD_CTX, ContextFree> context{EVP_MD_CTX_new()};
    std::uint32_t crc = 0;
    std::int64_t size = 0;
};

DigestBuilder::DigestBuilder() : state_(std::make_unique<State>()) {
    if (!state_->context || EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr) != 1)
        throw engine::Exception("SHA-256 cannot be started");
}

// Defined here, where State is complete, as the unique_ptr needs the full type to delete it.
DigestBuilder::~DigestBuilder() = default;

void DigestBuilder::Update(std::span<const std::uint8_t> bytes) {
    state_->crc = CrcUpdate(state_->crc, bytes);
    EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size());
    state_->size += static_cast<std::int64_t>(bytes.size());
}

FileDigest DigestBuilder::Finish() {
    unsigned char hash[EVP_MAX_MD_SIZE];
    unsigned int hashSize = 0;
    EVP_DigestFinal_ex(state_->context.get(), hash, &hashSize);
    // The values must be taken before the reset below, which lets the same builder start on new
    // data.
    FileDigest digest{state_->size, state_->crc, Hex(hash, hashSize)};
    // Ready for the next run.
    EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr);
    state_->crc = 0;
    state_->size = 0;
    return digest;
}

FileDigest DigestOf(std::span<const std::uint8_t> bytes) {
    DigestBuilder builder;
    builder.Update(bytes);
    return builder.Finish();
}

FileDigest DigestOfFile(const std::filesystem::path& path) {
    const File file(path);
    // The size only picks the path: 4194304 bytes go parallel, 4194303 do not. The size reported
    // is counted from the bytes read, so it matches the sums even if the file changes in between.
    if (file.Size() >= kParallelFrom) return DigestInParallel(file);
    DigestBuilder builder;
    std::vector<std::uint8_t> buffer(kBlock);
    for (;;) {
        const std::size_t n = file.Read(buffer);
        if (n == 0) break;
        builder.Update(std::span(buffer.data(), n));
    }
    return builder.Finish();
}

}  // namespace packages
