/*
 * Checks the size, CRC-32 and SHA-256 of byte sequences along three routes that must agree: one
 * call over memory, pieces fed to a DigestBuilder, and a file on disk. Known check values anchor
 * the in-memory route, which then serves as the reference for the other two. The last test fixes
 * which errors a missing file and a folder raise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/assets/FileStream.h"
#include "platform/packages/format/Digest.h"
#include "tests/support/TempFolder.h"

namespace packages {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// A linear congruential generator with a fixed start, so a given size yields the same bytes on
// every run. Unsigned arithmetic makes the overflow wrap; the top byte is taken because the low
// bits of such a generator repeat after short periods.
std::string Patterned(std::size_t size) {
    std::string out(size, '\0');
    std::uint32_t x = 12345;
    for (char& c : out) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return out;
}

TEST(Digest, KnownVectors) {
    const FileDigest check = DigestOf(Bytes("123456789"));
    EXPECT_EQ(check.size, 9);
    EXPECT_EQ(check.crc, 0xCBF43926u);
    EXPECT_EQ(check.sha256, "15e2b0d3c33891ebb0f1ef609ec419420c20e320ce94c65fbc8c3312448eb225");

    const FileDigest empty = DigestOf({});
    EXPECT_EQ(empty.size, 0);
    EXPECT_EQ(empty.crc, 0u);
    EXPECT_EQ(empty.sha256, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(Digest, SplitUpdatesGiveTheWholeDigestAndTheBuilderStartsAfresh) {
    const auto bytes = Bytes(Patterned(10'000));
    DigestBuilder builder;
    // The pieces are 1, 4000 and 5999 bytes long, so the later ones begin away from a 64-byte
    // SHA-256 block boundary and the builder must carry a partial block over.
    builder.Update(std::span(bytes).first(1));
    builder.Update(std::span(bytes).subspan(1, 4'000));
    builder.Update(std::span(bytes).subspan(4'001));
    const FileDigest split = builder.Finish();
    const FileDigest whole = DigestOf(bytes);
    EXPECT_EQ(split.size, whole.size);
    EXPECT_EQ(split.crc, whole.crc);
    EXPECT_EQ(split.sha256, whole.sha256);

    // The same builder is used again without a reset; state left over from the first 10000 bytes
    // would change this crc.
    builder.Update(Bytes("123456789"));
    EXPECT_EQ(builder.Finish().crc, 0xCBF43926u);
}

// Small files take the one-thread path, large ones the two-thread path; both must agree with the
// in-memory digest, also for sizes that end inside a block.
TEST(Digest, FilesOfEverySizeMatchTheInMemoryDigest) {
    testsupport::TempFolder folder;
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{512 * 1024}, std::size_t{4 * 1024 * 1024 - 1},
          std::size_t{9 * 1024 * 1024 + 7}}) {
        const std::string content = Patterned(size);
        const auto path = folder / std::string("f").append(std::to_string(size));
        testsupport::WriteFile(path, content);
        const FileDigest fromFile = DigestOfFile(path);
        const FileDigest inMemory = DigestOf(Bytes(content));
        EXPECT_EQ(fromFile.size, static_cast<std::int64_t>(size));
        EXPECT_EQ(fromFile.crc, inMemory.crc) << size;
        EXPECT_EQ(fromFile.sha256, inMemory.sha256) << size;
    }
}

TEST(Digest, UnreadableFilesRaiseFileErrors) {
    testsupport::TempFolder folder;
    EXPECT_THROW(DigestOfFile(folder / "missing.bundle"), assets::FileNotFoundError);
    // A try block instead of EXPECT_THROW, because the message must also be seen to name the path.
    try {
        DigestOfFile(folder.Path());
        ADD_FAILURE() << "a folder was digested";
    } catch (const assets::IOError& error) {
        EXPECT_NE(std::string(error.what()).find(folder.Path().string()), std::string::npos);
    }
}

}  // namespace
}  // namespace packages
