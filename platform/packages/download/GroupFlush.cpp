/*
 * Joins many waiting callers into few folder flushes by means of numbered tickets. A caller of
 * After takes a ticket under the mutex, then either runs the flush itself or sleeps until another
 * caller's flush ends, and goes round again until its ticket is covered. FlushFolder is a flush
 * for the folder's own entries.
 */
#include "platform/packages/download/GroupFlush.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/packages/download/PartFile.h"

namespace packages::detail {
namespace {

template <class Step>
std::string OnFolder(const std::filesystem::path& folder, Step step) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return WriteErrorText(folder, errno);
    std::string error;
    if (step(fd) != 0) error = WriteErrorText(folder, errno);
    ::close(fd);
    return error;
}

}  // namespace

std::string GroupFlush::FlushFolder(const std::filesystem::path& folder) {
    return OnFolder(folder, [](int fd) { return ::fsync(fd); });
}

std::string GroupFlush::After(const std::filesystem::path& folder) {
    std::unique_lock lock(mutex_);
    // The reference stays valid while the lock is released, since a map never moves its elements.
    Folder& state = folders_[folder];
    const std::uint64_t ticket = ++state.requested;
    for (;;) {
        if (state.done >= ticket) {
            for (const Failure& failure : state.failures)
                if (ticket > failure.from && ticket <= failure.upTo) return failure.error;
            return {};
        }
        if (!state.flushing) {
            // This flush covers every caller whose ticket was handed out before it began.
            state.flushing = true;
            // Example: ticket 1 flushes (0, 1]; tickets 2 and 3 arrive meanwhile, so the next
            // flush covers (1, 3].
            const std::uint64_t from = state.done;
            const std::uint64_t upTo = state.requested;
            lock.unlock();
            std::string error = flush_(folder);
            lock.lock();
            if (!error.empty()) state.failures.push_back(Failure{from, upTo, std::move(error)});
            state.done = upTo;
            state.flushing = false;
            flushed_.notify_all();
            continue;
        }
        flushed_.wait(lock);
    }
}

}  // namespace packages::detail
