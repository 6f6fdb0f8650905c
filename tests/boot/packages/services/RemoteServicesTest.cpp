/*
 * Checks how a download address is joined from a host folder and a file name. The main and the
 * fallback address follow the same rule, each with its own host: folder, slash, name, without
 * tidying the folder. Names that could step out of the folder or change the meaning of the address
 * raise an ArgumentError from both methods.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "boot/packages/services/RemoteServices.h"
#include "platform/engine/Exceptions.h"

namespace {

const std::string kVersionFolder = "http://127.0.0.1:8080/res/Android/Main/1.0.5";

TEST(RemoteServices, AddressesAreTheHostFolderASlashAndTheFileName) {
    // The manager knows the service only through its interface.
    std::unique_ptr<assets::RemoteAddressService> same =
        std::make_unique<RemoteServices>(kVersionFolder, kVersionFolder);
    const std::vector<std::string> names = {"main_assets.bundle",
                                            "a_gameres_audio_b.bundle",
                                            "PackageManifest_Main_1.0.5.hash",
                                            "sub/folder/file.bundle",
                                            "声音.bundle",
                                            "x"};
    for (const auto& name : names) {
        EXPECT_EQ(same->GetMainUrl(name), kVersionFolder + "/" + name);
        EXPECT_EQ(same->GetFallbackUrl(name), kVersionFolder + "/" + name);
    }

    // Each address comes from its own host, nothing else is added or trimmed.
    RemoteServices two("http://main.test/base", "http://backup.test/other/");
    EXPECT_EQ(two.GetMainUrl("f.bundle"), "http://main.test/base/f.bundle");
    // The host's own final slash is kept, so the joined address has two of them. Callers must pass
    // a folder without one.
    EXPECT_EQ(two.GetFallbackUrl("f.bundle"), "http://backup.test/other//f.bundle");
    RemoteServices empty("", "");
    EXPECT_EQ(empty.GetMainUrl("f.bundle"), "/f.bundle");
}

TEST(RemoteServices, NamesThatWouldLeaveTheVersionFolderAreRefused) {
    RemoteServices services(kVersionFolder, kVersionFolder);
    // Refused are the empty name, parts that are "." or "..", empty parts made by a leading,
    // double or final slash, backslashes, "?" and "#", which would start a query or a fragment,
    // and control characters. The last text is given its length of 5, because a plain C string
    // would end at the zero and test only "nul".
    const std::vector<std::string> refused = {
        "",     "..",   ".",        "../x",  "a/../../b", "a/./b",      "/abs",
        "a//b", "dir/", "a\\..\\b", "x?y=1", "x#frag",    "line\nfeed", std::string("nul\0x", 5)};
    for (const auto& name : refused) {
        EXPECT_THROW((void)services.GetMainUrl(name), engine::ArgumentError) << name;
        EXPECT_THROW((void)services.GetFallbackUrl(name), engine::ArgumentError) << name;
    }
    // Dots inside a part are ordinary.
    EXPECT_EQ(services.GetMainUrl("..hidden"), kVersionFolder + "/..hidden");
    EXPECT_EQ(services.GetMainUrl("a..b/c.d"), kVersionFolder + "/a..b/c.d");
}

}  // namespace
