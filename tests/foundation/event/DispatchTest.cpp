// The dispatcher: order, held-back changes, re-entry, failures and their reports.

#include "foundation/event/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/event/StringExtension.h"
#include "platform/engine/Console.h"
#include "tests/foundation/event/Probe.h"

namespace {

using EventDispatcher::Action;
using EventDispatcher::Handler;
using EventDispatcher::MakeHandler;
using EventDispatcher::StringExtension;
using eventtest::Mortal;
using eventtest::Probe;
using Log = std::vector<std::string>;

// Gives each test its own dispatcher, call log and console capture. The probes of a test write to
// the one log, so its order is the order of calls across handlers.
class DispatchTest : public ::testing::Test {
protected:
    std::vector<std::string> Errors() const {
        return capture.Sink().Messages(engine::LogKind::Error);
    }
    std::vector<std::string> Exceptions() const {
        return capture.Sink().Messages(engine::LogKind::Exception);
    }
    // The handlers registered under a key, as "<target name>" of each probe, in order.
    Log Registered(int key) const {
        Log names;
        // A key without a list and a key with an emptied list both give an empty result here;
        // tests that care about the difference ask Find directly.
        if (const auto* list = bus.Find(key)) {
            for (const Handler& handler : list->Handlers()) names.push_back(handler.TargetText());
        }
        return names;
    }

    engine::ScopedConsoleCapture capture;
    EventDispatcher::EventDispatcher bus;
    Log log;
    // Hashing the name also makes it known for this number, which is how the messages below can
    // show "Dispatch.Main" when given just the key.
    const int key = StringToHash("Dispatch.Main");
    const std::string keyName = "Dispatch.Main";

