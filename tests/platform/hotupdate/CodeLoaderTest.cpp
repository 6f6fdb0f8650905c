/*
 * Loads shared objects from their bytes into the running process and checks which types they
 * register, how a refusal is reported and what it leaves behind. Expected refusals go through
 * RefusalOf, which turns the thrown ModuleLoadError into its fault and checks the error's text on
 * the way. Results are then read from the loader's list of modules and from the type and field
 * registries. Order matters within a test, because names and types taken by one load decide how a
 * later one ends.
 */
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/hotupdate/CodeLoader.h"
#include "platform/hotupdate/ElfCheck.h"
#include "platform/resources/FieldRegistry.h"
#include "platform/resources/Fields.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/platform/hotupdate/ModuleBytes.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

// Every test loads its modules under names of its own: loaded modules and their types stay for the
// whole process, also when all tests run in one.

namespace hotupdate {
namespace {

using testing::ReadBytes;

class CodeLoaderTest : public ::testing::Test {
protected:
    engine::ScopedConsoleCapture capture;
    testsupport::TempFolder folder;
    engine::Engine engine{testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock)};

    // The fault of the refused load, or a failure when it loaded.
    static ModuleLoadFault RefusalOf(const std::string& name,
                                     const std::vector<std::uint8_t>& bytes) {
        // An exception of another type is not caught here and fails the calling test.
        try {
            CodeLoader::LoadModule(name, bytes);
        } catch (const ModuleLoadError& e) {
            EXPECT_EQ(e.ModuleName(), name);
            EXPECT_NE(std::string(e.what()).find("\"" + name + "\""), std::string::npos)
                << e.what();
            // AlreadyLoaded is the one fault where the name is rightly in use, by the earlier
            // module. After the other faults the name must not count as loaded.
            if (e.Fault() != ModuleLoadFault::AlreadyLoaded) {
                EXPECT_FALSE(CodeLoader::IsLoaded(name));
            }
            return e.Fault();
        }
        ADD_FAILURE() << name << " was loaded";
        // Something has to be returned after an unexpected load; the failure recorded above fails
        // the test even if the caller happens to expect this fault.
        return ModuleLoadFault::InvalidName;
    }
};

TEST_F(CodeLoaderTest, ALoadedModulesTypesServeViewTemplates) {
    // The name is only a label: despite its ".dll" ending, the bytes are an ELF shared object.
    const LoadedModule loaded = CodeLoader::LoadModule("Probe.dll", ReadBytes(PROBE_MODULE_GOOD));
    EXPECT_EQ(loaded.name, "Probe.dll");
    EXPECT_EQ(loaded.componentTypes, std::vector<std::string>{"HotUpdateProbe"});
    EXPECT_TRUE(CodeLoader::IsLoaded("Probe.dll"));

    std::string problem;
    const auto view = engine::ViewTemplate::ParseText("test", R"({
        "name": "Boot",
        "components": [{"type": "HotUpdateProbe", "fields": {"level": 7, "label": "hot"}}]
    })",
                                                      problem);
    ASSERT_TRUE(view) << problem;
    engine::SceneObject* made = engine::Instantiate(*view);
    ASSERT_NE(made, nullptr);
    const auto components = made->GetComponents<engine::Component>();
    // The test has no declaration of the module's class, so it finds the component by type name
    // and reads its field through the registry.
    const auto probe = std::find_if(components.begin(), components.end(),
                                    [](auto* c) { return c->TypeName() == "HotUpdateProbe"; });
    ASSERT_NE(probe, components.end());
    const auto level = engine::FieldRegistry::Instance().Find("HotUpdateProbe", "level");
    ASSERT_TRUE(level && level->get);
    // The getter wants a context that turns references into JSON. "level" is a plain number, so
    // the three overrides can return null.
    struct NoRefs : engine::WriteContext {
        nlohmann::json ObjectRef(const engine::SceneObject*) override { return nullptr; }
        nlohmann::json ComponentRef(const engine::Component*) override { return nullptr; }
        nlohmann::json AssetRef(const engine::Object*) override { return nullptr; }
    } writer;
    // The 7 stands only in the template, so reading it back shows that the value was written into
    // the module's object.
    EXPECT_EQ(level->get(**probe, writer), 7);
}

TEST_F(CodeLoaderTest, ModulesLoadedOneAfterAnotherAreEachTheirOwn) {
    EXPECT_EQ(CodeLoader::LoadModule("First.dll", ReadBytes(PROBE_MODULE_COMPANION)).componentTypes,
              std::vector<std::string>{"HotUpdateCompanion"});
    // The in-memory files are named by descriptor number; a number given out again must not bring
    // back the module loaded before.
    EXPECT_EQ(CodeLoader::LoadModule("Sequel.dll", ReadBytes(PROBE_MODULE_SEQUEL)).componentTypes,
              std::vector<std::string>{"SequelProbe"});
    // The same bytes under another name: a second copy, whose type name is taken.
    EXPECT_EQ(RefusalOf("Again.dll", ReadBytes(PROBE_MODULE_COMPANION)),
              ModuleLoadFault::RegistrationRefused);
    // By now the type SequelProbe is taken too, yet the fault is AlreadyLoaded: the used name is
    // reported before the used type.
    EXPECT_EQ(RefusalOf("First.dll", ReadBytes(PROBE_MODULE_SEQUEL)),
              ModuleLoadFault::AlreadyLoaded);
    const auto loaded = CodeLoader::LoadedModules();
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), "Sequel.dll"), loaded.end());
    // The refused second copy must not be listed, although its bytes equal those of a loaded
    // module.
    EXPECT_EQ(std::find(loaded.begin(), loaded.end(), "Again.dll"), loaded.end());
}

