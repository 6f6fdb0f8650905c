/*
 * Exercises the bundle loaders on files written to a temporary folder: from a stream, from a file
 * at an offset, and the asynchronous form of both. The expected bytes come from a generated
 * pattern, and the checksum passed to a loader is computed over the part it should return. Tests
 * of the asynchronous loads depend on whether a ManualFrames object exists, since that decides
 * when the work runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Bundle.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Content(std::size_t size) {
    Bytes bytes(size);
    // The i / 251 term keeps the pattern from repeating every 256 bytes: index 0 gives 0, while
    // index 256 gives 1792 + 1, which is 1 as a byte. A block read from the wrong place therefore
    // shows up as different content.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// Records the size of every read the loader asks for.
class RecordingStream : public assets::FileStream {
public:
    using FileStream::FileStream;
    // Notes the count asked for, not the count returned, so a short read at the end of the file
    // still appears as a full request.
    int Read(std::span<std::uint8_t> array, int offset, int count) override {
        counts.push_back(count);
        return FileStream::Read(array, offset, count);
    }
    std::vector<int> counts;
};

class BundleLoading : public ::testing::Test {
protected:
    std::filesystem::path Put(const std::string& name, const Bytes& bytes) const {
        const auto path = folder / name;
        testsupport::WriteFile(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    testsupport::TempFolder folder;
};

TEST(Crc32, MatchesTheCommonCheckValues) {
    const std::string check = "123456789";
    EXPECT_EQ(assets::Crc32(Bytes(check.begin(), check.end())), 0xCBF43926u);
    EXPECT_EQ(assets::Crc32({}), 0u);
}

TEST_F(BundleLoading, StreamLoadsReadTheRestThroughTheBufferAndCheckTheCrc) {
    const Bytes bytes = Content(2500);
    const auto path = Put("b", bytes);
    // The sizes cover one byte at a time, several reads with a short last one (1024, 1024 and 452
    // of 2500 bytes), and a buffer larger than the file.
    for (const std::uint32_t buffer : {1u, 1024u, 4096u}) {
        RecordingStream stream(path, assets::FileMode::Open);
        const auto bundle = assets::LoadBundleFromStream(stream, assets::Crc32(bytes), buffer);
        EXPECT_EQ(bundle->Content(), bytes) << buffer;
        EXPECT_EQ(bundle->Source(), path);
        // The loader asks for a full buffer even when fewer bytes remain.
        for (const int count : stream.counts) EXPECT_EQ(count, static_cast<int>(buffer));
    }
    // From the stream's position on.
    assets::FileStream later(path, assets::FileMode::Open);
    // Leaves 500 of the 2500 bytes to load. The expected CRC of 0 passed below means that no
    // checksum is compared.
    later.SetPosition(2000);
    EXPECT_EQ(assets::LoadBundleFromStream(later, 0, 1024)->Content(),
              Bytes(bytes.begin() + 2000, bytes.end()));

    assets::FileStream wrong(path, assets::FileMode::Open);
    // Flipping one bit of the right checksum guarantees a mismatch.
    EXPECT_THROW((void)assets::LoadBundleFromStream(wrong, assets::Crc32(bytes) ^ 1u, 1024),
                 assets::BundleLoadError);
    EXPECT_THROW((void)assets::LoadBundleFromStream(wrong, 0, 0), engine::ArgumentError);
}

TEST_F(BundleLoading, FileLoadsStartAtTheirOffset) {
    const Bytes bytes = Content(100);
    const auto path = Put("f", bytes);
    const struct {
        std::uint64_t offset;
        bool fails;
    } cases[] = {{0, false}, {32, false}, {99, false}, {100, false}, {101, true}, {1u << 31, true}};
    // Offset 100 equals the file's length and still loads, as an empty bundle whose CRC is 0; 101
    // is past the end and fails. The last offset, 2147483648, does not fit a signed 32-bit
    // integer, so it would turn negative if narrowed to one.
    for (const auto& c : cases) {
        if (c.fails) {
            EXPECT_THROW((void)assets::LoadBundleFromFile(path, 0, c.offset),
                         assets::BundleLoadError)
                << c.offset;
            continue;
        }
        const Bytes rest(bytes.begin() + static_cast<std::ptrdiff_t>(c.offset), bytes.end());
        EXPECT_EQ(assets::LoadBundleFromFile(path, assets::Crc32(rest), c.offset)->Content(), rest)
            << c.offset;
    }
    EXPECT_THROW((void)assets::LoadBundleFromFile(path, 12345, 0), assets::BundleLoadError);
    EXPECT_THROW((void)assets::LoadBundleFromFile(folder / "none", 0, 0),
                 assets::FileNotFoundError);
}

TEST_F(BundleLoading, AsynchronousLoadsRunAtOnceWithoutFramesAndNextFrameWithThem) {
    const Bytes bytes = Content(300);
    const auto path = Put("a", bytes);
    // No ManualFrames exists yet, so the load has finished by the time the call returns.
    auto now = assets::LoadBundleFromFileAsync(path, 0, 0);
    ASSERT_TRUE(now.IsSucceeded());
    EXPECT_EQ(now.Result()->Content(), bytes);

    // From here on, the loads wait for Step instead of running inside the call.
    tasks::ManualFrames frames;
    auto fromFile = assets::LoadBundleFromFileAsync(path, 0, 10);
    auto fromStream = assets::LoadBundleFromStreamAsync(
        std::make_shared<assets::FileStream>(path, assets::FileMode::Open), 0, 1024);
    EXPECT_FALSE(fromFile.IsDone());
    EXPECT_FALSE(fromStream.IsDone());
    frames.Step();
    ASSERT_TRUE(fromFile.IsSucceeded());
    ASSERT_TRUE(fromStream.IsSucceeded());
    EXPECT_EQ(fromFile.Result()->Content(), Bytes(bytes.begin() + 10, bytes.end()));
    EXPECT_EQ(fromStream.Result()->Content(), bytes);
    // A null stream is refused by the call itself, not through the returned task.
    EXPECT_THROW((void)assets::LoadBundleFromStreamAsync(nullptr, 0, 1024), engine::ArgumentError);
}

}  // namespace
