/*
 * Checks the scrambling of marked bundles from the writer to the loaded content. The writer
 * combines each byte with BundleStream::KEY by exclusive-or, and BundleStream undoes this as it
 * reads. The decryption service loads a bundle through such a stream and hands the stream to its
 * caller. The same key works in both directions and does not depend on the position, so seeks and
 * reads of any size give plain bytes. Most tests start from a stored file made by the fixture's
 * Build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "boot/packages/services/BundleStream.h"
#include "boot/packages/services/FileStreamDecryption.h"
#include "boot/packages/services/FileStreamEncryption.h"
#include "platform/assets/Bundle.h"
#include "platform/engine/Exceptions.h"
#include "platform/tasks/ManualFrames.h"
#include "tests/boot/packages/services/ServicesTestSupport.h"

namespace {

using servicestest::Bytes;
using servicestest::Pattern;
using servicestest::ReadBytes;
using servicestest::WriteBytes;

class ScrambledFiles : public ::testing::Test {
protected:
    // The build's step: writes `plain` as a package file, runs the writer over it and stores
    // what the build would store. Returns the stored file's path.
    std::filesystem::path Build(const std::string& bundleName, const Bytes& plain,
                                assets::EncryptResult* resultOut = nullptr) {
        // The counter is raised here and used again for the stored file, so the first call writes
        // src_1 and stored_1. Files of earlier calls stay intact, which a test that builds twice
        // relies on.
        const auto source = folder / ("src_" + std::to_string(++files_));
        WriteBytes(source, plain);
        assets::EncryptionService& writer = encryption;
        auto result = writer.Encrypt({bundleName, source});
        const auto stored = folder / ("stored_" + std::to_string(files_));
        // For a name without the mark EncryptedData is empty, so the plain bytes have to be stored
        // in its place.
        WriteBytes(stored, result.Encrypted ? result.EncryptedData : plain);
        // Moved out last, after the bytes have been written, because the result is empty
        // afterwards.
        if (resultOut) *resultOut = std::move(result);
        return stored;
    }

    testsupport::TempFolder folder;
    FileStreamEncryption encryption;
    FileStreamDecryption decryption;

private:
    int files_ = 0;
};

TEST_F(ScrambledFiles, OnlyNamesHoldingTheMarkExactlyAreScrambled) {
    // The mark is "_gameres_audio" with its first underscore, in lower case, at any place in the
    // name. "agameres_audio" lacks the underscore and stays plain. A name holding the mark twice
    // is still scrambled once.
    const struct {
        std::string name;
        bool scrambled;
    } cases[] = {
        {"a_gameres_audio_b", true},
        {"_gameres_audio", true},
        {"sounds/bgm_gameres_audio.bundle", true},
        {"x_gameres_audio_gameres_audio", true},
        {"a_GAMERES_AUDIO_b", false},
        {"a_Gameres_Audio_b", false},
        {"a_gameres_audi", false},
        {"agameres_audio", false},
        {"a_gameres audio", false},
        {"", false},
    };
    const Bytes plain = Pattern(300);
    for (const auto& c : cases) {
        assets::EncryptResult result;
        const auto stored = Build(c.name, plain, &result);
        EXPECT_EQ(result.Encrypted, c.scrambled) << c.name;
        // Unmarked files give no data at all, so the comparisons with the scrambled bytes below do
        // not apply to them.
        if (!c.scrambled) {
            EXPECT_TRUE(result.EncryptedData.empty()) << c.name;
            continue;
        }
        // No header, the same length, each byte exclusive-or the key.
        ASSERT_EQ(result.EncryptedData.size(), plain.size()) << c.name;
        for (std::size_t i = 0; i < plain.size(); ++i)
            ASSERT_EQ(result.EncryptedData[i], plain[i] ^ BundleStream::KEY) << c.name << " @" << i;
        EXPECT_EQ(ReadBytes(stored), result.EncryptedData);
    }
    // A zero key would leave every "scrambled" file plain.
    EXPECT_NE(BundleStream::KEY, 0);
}

TEST_F(ScrambledFiles, RoundTripThroughTheDecryptionServiceForEverySize) {
    for (const std::size_t size : servicestest::FileSizes()) {
        const Bytes plain = Pattern(size, static_cast<unsigned>(size));
        const auto stored = Build("level_gameres_audio.bundle", plain);
        // An empty file has no byte to change, so its stored form equals the plain one.
        if (size > 0) {
            EXPECT_NE(ReadBytes(stored), plain) << size;
        }

        std::shared_ptr<assets::FileStream> stream;
        assets::DecryptionService& reader = decryption;
        const auto bundle =
            reader.LoadBundle({"level_gameres_audio.bundle", stored, assets::Crc32(plain)}, stream);
        ASSERT_TRUE(bundle) << size;
        EXPECT_EQ(bundle->Content(), plain) << size;
        EXPECT_EQ(bundle->Source(), stored);
        // The manager takes the stream over: open, read-only, a BundleStream.
        ASSERT_TRUE(stream) << size;
        EXPECT_TRUE(stream->IsOpen());
        EXPECT_TRUE(stream->CanRead());
        EXPECT_FALSE(stream->CanWrite());
        EXPECT_EQ(stream->Share(), assets::FileShare::Read);
        // The pointer has the base type, so the cast shows that later reads through it are
        // descrambled too.
        EXPECT_NE(dynamic_cast<BundleStream*>(stream.get()), nullptr);
        EXPECT_EQ(stream->Name(), stored);
    }
}

TEST_F(ScrambledFiles, ScramblingTwiceRestoresTheFile) {
    const Bytes plain = Pattern(5000);
    const auto once = Build("x_gameres_audio", plain);
    // The scrambled bytes go in as if they were plain. Exclusive-or with the same key twice gives
    // back the first value, so the second run undoes the first.
    const auto twice = Build("x_gameres_audio", ReadBytes(once));
    EXPECT_EQ(ReadBytes(twice), plain);
}

TEST_F(ScrambledFiles, SeeksAndPartialReadsDescrambleExactlyTheBytesRead) {
    const Bytes plain = Pattern(10000, 3);
    const auto stored = Build("a_gameres_audio_b", plain);
    BundleStream stream(stored, assets::FileMode::Open);
    EXPECT_EQ(stream.Length(), 10000);

    // The rows share one stream and must stay in this order, because a seek from Current starts
    // where the row before ended. After the read at 10500, -9000 leads to 1500, nothing is read,
    // and 100 more leads to 1600.
    const struct {
        std::int64_t seek;
        assets::SeekOrigin origin;
        std::int64_t position;  // where the read starts
        int offset, count;      // into an array of 64 bytes
        int expected;           // bytes read
    } cases[] = {
        {0, assets::SeekOrigin::Begin, 0, 0, 64, 64},
        {1, assets::SeekOrigin::Begin, 1, 10, 7, 7},
        {4999, assets::SeekOrigin::Begin, 4999, 63, 1, 1},
        {-20, assets::SeekOrigin::End, 9980, 8, 56, 20},  // cut short by the end of the file
        {0, assets::SeekOrigin::End, 10000, 0, 64, 0},
        {500, assets::SeekOrigin::End, 10500, 0, 64, 0},  // past the end: nothing
        {-9000, assets::SeekOrigin::Current, 1500, 0, 0, 0},
        {100, assets::SeekOrigin::Current, 1600, 32, 32, 32},
    };
    for (const auto& c : cases) {
        const std::string label = "at " + std::to_string(c.position) + " offset " +
                                  std::to_string(c.offset) + " count " + std::to_string(c.count);
        EXPECT_EQ(stream.Seek(c.seek, c.origin), c.position) << label;
        // The filler shows which elements were touched. Elements outside the bytes read must keep
        // 0xEE, so descrambling may not run over the whole array or the whole requested count.
        Bytes array(64, 0xEE);
        assets::FileStream& base = stream;  // readers know only the platform's stream
        const int n = base.Read(array, c.offset, c.count);
        ASSERT_EQ(n, c.expected) << label;
        for (int i = 0; i < 64; ++i) {
            const bool inside = i >= c.offset && i < c.offset + n;
            // In the row that starts at 9980 with offset 8, 20 bytes are read: element 8 holds
            // plain byte 9980, element 27 holds byte 9999, and element 28 is filler again.
            const std::uint8_t want =
                inside ? plain[static_cast<std::size_t>(c.position + i - c.offset)] : 0xEE;
            ASSERT_EQ(array[static_cast<std::size_t>(i)], want) << label << " element " << i;
        }
        // The position moves by the bytes read, not by those asked for: 9980 becomes 10000 after a
        // request for 56. A read past the end leaves it at 10500.
        EXPECT_EQ(stream.Position(), c.position + n) << label;
    }
}

TEST_F(ScrambledFiles, AnyWayOfSplittingTheReadsGivesThePlainFile) {
    const Bytes plain = Pattern(7777, 11);
    const auto stored = Build("a_gameres_audio_b", plain);
    // The pieces cover single bytes, sizes that do not divide 7777, the whole file in one read,
    // and more than the file holds. With 1000 the eighth read returns the last 777 bytes.
    for (const int piece : {1, 3, 1000, 1024, 4096, 7777, 9000}) {
        BundleStream stream(stored, assets::FileMode::Open, assets::FileAccess::Read,
                            assets::FileShare::Read);
        Bytes read;
        // Five unused elements stand in front, so the offset into the array differs from the
        // position in the file and a mix-up of the two would show.
        Bytes array(static_cast<std::size_t>(piece) + 5);
        // A read of zero bytes marks the end of the file and ends the loop. Shorter reads before
        // that are appended with their real length.
        for (int n; (n = stream.Read(array, 5, piece)) > 0;)
            read.insert(read.end(), array.begin() + 5, array.begin() + 5 + n);
        EXPECT_EQ(read, plain) << piece;
    }
}

TEST_F(ScrambledFiles, ReadsOutsideTheArrayAreRefusedAndChangeNothing) {
    const auto stored = Build("a_gameres_audio_b", Pattern(100));
    BundleStream stream(stored, assets::FileMode::Open);
    const struct {
        // The array has 16 elements. {10, 7} would end at 17, one too far, and {17, 0} is refused
        // although it reads nothing, because its start already lies outside.
        int offset, count;
    } cases[] = {{-1, 4}, {0, -1}, {0, 17}, {16, 1}, {10, 7}, {17, 0}};
    for (const auto& c : cases) {
        Bytes array(16, 0xEE);
        EXPECT_THROW((void)stream.Read(array, c.offset, c.count), engine::ArgumentError)
            << c.offset << "+" << c.count;
        EXPECT_EQ(array, Bytes(16, 0xEE));
        // A refused read must not move the stream either, or a caller that goes on reading would
        // miss bytes.
        EXPECT_EQ(stream.Position(), 0);
    }
    Bytes array(16, 0xEE);
    EXPECT_EQ(stream.Read(array, 16, 0), 0);  // an empty read at the very end is fine
    EXPECT_EQ(array, Bytes(16, 0xEE));
}

TEST_F(ScrambledFiles, AnEmptyFileDescramblesToAnEmptyBundle) {
    const auto stored = Build("a_gameres_audio_b", {});
    EXPECT_TRUE(ReadBytes(stored).empty());
    std::shared_ptr<assets::FileStream> stream;
    const auto bundle = decryption.LoadBundle({"a_gameres_audio_b", stored, 0}, stream);
    EXPECT_TRUE(bundle->Content().empty());
    Bytes array(4, 0xEE);
    BundleStream direct(stored, assets::FileMode::Open);
    // The end of the file is reported as 0 bytes, and the array is left untouched.
    EXPECT_EQ(direct.Read(array, 0, 4), 0);
    EXPECT_EQ(array, Bytes(4, 0xEE));
}

TEST_F(ScrambledFiles, FailuresReachTheCaller) {
    // The writer: a matching name whose file cannot be read; a plain name is never read.
    EXPECT_THROW((void)encryption.Encrypt({"a_gameres_audio", folder / "missing"}),
                 assets::FileNotFoundError);
    // A folder exists but cannot be read as a file, so this is an IOError, unlike the missing file
    // above.
    EXPECT_THROW((void)encryption.Encrypt({"a_gameres_audio", folder.Path()}), assets::IOError);
    EXPECT_FALSE(encryption.Encrypt({"plain.bundle", folder / "missing"}).Encrypted);

    // The reader: a missing file leaves no stream behind, even one handed in earlier.
    auto stream = std::make_shared<assets::FileStream>(Build("k_gameres_audio", Pattern(3)),
                                                       assets::FileMode::Open);
    EXPECT_THROW((void)decryption.LoadBundle({"a_gameres_audio", folder / "missing", 0}, stream),
                 assets::FileNotFoundError);
    // The pointer handed in held an open stream. It is cleared even though the load failed, so the
    // caller cannot take the old stream for the new one.
    EXPECT_EQ(stream, nullptr);
    EXPECT_THROW((void)decryption.LoadBundle({"a_gameres_audio", folder.Path(), 0}, stream),
                 assets::IOError);

    // Content that is not what the manifest says: the CRC of the plain bytes is what counts.
    const Bytes plain = Pattern(2048);
    const auto stored = Build("a_gameres_audio", plain);
    // The CRC of the stored bytes is passed as the expected one and is refused, which shows that
    // the check runs after descrambling.
    const std::uint32_t scrambledCrc = assets::Crc32(ReadBytes(stored));
    EXPECT_THROW((void)decryption.LoadBundle({"a_gameres_audio", stored, scrambledCrc}, stream),
                 assets::BundleLoadError);
    // The same file loads with 0 as the expected CRC, which leaves the content unchecked.
    EXPECT_EQ(decryption.LoadBundle({"a_gameres_audio", stored, 0}, stream)->Content(), plain);
}

TEST_F(ScrambledFiles, TheAsynchronousLoadEndsOnTheNextFrame) {
    tasks::ManualFrames frames;
    const Bytes plain = Pattern(5000, 5);
    const auto stored = Build("a_gameres_audio", plain);
    std::shared_ptr<assets::FileStream> stream;
    auto pending =
        decryption.LoadBundleAsync({"a_gameres_audio", stored, assets::Crc32(plain)}, stream);
    // The stream is opened inside the call, so the caller has it before the first frame passes.
    // The content follows later through the task.
    ASSERT_TRUE(stream);  // handed over at once
    EXPECT_FALSE(pending.IsDone());
    // The load keeps its stream even when the manager lets go of it early.
    stream.reset();
    frames.Step();
    ASSERT_TRUE(pending.IsSucceeded());
    EXPECT_EQ(pending.Result()->Content(), plain);

    // The file opens normally and the wrong CRC is noticed during the load, so the error arrives
    // through the task and not from the call.
    auto failing = decryption.LoadBundleAsync({"a_gameres_audio", stored, 1}, stream);
    frames.Step();
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(failing.Exception()), assets::BundleLoadError);

    // Here opening fails inside the call, so the error is thrown at once and no task is returned.
    // Callers have to handle both ways of failing.
    EXPECT_THROW((void)decryption.LoadBundleAsync({"a_gameres_audio", folder / "none", 0}, stream),
                 assets::FileNotFoundError);
    EXPECT_EQ(stream, nullptr);
}

TEST(FileStreamDecryptionSettings, TheLoaderReadsThroughAKilobyteBuffer) {
    EXPECT_EQ(FileStreamDecryption().GetManagedReadBufferSize(), 1024u);
}

}  // namespace
