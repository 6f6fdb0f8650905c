/*
 * Checks a storage form that puts 32 zero bytes in front of marked bundles and leaves their
 * content unchanged. The writer decides by the bundle's name and reads the source only when the
 * name holds the mark. The reader skips the prefix, returns the plain content and clears the
 * caller's stream pointer, as nothing has to stay open. Loading works directly or as a task that
 * ends on the next frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "boot/packages/services/FileOffsetDecryption.h"
#include "boot/packages/services/FileOffsetEncryption.h"
#include "platform/assets/Bundle.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/boot/packages/services/ServicesTestSupport.h"

namespace {

using servicestest::Bytes;
using servicestest::Pattern;
using servicestest::ReadBytes;
using servicestest::WriteBytes;

class OffsetFiles : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
    FileOffsetEncryption encryption;
    FileOffsetDecryption decryption;
};

TEST_F(OffsetFiles, MarkedFilesAreStoredBehindThirtyTwoZeroBytesAndLoadBack) {
    // The reader's offset and the length of the writer's prefix must agree. A file of 3 bytes is
    // stored as 35, and its content is read from byte 32 on.
    EXPECT_EQ(decryption.GetFileOffset(), 32u);
    for (const std::size_t size : servicestest::FileSizes()) {
        const Bytes plain = Pattern(size, static_cast<unsigned>(size) + 1);
        const auto source = folder / "source";
        WriteBytes(source, plain);
        const auto result = encryption.Encrypt({"a_gameres_audio_b", source});
        ASSERT_TRUE(result.Encrypted) << size;
        ASSERT_EQ(result.EncryptedData.size(), size + 32) << size;
        EXPECT_EQ(Bytes(result.EncryptedData.begin(), result.EncryptedData.begin() + 32),
                  Bytes(32, 0))
            << size;
        EXPECT_EQ(Bytes(result.EncryptedData.begin() + 32, result.EncryptedData.end()), plain)
            << size;

        const auto stored = folder / "stored";
        WriteBytes(stored, result.EncryptedData);
        // A real stream is passed in on purpose: only a pointer that was set can show that
        // LoadBundle clears it.
        auto stream = std::make_shared<assets::FileStream>(source, assets::FileMode::Open);
        const auto bundle =
            decryption.LoadBundle({"a_gameres_audio_b", stored, assets::Crc32(plain)}, stream);
        EXPECT_EQ(stream, nullptr) << size;  // no stream to keep
        EXPECT_EQ(bundle->Content(), plain) << size;
    }
    // Plain names are left as they are, with the same name rule as the scrambling writer.
    for (const std::string name : {"a_GAMERES_AUDIO_b", "plain.bundle", ""}) {
        // The named file does not exist, so the absence of an error shows that the name is judged
        // before anything is read.
        const auto result = encryption.Encrypt({name, folder / "not read"});
        EXPECT_FALSE(result.Encrypted) << name;
        EXPECT_TRUE(result.EncryptedData.empty()) << name;
    }
}

TEST_F(OffsetFiles, AFileShorterThanItsPrefixIsAnErrorNotAnEmptyBundle) {
    // 31 is the largest size that still cuts the prefix short. The content would have a negative
    // length there, which has to be refused.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{31}}) {
        const auto stored = folder / ("short_" + std::to_string(size));
        WriteBytes(stored, Bytes(size, 0));
        std::shared_ptr<assets::FileStream> stream;
        EXPECT_THROW((void)decryption.LoadBundle({"a_gameres_audio", stored, 0}, stream),
                     assets::BundleLoadError)
            << size;
    }
    // The boundary on the other side: 32 bytes less the prefix of 32 leave no content, which is a
    // valid, empty bundle.
    const auto exact = folder / "exact";
    WriteBytes(exact, Bytes(32, 0));
    std::shared_ptr<assets::FileStream> stream;
    EXPECT_TRUE(decryption.LoadBundle({"a_gameres_audio", exact, 0}, stream)->Content().empty());
    EXPECT_THROW((void)decryption.LoadBundle({"a_gameres_audio", folder / "missing", 0}, stream),
                 assets::FileNotFoundError);
    EXPECT_THROW((void)encryption.Encrypt({"a_gameres_audio", folder / "missing"}),
                 assets::FileNotFoundError);
}

TEST_F(OffsetFiles, TheAsynchronousLoadEndsOnTheNextFrame) {
    // Created before the load, which waits for a frame that this object steps by hand.
    tasks::ManualFrames frames;
    const Bytes plain = Pattern(3000);
    const auto source = folder / "source";
    WriteBytes(source, plain);
    const auto stored = folder / "stored";
    WriteBytes(stored, encryption.Encrypt({"a_gameres_audio", source}).EncryptedData);

    std::shared_ptr<assets::FileStream> stream =
        std::make_shared<assets::FileStream>(source, assets::FileMode::Open);
    auto pending = decryption.LoadBundleAsync({"a_gameres_audio", stored, 0}, stream);
    // The pointer is cleared by the call itself, before the task has finished.
    EXPECT_EQ(stream, nullptr);
    EXPECT_FALSE(pending.IsDone());
    frames.Step();
    ASSERT_TRUE(pending.IsSucceeded());
    EXPECT_EQ(pending.Result()->Content(), plain);

    // The missing file is reported through the task after a frame. The call itself does not throw.
    auto missing =
        decryption.LoadBundleAsync({"a_gameres_audio", source.parent_path() / "nope", 0}, stream);
    frames.Step();
    ASSERT_TRUE(missing.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(missing.Exception()), assets::FileNotFoundError);
}

}  // namespace