    static int StringToHash(const char* name) { return StringExtension::StringToHash(name); }
};

TEST_F(DispatchTest, CallsHandlersInRegistrationOrderWithTheirArguments) {
    Probe a("a", log), b("b", log), c("c", log);
    EXPECT_TRUE(bus.AddEventListener(key, MakeHandler<&Probe::OnText>(a)));
    EXPECT_TRUE(bus.AddEventListener(key, MakeHandler<&Probe::OnText>(b)));
    EXPECT_TRUE(bus.AddEventListener(key, MakeHandler<&Probe::OnText>(c)));
    bus.Send(key, "one");
    // This handler is built anew, yet it removes the registered one: handlers are matched by
    // target and method, not by being the same object.
    bus.RemoveEventListener(key, MakeHandler<&Probe::OnText>(b));
    bus.Send(key, std::string("two"));
    EXPECT_EQ(log, (Log{"a:one", "b:one", "c:one", "a:two", "c:two"}));
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(DispatchTest, ArgumentsAreMatchedAfterNormalising) {
    Probe p("p", log);
    // The handler takes std::int64_t, which is long on this platform according to the conversion
    // messages below. That is a different type from long long, so 5LL matches directly only
    // because arguments are normalised first.
    bus.AddEventListener(key, MakeHandler<&Probe::OnLong>(p));
    bus.Send(key, 5LL);  // long long travels as std::int64_t: the direct call
    bus.Send(key, 6);    // int is widened by the generic call
    // 2 to the power of 40 is 1099511627776, which does not fit in 32 bits, so a detour through
    // int would show in the log.
    const std::int64_t big = 1LL << 40;
    bus.Send(key, big);
    const int other = StringToHash("Dispatch.Text");
    bus.AddEventListener(other, MakeHandler<&Probe::OnText>(p));
    const char* nullText = nullptr;
    bus.Send(other, nullText);  // a null C string is the empty text
    bus.Send(other, std::string_view("view"));
    EXPECT_EQ(log, (Log{"p:L5", "p:L6", "p:L1099511627776", "p:", "p:view"}));
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(DispatchTest, SixArgumentsTravelDirectlyAndBoxed) {
    std::string seen;
    // Writes all six arguments into one text, so a lost, swapped or badly converted argument
    // changes the result.
    bus.AddEventListener(
        key, Action<int, std::int64_t, std::string, bool, double, char>(
                 [&](int a, std::int64_t b, const std::string& c, bool d, double e, char f) {
                     seen += std::to_string(a) + std::to_string(b) + c + (d ? "T" : "F") +
                             std::to_string(int(e)) + f + ";";
                 }));
    bus.Send(key, 1, std::int64_t{2}, "x", true, 3.0, 'z');   // direct
    bus.Send(key, 4, 5, std::string("y"), false, 6.0f, 'w');  // boxed: int->int64, float->double
    // The first call adds 1, 2, x, T, 3, z and the second 4, 5, y, F, 6, w, each closed by a
    // semicolon. Both routes must deliver the same kind of values.
    EXPECT_EQ(seen, "12xT3z;45yF6w;");
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(DispatchTest, SendWithoutAListDoesNothing) {
    const int never = StringToHash("Dispatch.Never");
    bus.Send(never, 1);
    Probe x("x", log);
    // Removing from a key that has no list is silent and makes no list. Once a list exists,
    // removing an unknown handler is reported as an error, as the next test shows.
    bus.RemoveEventListener(never, MakeHandler<&Probe::OnInt>(x));
    EXPECT_EQ(bus.Find(never), nullptr);
    EXPECT_TRUE(capture.Sink().AllMessages().empty());
}

TEST_F(DispatchTest, DuplicateAndMissingRegistrationMessages) {
    Probe hero("hero", log);
    EXPECT_TRUE(bus.AddEventListener(key, MakeHandler<&Probe::OnInt>(hero)));
    // The same method and target written in another way, with a pointer instead of a reference,
    // still counts as a duplicate. The refusal shows both in the return value and in an error
    // line.
    EXPECT_FALSE(bus.AddEventListener(key, Action<int>::From<&Probe::OnInt>(&hero)));
    bus.RemoveEventListener(key, MakeHandler<&Probe::OnInt>(hero));
    // The first removal succeeded, so this second one finds nothing and produces the second of the
    // three expected errors.
    bus.RemoveEventListener(key, MakeHandler<&Probe::OnInt>(hero));
    // A key that no name received shows the empty name.
    const int unnamed = 2'000'000'000;
    EXPECT_TRUE(bus.AddEventListener(unnamed, MakeHandler<&Probe::OnInt>(hero)));
    EXPECT_FALSE(bus.AddEventListener(unnamed, MakeHandler<&Probe::OnInt>(hero)));
    EXPECT_EQ(Errors(),
              (Log{"重复添加相同事件: Event: Dispatch.Main Method: hero (eventtest::Probe).OnInt",
                   "事件删除失败,不存在的注册: Event: Dispatch.Main Method: hero "
                   "(eventtest::Probe).OnInt",
                   "重复添加相同事件: Event:  Method: hero (eventtest::Probe).OnInt"}));
    // The emptied list stays and still answers.
    ASSERT_NE(bus.Find(key), nullptr);
    // Removing the last handler empties the list without deleting it, so Find still returns it.
    EXPECT_TRUE(bus.Find(key)->Handlers().empty());
}

TEST_F(DispatchTest, ArgumentCountsThatDoNotFit) {
    Probe none("none", log), one("one", log);
    bus.AddEventListener(key, MakeHandler<&Probe::OnCall>(none));
    bus.AddEventListener(key, MakeHandler<&Probe::OnInt>(one));
    bus.Send(key);  // the one-parameter handler is passed over silently
    EXPECT_EQ(log, Log{"none"});
    EXPECT_TRUE(Exceptions().empty());
    // Too many arguments are treated differently from too few: the handler without parameters is
    // not called and a mismatch is logged, while the other handler still receives 3.
    bus.Send(key, 3);  // the parameterless handler is a failure
    EXPECT_EQ(log, (Log{"none", "one:3"}));
    ASSERT_EQ(Exceptions().size(), 1u);
    // rfind with position 0 tests whether the text starts with the given prefix. What follows the
    // prefix in a logged exception is left open; the other checks of exception lines do the same.
    EXPECT_EQ(Exceptions()[0].rfind("函数名[none (eventtest::Probe).OnCall]:engine::ArgumentError: "
                                    "parameter count mismatch",
                                    0),
              0u)
        << Exceptions()[0];
}

// Plain numbers sent to a handler of another numeric type: what converts arrives, what does not is
// that handler's failure, as the generic call decides.
struct NumberCase {
    const char* name;
    // The sending is kept as a function so that the argument keeps its exact static type, such as
    // short or unsigned, until it reaches Send.
    std::function<void(EventDispatcher::EventDispatcher&, int)> send;
    // Builds the handler for a log that the test owns. The handler refers to that log, so the log
    // must outlive the registration.
    std::function<Handler(Log&)> handler;
    std::string expected;  // the handler's log line, or the start of the failure message
};

// The value of the tag is ignored; its type alone selects the parameter type of the handler.
Handler Logging(Log& log, auto tag) {
    using T = decltype(tag);
    // This handler has no target, just a method name, so failure messages show it as "[.OnNumber]"
    // with nothing before the dot. std::to_string prints six decimals for floating types, so 0.5
    // is logged as "0.500000".
    return Action<T>([&log](const T& value) { log.push_back(std::to_string(value)); }, "OnNumber");
}

class NumberConversions : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberConversions, MatchTheGenericCall) {
    const NumberCase& c = GetParam();
    engine::ScopedConsoleCapture capture;
    EventDispatcher::EventDispatcher bus;
    Log log;
    const int key = StringExtension::StringToHash("Dispatch.Numbers");
    bus.AddEventListener(key, c.handler(log));
    c.send(bus, key);
    const auto exceptions = capture.Sink().Messages(engine::LogKind::Exception);
    // An expected text that starts with "engine::" marks a failure case: the handler must not run
    // and exactly one exception is logged. Any other text is the line the handler writes.
    if (c.expected.rfind("engine::", 0) == 0) {
        EXPECT_TRUE(log.empty());
        ASSERT_EQ(exceptions.size(), 1u);
        EXPECT_EQ(exceptions[0].rfind("函数名[.OnNumber]:" + c.expected, 0), 0u) << exceptions[0];
    } else {
        EXPECT_EQ(log, Log{c.expected});
        EXPECT_TRUE(exceptions.empty());
    }
}

// The accepted cases widen within the integers or from float to double. The type decides, not the
// value: a std::int64_t of 1 would fit into int and is still refused, and so is int to double.
// Neither bool nor char passes as an int.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, NumberConversions,
    ::testing::Values(
        NumberCase{"IntToWide", [](auto& bus, int key) { bus.Send(key, 5); },
                   [](Log& log) { return Logging(log, std::int64_t{}); }, "5"},
        NumberCase{"UnsignedToWide", [](auto& bus, int key) { bus.Send(key, 7u); },
                   [](Log& log) { return Logging(log, std::int64_t{}); }, "7"},
        NumberCase{"ShortToInt", [](auto& bus, int key) { bus.Send(key, short{-3}); },
                   [](Log& log) { return Logging(log, int{}); }, "-3"},
        NumberCase{"FloatToDouble", [](auto& bus, int key) { bus.Send(key, 0.5f); },
                   [](Log& log) { return Logging(log, double{}); }, "0.500000"},
        NumberCase{"UnsignedToInt", [](auto& bus, int key) { bus.Send(key, 7u); },
                   [](Log& log) { return Logging(log, int{}); },
                   "engine::InvalidCastError: argument 1 of type unsigned int does not convert to "
                   "int"},
        NumberCase{"WideToInt", [](auto& bus, int key) { bus.Send(key, std::int64_t{1}); },
                   [](Log& log) { return Logging(log, int{}); },
                   "engine::InvalidCastError: argument 1 of type long does not convert to int"},
        NumberCase{"BoolToInt", [](auto& bus, int key) { bus.Send(key, true); },
                   [](Log& log) { return Logging(log, int{}); },
                   "engine::InvalidCastError: argument 1 of type bool does not convert to int"},
        NumberCase{"CharToInt", [](auto& bus, int key) { bus.Send(key, 'c'); },
                   [](Log& log) { return Logging(log, int{}); },
                   "engine::InvalidCastError: argument 1 of type char does not convert to int"},
        NumberCase{"DoubleToFloat", [](auto& bus, int key) { bus.Send(key, 0.5); },
                   [](Log& log) { return Logging(log, float{}); },
                   "engine::InvalidCastError: argument 1 of type double does not convert to "
                   "float"},
        NumberCase{"IntToDouble", [](auto& bus, int key) { bus.Send(key, 1); },
                   [](Log& log) { return Logging(log, double{}); },
                   "engine::InvalidCastError: argument 1 of type int does not convert to double"}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

TEST_F(DispatchTest, OneFailingHandlerAmongThree) {
    Probe a("a", log), f("f", log), c("c", log);
    std::vector<std::string> fatal;
    bus.FatalExceptionListener([&](const std::exception& error, const std::string& method) {
        fatal.push_back(std::string(error.what()) + "@" + method);
    });
    bus.AddEventListener(key, MakeHandler<&Probe::OnCall>(a));
    bus.AddEventListener(key, MakeHandler<&Probe::OnFail>(f));
    bus.AddEventListener(key, MakeHandler<&Probe::OnCall>(c));
    // The exception stays inside Send, so the sender never sees it and the handler after the
    // failing one still runs.
    EXPECT_NO_THROW(bus.Send(key));
    EXPECT_EQ(log, (Log{"a", "f", "c"}));
    // The callback receives the method name alone, while the console line also names the target
    // and its type.
    EXPECT_EQ(fatal, Log{"boom@OnFail"});
    ASSERT_EQ(Exceptions().size(), 1u);
    EXPECT_EQ(
        Exceptions()[0].rfind("函数名[f (eventtest::Probe).OnFail]:std::runtime_error: boom", 0),
        0u)
        << Exceptions()[0];
    bus.Send(key);  // still registered
    EXPECT_EQ(fatal.size(), 2u);
}

TEST_F(DispatchTest, FailureInsideTheGenericCallCarriesTheHandlersException) {
    Probe f("f", log);
    std::vector<std::string> fatal;
    bus.FatalExceptionListener([&](const std::exception& error, const std::string& method) {
        fatal.push_back(engine::ExceptionTypeName(error) + "@" + method);
    });
    bus.AddEventListener(key, Action<std::int64_t>::From<&Probe::OnFailInt>(f));
    // An int for a std::int64_t parameter rules out the direct call, so the failure travels
    // through the generic one.
    bus.Send(key, 1);  // int to std::int64_t: the generic call
    // On this route the callback gets the wrapping HandlerInvocationError, not the handler's own
    // exception. In the direct call of the previous test it got the original, with the text
    // "boom".
    EXPECT_EQ(fatal, Log{"EventDispatcher::HandlerInvocationError@OnFailInt"});
    ASSERT_EQ(Exceptions().size(), 1u);
    const std::string text = Exceptions()[0];
    EXPECT_EQ(text.rfind("函数名[f (eventtest::Probe).OnFailInt]:EventDispatcher::"
                         "HandlerInvocationError: the handler failed",
                         0),
              0u)
        << text;
    // The handler's own exception is not lost: it follows the wrapper in the logged text after the
    // arrow.
    EXPECT_NE(text.find(" ---> std::runtime_error: boom"), std::string::npos) << text;
}

TEST_F(DispatchTest, EachListKeepsTheFatalCallbackItWasMadeWith) {
    Probe f("f", log);
    std::vector<std::string> first, second;
    const int key1 = StringToHash("Dispatch.Fatal1");
    const int key2 = StringToHash("Dispatch.Fatal2");
    const int key3 = StringToHash("Dispatch.Fatal3");
    // The list for a key is made by its first registration and takes the callback set at that
    // moment. This one is made with no callback and stays so, although callbacks are set
    // afterwards.
    bus.AddEventListener(key1, MakeHandler<&Probe::OnFail>(f));  // made with none
    bus.FatalExceptionListener(
        [&](const std::exception&, const std::string& m) { first.push_back(m); });
    bus.AddEventListener(key2, MakeHandler<&Probe::OnFail>(f));
    bus.FatalExceptionListener(
        [&](const std::exception&, const std::string& m) { second.push_back(m); });
    bus.AddEventListener(key3, MakeHandler<&Probe::OnFail>(f));
    // Clearing the callback affects lists made later; those of key2 and key3 keep the ones they
    // were made with.
    bus.FatalExceptionListener(nullptr);
    bus.Send(key1);
    bus.Send(key2);
    bus.Send(key3);
    EXPECT_EQ(first, Log{"OnFail"});
    EXPECT_EQ(second, Log{"OnFail"});
    // The console report does not depend on a callback, so all three failures appear, including
    // the one from key1.
    EXPECT_EQ(Exceptions().size(), 3u);
}

TEST_F(DispatchTest, AFatalCallbackThatThrowsIsLoggedAndTheDispatchGoesOn) {
    Probe f("f", log), c("c", log);
    bus.FatalExceptionListener([](const std::exception&, const std::string&) {
        throw std::logic_error("callback broke");
    });
    bus.AddEventListener(key, MakeHandler<&Probe::OnFail>(f));
    bus.AddEventListener(key, MakeHandler<&Probe::OnCall>(c));
    EXPECT_NO_THROW(bus.Send(key));
    EXPECT_EQ(log, (Log{"f", "c"}));
    const Log exceptions = Exceptions();
    // Two reports in this order: the callback's own failure first, then the handler's. So the
    // callback runs before the handler's failure is logged, and its throwing must not suppress
    // that second line.
    ASSERT_EQ(exceptions.size(), 2u);
    EXPECT_EQ(
        exceptions[0].rfind("onFatalExceptionCall failed: std::logic_error: callback broke", 0),
        0u);
    EXPECT_EQ(
        exceptions[1].rfind("函数名[f (eventtest::Probe).OnFail]:std::runtime_error: boom", 0), 0u);
}

TEST_F(DispatchTest, NullHandlersAreRefusedAndNeverDisturbADispatch) {
    Probe a("a", log);
    bus.AddEventListener(key, MakeHandler<&Probe::OnInt>(a));
    Probe* nobody = nullptr;
    // An empty action and, on the next line, a method bound to a null target are both refused as
    // null handlers.
    EXPECT_FALSE(bus.AddEventListener(key, Action<int>()));
    EXPECT_FALSE(bus.AddEventListener(key, Action<int>::From<&Probe::OnInt>(nobody)));
    // Removing a null handler gives the same message as adding one, which makes the third expected
    // error. It leaves the registered handler alone.
    bus.RemoveEventListener(key, Action<int>());
    bus.Send(key, 1);
    EXPECT_EQ(log, Log{"a:1"});
    EXPECT_EQ(Errors(), (Log{"空的事件处理函数: Event: Dispatch.Main",
                             "空的事件处理函数: Event: Dispatch.Main",
                             "空的事件处理函数: Event: Dispatch.Main"}));
    EXPECT_EQ(Registered(key), Log{"a (eventtest::Probe)"});
}

// A refused null handler is no registration: the key's list is made by the first real one, with
// the fatal callback of that moment.
TEST_F(DispatchTest, ANullHandlerMakesNoList) {
    const int fresh = StringToHash("Dispatch.NullFirst");
    std::vector<std::string> early, late;
    bus.FatalExceptionListener(
        [&](const std::exception&, const std::string& m) { early.push_back(m); });
    EXPECT_FALSE(bus.AddEventListener(fresh, Action<>()));
    EXPECT_EQ(bus.Find(fresh), nullptr);
    bus.FatalExceptionListener(
        [&](const std::exception&, const std::string& m) { late.push_back(m); });
    Probe f("f", log);
    EXPECT_TRUE(bus.AddEventListener(fresh, MakeHandler<&Probe::OnFail>(f)));
    bus.Send(fresh);
    // Had the refused handler made a list, that list would hold the early callback and the failure
    // would have been reported there.
    EXPECT_TRUE(early.empty());
    EXPECT_EQ(late, Log{"OnFail"});
    EXPECT_EQ(Errors(), Log{"空的事件处理函数: Event: Dispatch.NullFirst"});
}

// An argument whose copy fails while it is boxed for one handler's generic call.
struct CopyFails {
    CopyFails() = default;
    // Copying throws, so passing such an argument by reference works, whereas storing a copy of it
    // in a box fails.
    CopyFails(const CopyFails&) { throw std::runtime_error("copy failed"); }
    CopyFails& operator=(const CopyFails&) = default;
};

TEST_F(DispatchTest, AFailureWhileBoxingIsThatHandlersFailure) {
    std::vector<std::string> fatal;
    bus.FatalExceptionListener([&](const std::exception& error, const std::string& m) {
        fatal.push_back(m + ":" + error.what());
    });
    // The parameter type does not match, so the argument has to be boxed for this handler. The
    // copy fails before any conversion is tried, which is why the report says "copy failed" and
    // not that the cast is invalid.
    bus.AddEventListener(key, Action<int>([&](int) { log.push_back("int"); }, "OnInt"));
    // The exact type goes by the direct call and is taken by reference, so no copy is made and
    // this handler runs despite the failure before it.
    bus.AddEventListener(
        key, Action<CopyFails>([&](const CopyFails&) { log.push_back("direct"); }, "OnDirect"));
    const CopyFails argument;
    EXPECT_NO_THROW(bus.Send(key, argument));
    EXPECT_EQ(log, Log{"direct"});
    EXPECT_EQ(fatal, Log{"OnInt:copy failed"});
    ASSERT_EQ(Exceptions().size(), 1u);
    EXPECT_EQ(Exceptions()[0].rfind("函数名[.OnInt]:std::runtime_error: copy failed", 0), 0u)
        << Exceptions()[0];
    // The failure must not leave the list marked as dispatching. Additions and removals are held
    // back in that state, and no running dispatch would be left to apply them.
    EXPECT_FALSE(bus.Find(key)->IsDispatching());
}

TEST_F(DispatchTest, DestroyedTargetsArePassedOverSilentlyAndDropped) {
    Mortal mortal(log);
    Probe after("after", log);
    auto shared = std::make_shared<Probe>("shared", log);
    bus.AddEventListener(key, MakeHandler<&Mortal::OnInt>(mortal));
    bus.AddEventListener(key, MakeHandler<&Probe::OnInt>(shared));
    bus.AddEventListener(key, MakeHandler<&Probe::OnInt>(after));
    bus.Send(key, 1);
    mortal.Destroy();
    // The handler does not keep its target alive: dropping this last owner is enough to end the
    // registration.
    shared.reset();
    bus.Send(key, 2);
    EXPECT_EQ(log, (Log{"mortal:1", "shared:1", "after:1", "after:2"}));
    EXPECT_TRUE(capture.Sink().AllMessages().empty());
    // The dispatch that met the dead targets also took them out of the list, without a message.
    EXPECT_EQ(Registered(key), Log{"after (eventtest::Probe)"});
    // A new object in the old one's place registers afresh, with no duplicate message.
    mortal.Reborn();
    // Accepted although the method and the place in memory are the same as before, because the
    // earlier registration belonged to the destroyed object.
    EXPECT_TRUE(bus.AddEventListener(key, MakeHandler<&Mortal::OnInt>(mortal)));
    bus.Send(key, 3);
    EXPECT_EQ(log.back(), "mortal:3");
    EXPECT_TRUE(Errors().empty());
}

// One step that the trigger handler makes while the event is being dispatched.
struct Step {
    enum Kind { Add, Remove } kind;
    bool expectedResult = true;  // of an Add
};

// Describes one sequence of changes to handler X made from inside a dispatch, with the calls
// expected in that dispatch and in the next one.
struct HeldBackCase {
    const char* name;
    // When set, X sits between the trigger and P, so it is still to be called at the time the
    // steps are made.
    bool xRegisteredBefore;
    std::vector<Step> steps;
    Log duringDispatch;     // calls of the dispatch in which the steps are made
    Log nextDispatch;       // calls of the dispatch after it
    bool duplicateMessage;  // one duplicate message for X, else none at all
};

// Takes WithParamInterface instead of TestWithParam, as DispatchTest already derives from the test
// class and a second such base would be ambiguous.
class HeldBackChanges : public DispatchTest, public ::testing::WithParamInterface<HeldBackCase> {};

TEST_P(HeldBackChanges, AreAppliedWhenTheDispatchEnds) {
    const HeldBackCase& c = GetParam();
    Probe trigger("t", log), p("p", log), x("x", log);
    const auto ofX = MakeHandler<&Probe::OnCall>(x);
    bool first = true;
    std::vector<bool> results;
    bus.AddEventListener(key, Action<>(
                                  [&] {
                                      log.push_back("t");
                                      // The steps are made in the first dispatch alone. The second
                                      // one changes nothing and so shows the list as the held-back
                                      // changes left it.
                                      if (!first) return;
                                      first = false;
                                      for (const Step& step : c.steps) {
                                          if (step.kind == Step::Add) {
                                              // The result is returned at once although the
                                              // addition itself waits, so it has to take the
                                              // changes already waiting into account.
                                              results.push_back(bus.AddEventListener(key, ofX));
                                          } else {
                                              bus.RemoveEventListener(key, ofX);
                                          }
                                      }
                                  },
                                  "trigger"));
    // The order of registration matters: X stands before P here, so an X that is removed and added
    // again shows up behind P.
    if (c.xRegisteredBefore) bus.AddEventListener(key, ofX);
    bus.AddEventListener(key, MakeHandler<&Probe::OnCall>(p));

    bus.Send(key);
    EXPECT_EQ(log, c.duringDispatch);
    log.clear();
    bus.Send(key);
    EXPECT_EQ(log, c.nextDispatch);

    std::vector<bool> expectedResults;
    for (const Step& step : c.steps) {
        if (step.kind == Step::Add) expectedResults.push_back(step.expectedResult);
    }
    EXPECT_EQ(results, expectedResults);
    // Inside a dispatch, removing a handler that is not registered gives no error line, unlike the
    // same call outside one. A duplicate addition is the one thing reported here.
    const Log expectedErrors =
        c.duplicateMessage
            ? Log{"重复添加相同事件: Event: Dispatch.Main Method: x (eventtest::Probe).OnCall"}
            : Log{};
    EXPECT_EQ(Errors(), expectedErrors);
}

constexpr Step kAdd{Step::Add, true};
constexpr Step kAddRefused{Step::Add, false};
// The result field keeps its default and is not read, since results are compared for additions
// alone.
constexpr Step kRemove{Step::Remove};

// In every case the running dispatch calls the handlers it started with. Take
// RemoveThenAddWhenRegistered: X is called once more in its old place, giving t, x, p. When the
// dispatch ends the removal and the addition are applied, and the next one gives t, p, x. AddTwice
// refuses the second addition although X is not in the list yet, because the first is already
// waiting.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HeldBackChanges,
    ::testing::Values(
        HeldBackCase{"Add", false, {kAdd}, {"t", "p"}, {"t", "p", "x"}, false},
        HeldBackCase{"AddTwice", false, {kAdd, kAddRefused}, {"t", "p"}, {"t", "p", "x"}, true},
        HeldBackCase{
            "AddWhenRegistered", true, {kAddRefused}, {"t", "x", "p"}, {"t", "x", "p"}, true},
        HeldBackCase{"AddThenRemove", false, {kAdd, kRemove}, {"t", "p"}, {"t", "p"}, false},
        HeldBackCase{"RemoveThenAddWhenRegistered",
                     true,
                     {kRemove, kAdd},
                     {"t", "x", "p"},
                     {"t", "p", "x"},
                     false},
        HeldBackCase{"RemoveLaterHandler", true, {kRemove}, {"t", "x", "p"}, {"t", "p"}, false},
        HeldBackCase{"RemoveUnregistered", false, {kRemove}, {"t", "p"}, {"t", "p"}, false},
        // A removal that finds no registration must not cancel the addition after it.
        HeldBackCase{"RemoveUnregisteredThenAdd",
                     false,
                     {kRemove, kAdd},
                     {"t", "p"},
                     {"t", "p", "x"},
                     false},
        HeldBackCase{"RemoveTwiceThenAddWhenRegistered",
                     true,
                     {kRemove, kRemove, kAdd},
                     {"t", "x", "p"},
                     {"t", "p", "x"},
                     false},
        HeldBackCase{"RemoveTwiceThenAddTwice",
                     false,
                     {kRemove, kRemove, kAdd, kAddRefused},
                     {"t", "p"},
                     {"t", "p", "x"},
                     true},
        HeldBackCase{"RemoveAddRemoveWhenRegistered",
                     true,
                     {kRemove, kAdd, kRemove},
                     {"t", "x", "p"},
                     {"t", "p"},
                     false},
        HeldBackCase{
            "AddRemoveAdd", false, {kAdd, kRemove, kAdd}, {"t", "p"}, {"t", "p", "x"}, false}),
    [](const ::testing::TestParamInfo<HeldBackCase>& info) { return info.param.name; });

TEST_F(DispatchTest, ANestedDispatchRunsTheSameHandlersAndChangesWaitForTheOuterEnd) {
    Probe u("u", log), x("x", log);
    int depth = 0;
    bus.AddEventListener(
        key, Action<int>(
                 [&](int round) {
                     log.push_back("t" + std::to_string(depth) + ":" + std::to_string(round));
                     // Lets the changes and the nested send happen once. Without the depth test
                     // the handler would send to itself without end, and the round test keeps the
                     // second Send free of changes.
                     if (round != 1 || depth > 0) return;
                     ++depth;
                     // Both changes are made before the inner send, so the inner dispatch would
                     // reveal them if its end, or its start, applied them.
                     bus.AddEventListener(key, MakeHandler<&Probe::OnInt>(x));
                     bus.RemoveEventListener(key, MakeHandler<&Probe::OnInt>(u));
                     bus.Send(key, 1);  // the inner dispatch
                     --depth;
                 },
                 "trigger"));
    bus.AddEventListener(key, MakeHandler<&Probe::OnInt>(u));
    bus.Send(key, 1);
    bus.Send(key, 2);
    // The outer call logs t0:1, the inner dispatch t1:1 and u:1, and the outer one then continues
    // with u:1. Neither calls x. In the second Send the changes are in force: x:2 appears and u is
    // gone.
    EXPECT_EQ(log, (Log{"t0:1", "t1:1", "u:1", "u:1", "t0:2", "x:2"}));
    EXPECT_TRUE(capture.Sink().AllMessages().empty());
}

TEST_F(DispatchTest, BoxedArgumentsSurviveANestedBoxedDispatchOfTheSameList) {
    // Direct and generic handlers in turns; the first generic one sends again from inside, with
    // another value that is boxed as well. The outer walk's later generic handlers keep seeing
    // the outer value.
    Probe direct("d", log), wide("w", log), late("late", log);
    bus.AddEventListener(key, MakeHandler<&Probe::OnInt>(direct));
    bus.AddEventListener(key, Action<std::int64_t>(
                                  [&](std::int64_t value) {
                                      log.push_back("n:L" + std::to_string(value));
                                      // Sends again for the value 1 alone, so the inner value 2
                                      // ends the nesting.
                                      if (value == 1) bus.Send(key, 2);
                                  },
                                  "OnNested"));
    bus.AddEventListener(key, MakeHandler<&Probe::OnLong>(wide));
    bus.AddEventListener(key, MakeHandler<&Probe::OnInt>(late));
    bus.Send(key, 1);
    // The outer walk gives d:1 and n:L1, the inner one d:2, n:L2, w:L2 and late:2, and the outer
    // one resumes with w:L1 and late:1. A box shared by both walks would turn w:L1 into w:L2.
    EXPECT_EQ(log, (Log{"d:1", "n:L1", "d:2", "n:L2", "w:L2", "late:2", "w:L1", "late:1"}));
    EXPECT_TRUE(capture.Sink().AllMessages().empty());
}

TEST_F(DispatchTest, HandlersMayDispatchOtherEvents) {
    const int other = StringToHash("Dispatch.Other");
    Probe o("o", log);
    bus.AddEventListener(other, MakeHandler<&Probe::OnText>(o));
    // Sending under another key from inside a handler is carried out at once. Changes to a list
    // wait for the end of its dispatch, but sends do not.
    bus.AddEventListener(key, Action<>([&] { bus.Send(other, "from main"); }));
    bus.Send(key);
    EXPECT_EQ(log, Log{"o:from main"});
}

TEST_F(DispatchTest, ReleaseInsideAHandlerLetsTheRunningDispatchFinish) {
    Probe after("after", log), late("late", log);
    std::vector<std::string> fatal;
    bus.AddEventListener(key, Action<>([&] {
                             log.push_back("release");
                             // Held back because the dispatch is running, and then dropped with
                             // the released list: this handler is called neither now nor by the
                             // list made later.
                             bus.AddEventListener(key, MakeHandler<&Probe::OnCall>(late));
                             // Takes the lists out of the dispatcher while one of them is being
                             // walked. That walk must still reach the handler after this one, so
                             // the running list has to stay alive until it ends.
                             bus.Release();
                         }));
    bus.AddEventListener(key, MakeHandler<&Probe::OnCall>(after));
    bus.Send(key);
    EXPECT_EQ(log, (Log{"release", "after"}));
    // The released key has no list any more, unlike a key whose handlers were removed one by one.
    EXPECT_EQ(bus.Find(key), nullptr);

    // The next registration makes a new list with the current fatal callback.
    bus.FatalExceptionListener(
        [&](const std::exception&, const std::string& m) { fatal.push_back(m); });
    Probe f("f", log);
    EXPECT_TRUE(bus.AddEventListener(key, MakeHandler<&Probe::OnFail>(f)));
    log.clear();
    bus.Send(key);
    // Just the new handler answers, so nothing from the released list was carried over.
    EXPECT_EQ(log, Log{"f"});
    EXPECT_EQ(fatal, Log{"OnFail"});
}

TEST_F(DispatchTest, ReleaseInsideANestedDispatch) {
    int calls = 0;
    bus.AddEventListener(key, Action<>([&] {
                             // The first call sends again from inside, and the second, now one
                             // level deeper, releases the dispatcher while two walks over the same
                             // list are open.
                             if (++calls == 1) {
                                 bus.Send(key);
                             } else {
                                 bus.Release();
                             }
                         }));
    Probe p("p", log);
    bus.AddEventListener(key, MakeHandler<&Probe::OnCall>(p));
    bus.Send(key);
    EXPECT_EQ(calls, 2);
    // One entry comes from the inner walk and one from the outer. Both finish after the release,
    // so the end of the inner walk must not destroy the list the outer one still uses.
    EXPECT_EQ(log, (Log{"p", "p"}));
    EXPECT_EQ(bus.Find(key), nullptr);
}

}  // namespace