// The name serves twice, as the module name with ".dll" added and as the test's suffix, for which
// GoogleTest accepts only letters, digits and underscores.
struct RefusedModule {
    const char* name;
    const char* path;
    ModuleLoadFault fault;
    std::vector<std::string> typesNeverRegistered;
};

class CodeLoaderRefusalTest : public CodeLoaderTest,
                              public ::testing::WithParamInterface<RefusedModule> {};

TEST_P(CodeLoaderRefusalTest, NamesTheModuleAndRegistersNothing) {
    const RefusedModule& c = GetParam();
    EXPECT_EQ(RefusalOf(std::string(c.name) + ".dll", ReadBytes(c.path)), c.fault);
    // Types and their fields are kept in separate registries, so a clean-up of one alone would not
    // be enough.
    for (const std::string& type : c.typesNeverRegistered) {
        EXPECT_FALSE(engine::TypeRegistry::Instance().Contains(type)) << type;
        EXPECT_TRUE(engine::FieldRegistry::Instance().FieldsOf(type).empty()) << type;
    }
}

// The faults tell how far a module got: no entry point, an unsuitable version, or an entry that
// failed. Reporting failure and throwing both count as EntryFailed.
INSTANTIATE_TEST_SUITE_P(
    Modules, CodeLoaderRefusalTest,
    ::testing::Values(
        RefusedModule{
            "NoEntry", PROBE_MODULE_NO_ENTRY, ModuleLoadFault::NoEntryPoint, {"NoEntryProbe"}},
        // Its static initialiser registered a type before the version was read.
        RefusedModule{"WrongAbi",
                      PROBE_MODULE_WRONG_ABI,
                      ModuleLoadFault::AbiMismatch,
                      {"WrongAbiProbe", "WrongAbiStray"}},
        RefusedModule{
            "Failing", PROBE_MODULE_FAILING, ModuleLoadFault::EntryFailed, {"FailingProbe"}},
        RefusedModule{
            "Throwing", PROBE_MODULE_THROWING, ModuleLoadFault::EntryFailed, {"ThrowingProbe"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeLoaderTest, ATakenTypeNameRefusesTheModuleAndLeavesTheOwnerAlone) {
    EXPECT_EQ(RefusalOf("TakenName.dll", ReadBytes(PROBE_MODULE_TAKEN_NAME)),
              ModuleLoadFault::RegistrationRefused);
    EXPECT_TRUE(engine::TypeRegistry::Instance().Contains("Transform"));
    // The module must not add its own "level" field to the existing type either, even though its
    // registration was refused.
    EXPECT_FALSE(engine::FieldRegistry::Instance().Find("Transform", "level").has_value());
}

TEST_F(CodeLoaderTest, BytesThatAreNoModuleOfThisMachineNeverReachTheDynamicLoader) {
    const auto good = ReadBytes(PROBE_MODULE_GOOD);
    const std::string text = "MZ not a shared object";
    // The text lacks the ELF magic, so it is no shared object whatever its length.
    EXPECT_EQ(RefusalOf("Text.dll", {text.begin(), text.end()}), ModuleLoadFault::NotSharedObject);
    // A hundred bytes hold the whole 64-byte ELF header but not the data it refers to, so the
    // fault is Truncated and not NotSharedObject.
    EXPECT_EQ(RefusalOf("Cut.dll", {good.begin(), good.begin() + 100}), ModuleLoadFault::Truncated);
    // Picks whichever of the two machines is not the one running the test, so the case holds on
    // both.
    const std::uint16_t other = NativeMachine() == EM_AARCH64 ? EM_X86_64 : EM_AARCH64;
    EXPECT_EQ(RefusalOf("Foreign.dll", testing::WithMachine(good, other)),
              ModuleLoadFault::WrongArchitecture);
    // The bytes are those of the good module, which leaves the empty name as the only reason to
    // refuse.
    EXPECT_EQ(RefusalOf("", good), ModuleLoadFault::InvalidName);
}

TEST_F(CodeLoaderTest, ARefusedNameCanBeLoadedLater) {
    const std::string text = "not yet";
    EXPECT_EQ(RefusalOf("Later.dll", {text.begin(), text.end()}), ModuleLoadFault::NotSharedObject);
    // The first refusal came from the byte check, this one after the module's entry was called;
    // neither may reserve the name.
    EXPECT_EQ(RefusalOf("Later.dll", ReadBytes(PROBE_MODULE_FAILING)),
              ModuleLoadFault::EntryFailed);
    // A fixed build loads under the same name.
    EXPECT_EQ(CodeLoader::LoadModule("Later.dll", ReadBytes(PROBE_MODULE_LATER)).componentTypes,
              std::vector<std::string>{"LaterProbe"});
}

}  // namespace
}  // namespace hotupdate
