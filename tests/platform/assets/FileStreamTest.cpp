/*
 * Exercises FileStream on real files in a temporary folder: what the open modes do to existing and
 * absent files, how reads, writes and seeks move the one shared position, and which misuse raises
 * which error. Content is read back separately from the stream to confirm what reached the disk,
 * or that a refused operation changed nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets/FileStream.h"
#include "platform/engine/Exceptions.h"
#include "tests/support/TempFolder.h"

namespace {

using assets::FileAccess;
using assets::FileMode;
using assets::FileShare;
using assets::FileStream;
using Bytes = std::vector<std::uint8_t>;

Bytes B(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class FileStreamTest : public ::testing::Test {
protected:
    testsupport::TempFolder folder;
};

TEST_F(FileStreamTest, ModesOpenCreateTruncateAndAppendAsNamed) {
    // An existing file starts as "oldold". Writing "new" at position 0 without truncation replaces
    // three characters and gives "newold"; truncating first leaves "new"; appending starts at
    // position 6 and gives "oldoldnew".
    const struct {
        FileMode mode;
        FileAccess access;
        bool exists;
        std::string expectedContent;  // after writing "new" at the opened position
    } cases[] = {
        {FileMode::Open, FileAccess::ReadWrite, true, "newold"},
        {FileMode::OpenOrCreate, FileAccess::ReadWrite, true, "newold"},
        {FileMode::OpenOrCreate, FileAccess::Write, false, "new"},
        {FileMode::Create, FileAccess::ReadWrite, true, "new"},
        {FileMode::Create, FileAccess::Write, false, "new"},
        {FileMode::CreateNew, FileAccess::ReadWrite, false, "new"},
        {FileMode::Truncate, FileAccess::Write, true, "new"},
        {FileMode::Append, FileAccess::Write, true, "oldoldnew"},
        {FileMode::Append, FileAccess::Write, false, "new"},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A separate file per row ensures that a row with exists set to false really starts
        // without one.
        const auto path = folder / std::string("f").append(std::to_string(index++));
        if (c.exists) testsupport::WriteFile(path, "oldold");
        {
            // The stream lives in its own block so that it is closed before the file is read back.
            FileStream stream(path, c.mode, c.access, FileShare::None);
            stream.Write(B("new"), 0, 3);
        }
        // The index has already moved on here, so a failure that prints 1 concerns file f0.
        EXPECT_EQ(testsupport::ReadFile(path), c.expectedContent) << index;
    }

    const auto existing = folder / "existing";
    testsupport::WriteFile(existing, "x");
    EXPECT_THROW(FileStream(existing, FileMode::CreateNew), assets::IOError);
    EXPECT_THROW(FileStream(folder / "none", FileMode::Open), assets::FileNotFoundError);
    EXPECT_THROW(FileStream(folder / "none", FileMode::Truncate), assets::FileNotFoundError);
    // The path exists but is a folder, so the error is the general one and not FileNotFoundError.
    EXPECT_THROW(FileStream(folder.Path(), FileMode::Open, FileAccess::Read, FileShare::Read),
                 assets::IOError);
    // Modes that write need write access; Append writes only.
    EXPECT_THROW(FileStream(existing, FileMode::Create, FileAccess::Read, FileShare::Read),
                 engine::ArgumentError);
    EXPECT_THROW(FileStream(existing, FileMode::Append, FileAccess::ReadWrite, FileShare::Read),
                 engine::ArgumentError);
    // The arguments are checked before the file is touched: had Create opened it first, the
    // content would be gone.
    EXPECT_EQ(testsupport::ReadFile(existing), "x");
}

TEST_F(FileStreamTest, ReadsSeeksAndKnowsItsAccess) {
    const auto path = folder / "data";
    testsupport::WriteFile(path, "0123456789");
    FileStream stream(path, FileMode::Open, FileAccess::Read, FileShare::ReadWrite);
    EXPECT_TRUE(stream.CanRead());
    EXPECT_FALSE(stream.CanWrite());
    EXPECT_TRUE(stream.CanSeek());
    EXPECT_EQ(stream.Share(), FileShare::ReadWrite);
    EXPECT_EQ(stream.Name(), path);
    EXPECT_EQ(stream.Length(), 10);

    Bytes array(6, '.');
    // The offset applies to the array, not the file: bytes 0 to 3 of the file land at indexes 1 to
    // 4, and both ends keep their dots.
    EXPECT_EQ(stream.Read(array, 1, 4), 4);
    EXPECT_EQ(array, B(".0123."));
    // Three before the end of 10 bytes is position 7, so the next read asks for 6 bytes and gets
    // 3. The tail "23." is left over from the earlier read.
    EXPECT_EQ(stream.Seek(-3, assets::SeekOrigin::End), 7);
    EXPECT_EQ(stream.Read(array, 0, 6), 3);
    EXPECT_EQ(array, B("78923."));
    // At the end of the file a read returns 0 and does not throw.
    EXPECT_EQ(stream.Read(array, 0, 6), 0);
    stream.SetPosition(2);
    EXPECT_EQ(stream.Seek(3, assets::SeekOrigin::Current), 5);
    EXPECT_THROW(stream.Seek(-1, assets::SeekOrigin::Begin), assets::IOError);
    EXPECT_THROW(stream.Write(B("x"), 0, 1), assets::IOError);
    // Index 4 plus 3 bytes would need 7 elements, and the array has 6.
    EXPECT_THROW((void)stream.Read(array, 4, 3), engine::ArgumentError);

    stream.Close();
    // Closing a second time is allowed and does nothing more.
    stream.Close();
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_FALSE(stream.CanRead());
    // Once closed, the capability queries answer false, while operations on the file throw.
    EXPECT_THROW((void)stream.Read(array, 0, 1), assets::IOError);
    EXPECT_THROW((void)stream.Length(), assets::IOError);
    EXPECT_EQ(testsupport::ReadFile(path), "0123456789");
}

TEST_F(FileStreamTest, TheShortConstructorReadsAndWrites) {
    const auto path = folder / "rw";
    FileStream stream(path, FileMode::Create);
    EXPECT_TRUE(stream.CanRead());
    EXPECT_TRUE(stream.CanWrite());
    EXPECT_EQ(stream.Share(), FileShare::Read);
    // Skips two bytes of the source array and writes the next three, "cde".
    stream.Write(B("abcdef"), 2, 3);
    // Reading and writing share one position, which stands at 3 after the write, so it must go
    // back for the read to find anything.
    stream.SetPosition(0);
    Bytes array(3);
    EXPECT_EQ(stream.Read(array, 0, 3), 3);
    EXPECT_EQ(array, B("cde"));
    EXPECT_THROW(stream.Write(B("ab"), 1, 2), engine::ArgumentError);
}

}  // namespace
