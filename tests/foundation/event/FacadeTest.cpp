// The shared bus behind EventMgr, bus instances, the name table and the start-up event names.
// The name table is process-wide, so keys are compared with StringToHash's answers, never with
// fixed numbers (KeyNumberingTest checks the numbering in a process of its own).

#include "foundation/event/EventMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/event/MainEvent.h"
#include "platform/engine/Console.h"
#include "tests/foundation/event/Probe.h"

namespace {

using EventDispatcher::Action;
using EventDispatcher::EventExtension;
using EventDispatcher::MakeHandler;
using EventDispatcher::StringExtension;
using eventtest::Probe;
using Log = std::vector<std::string>;

// Neither name may be used before this test: second is first + 1 only when both are new and
// nothing else takes a key in between. The later lookups pass the same text as another string
// type, so the text alone selects the key.
TEST(EventNames, ANameKeepsItsKeyAndNewNamesGetTheNext) {
    const int first = StringExtension::StringToHash("Names.First");
    const int second = StringExtension::StringToHash(std::string("Names.Second"));
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(StringExtension::StringToHash(std::string_view("Names.First")), first);
    EXPECT_EQ(StringExtension::HashToString(first), "Names.First");
    EXPECT_EQ(StringExtension::HashToString(second), "Names.Second");
    // A number that no name holds reads back as an empty string instead of failing. Keys start at
    // 1 and rise by one, so 0 is never given out and two billion is out of reach here.
    EXPECT_EQ(StringExtension::HashToString(2'000'000'001), "");
    EXPECT_EQ(StringExtension::HashToString(0), "");
}

TEST(EventNames, EveryUseOfANewNameGivesItAKey) {
    engine::ScopedConsoleCapture capture;
    std::vector<std::string> log;
    Probe p("p", log);
    EventMgr::Dispatch("Names.DispatchedFirst", 1);
    const int dispatched = StringExtension::StringToHash("Names.DispatchedFirst");
    EventMgr::RemoveEventListener("Names.RemovedFirst", MakeHandler<&Probe::OnInt>(p));
    const int removed = StringExtension::StringToHash("Names.RemovedFirst");
    // No other new name comes between the two, so their keys are neighbours. An unknown name is
    // entered in the table even when it is only being removed.
    EXPECT_EQ(removed, dispatched + 1);
    EXPECT_EQ(StringExtension::HashToString(removed), "Names.RemovedFirst");
    // Nobody handled either, and removal from an event without handlers writes nothing.
    EXPECT_TRUE(capture.Sink().AllMessages().empty());
    // A later registration under the dispatched name uses its key.
    EXPECT_TRUE(EventMgr::AddEventListener("Names.DispatchedFirst", MakeHandler<&Probe::OnInt>(p)));
    // The dispatch of 1 came before the registration and is not kept for later listeners, so the
    // log holds only "p:2".
    EventMgr::Dispatch(dispatched, 2);
    EXPECT_EQ(log, Log{"p:2"});
    // The bus lives as long as the process while p ends with this test, so the handler has to
    // leave the list here.
    EventMgr::RemoveEventListener(dispatched, MakeHandler<&Probe::OnInt>(p));
}

TEST(EventNames, ANullNameIsRefusedBeforeAnythingHappens) {
    engine::ScopedConsoleCapture capture;
    std::vector<std::string> log;
    Probe p("p", log);
    // Held in a typed variable so that each call below receives it as a C-string name.
    const char* none = nullptr;
    EXPECT_THROW(StringExtension::StringToHash(none), engine::ArgumentError);
    EXPECT_THROW(EventMgr::AddEventListener(none, MakeHandler<&Probe::OnInt>(p)),
                 engine::ArgumentError);
    EXPECT_THROW(EventMgr::RemoveEventListener(none, MakeHandler<&Probe::OnInt>(p)),
                 engine::ArgumentError);
    EXPECT_THROW(EventMgr::Dispatch(none, 1), engine::ArgumentError);
    // The exception is the whole report: a refused name writes nothing to the console.
    EXPECT_TRUE(capture.Sink().AllMessages().empty());
}

TEST(EventMgrFacade, NamesAndKeysAddressTheSameList) {
    engine::ScopedConsoleCapture capture;
    std::vector<std::string> log;
    Probe byName("byName", log), byKey("byKey", log);
    const std::string name = "Facade.SameList";
    const int key = StringExtension::StringToHash(name);
    EXPECT_TRUE(EventMgr::AddEventListener(name, MakeHandler<&Probe::OnText>(byName)));
    EXPECT_TRUE(EventMgr::AddEventListener(key, MakeHandler<&Probe::OnText>(byKey)));
    // This handler was added by name and is now offered by key. Both reach one list, so it counts
    // as a duplicate: the call returns false and logs an error, and the handler still runs once
    // per dispatch.
    EXPECT_FALSE(EventMgr::AddEventListener(key, MakeHandler<&Probe::OnText>(byName)));
    EventMgr::Dispatch(name.c_str(), "a");
    EventMgr::Dispatch(key, "b");
    EventMgr::RemoveEventListener(name, MakeHandler<&Probe::OnText>(byName));
    EventMgr::Dispatch(std::string_view(name), "c");
    EventMgr::RemoveEventListener(key, MakeHandler<&Probe::OnText>(byKey));
    EventMgr::Dispatch(name, "d");
    // "a" and "b" reach both probes in the order they were added. Removing byName by its name
    // leaves "c" for byKey alone, and after the removal by key nobody is left for "d".
    EXPECT_EQ(log, (Log{"byName:a", "byKey:a", "byName:b", "byKey:b", "byKey:c"}));
    // The duplicate was offered by key, yet the message shows the name, so the text is looked up
    // from the key.
    EXPECT_EQ(
        capture.Sink().Messages(engine::LogKind::Error),
        Log{"重复添加相同事件: Event: Facade.SameList Method: byName (eventtest::Probe).OnText"});
}

TEST(EventMgrFacade, StartUpEventsCarryTheirArgumentLists) {
    engine::ScopedConsoleCapture capture;
    std::string seen;
    // The handlers are kept in variables because one made from a callable equals only its own
    // copies. Wrapping the same lambda again for the removal would match nothing and leave the
    // first one registered.
    const Action<std::string, std::string> onVersion(
        [&](const std::string& v, const std::string& r) { seen += v + "/" + r + ";"; });
    const Action<int, int, std::int64_t, std::int64_t> onProgress(
        [&](int tc, int cc, std::int64_t tb, std::int64_t cb) {
            seen += std::to_string(tc) + "," + std::to_string(cc) + "," + std::to_string(tb) + "," +
                    std::to_string(cb) + ";";
        });
    const Action<float> onUpdate([&](float v) { seen += std::to_string(v) + ";"; });
    EventMgr::AddEventListener(MainEvent::App_Version, onVersion);
    EventMgr::AddEventListener("OnDownloadProgressCallback", onProgress);
    EventMgr::AddEventListener(MainEvent::Assets_Progress_Update, onUpdate);
    // Both parameters are std::string, but the first argument is a literal and the second a
    // std::string; one dispatch may mix the two.
    EventMgr::Dispatch(MainEvent::App_Version, "1.0.2", std::string("7"));
    // Five billion does not fit in 32 bits, so a byte count cut to int on the way would show up in
    // the expected text. The value needs a 64-bit long.
    const long totalBytes = 5'000'000'000L;
    EventMgr::Dispatch("OnDownloadProgressCallback", 3, 1, totalBytes, 100L);
    EventMgr::Dispatch(MainEvent::Assets_Progress_Update, 0.5f);
    // std::to_string writes a float with six decimals, so 0.5f becomes "0.500000".
    EXPECT_EQ(seen, "1.0.2/7;3,1,5000000000,100;0.500000;");
    EXPECT_TRUE(capture.Sink().AllMessages().empty());
    // The lambdas write to the local string seen, so they must not stay on the shared bus after
    // this test.
    EventMgr::RemoveEventListener(MainEvent::App_Version, onVersion);
    EventMgr::RemoveEventListener("OnDownloadProgressCallback", onProgress);
    EventMgr::RemoveEventListener(MainEvent::Assets_Progress_Update, onUpdate);
}

TEST(EventMgrFacade, MainEventNamesAreTheConstantNamesWithoutUnderscores) {
    // The texts are fixed here because a listener using a constant and a dispatcher spelling the
    // literal meet on one key only while both strings are equal.
    const std::vector<std::pair<std::string, std::string>> names = {
        {MainEvent::App_Version, "AppVersion"},
        {MainEvent::Assets_Progress_Start, "AssetsProgressStart"},
        {MainEvent::Assets_Progress_End, "AssetsProgressEnd"},
        {MainEvent::Assets_Progress_Update, "AssetsProgressUpdate"},
        {MainEvent::Assets_Download_Failed, "AssetsDownloadFailed"},
        {MainEvent::Boot_Message, "BootMessage"},
        {MainEvent::Version_NewMessage, "VersionNewMessage"},
        {MainEvent::Language_Changed, "LanguageChanged"},
    };
    for (const auto& [value, expected] : names) EXPECT_EQ(value, expected);
}

TEST(EventInstances, EachBusHasItsOwnListsButSharesTheNames) {
    engine::ScopedConsoleCapture capture;
    std::vector<std::string> log;
    Probe a("a", log), b("b", log);
    // These buses are local and declared after the probes, so their lists are destroyed before the
    // targets and the test needs no removals at its end.
    EventDispatcher::Event first, second;
    const int key = StringExtension::StringToHash("Instances.Shared");
    EXPECT_TRUE(EventExtension::AddEventListener(first, key, MakeHandler<&Probe::OnInt>(a)));
    // The same handler is accepted again because duplicates are judged within one bus.
    EXPECT_TRUE(EventExtension::AddEventListener(second, key, MakeHandler<&Probe::OnInt>(a)));
    EXPECT_TRUE(EventExtension::AddEventListener(second, key, MakeHandler<&Probe::OnInt>(b)));
    EventExtension::Dispatch(first, key, 1);
    EventExtension::RemoveEventListener(second, key, MakeHandler<&Probe::OnInt>(a));
    EventExtension::Dispatch(second, key, 2);
    // The 1 goes to first, where only a is registered. Removing a from second leaves b alone there
    // to receive the 2.
    EXPECT_EQ(log, (Log{"a:1", "b:2"}));

    std::vector<std::string> fatal;
    // The listener belongs to first alone. It takes over what OnFail throws, so the dispatch below
    // returns normally, and its message is the bare method name.
    first.FatalExceptionListener(
        [&](const std::exception&, const std::string& m) { fatal.push_back(m); });
    EventExtension::AddEventListener(first, StringExtension::StringToHash("Instances.Fail"),
                                     MakeHandler<&Probe::OnFail>(a));
    EventExtension::Dispatch(first, StringExtension::StringToHash("Instances.Fail"));
    EXPECT_EQ(fatal, Log{"OnFail"});
}

}  // namespace
