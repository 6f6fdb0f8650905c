// Handlers on their own: identity, message texts, liveness and the generic call's conversions.

#include "foundation/event/Handler.h"

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Exceptions.h"
#include "tests/foundation/event/Probe.h"

namespace {

using EventDispatcher::Action;
using EventDispatcher::Handler;
using EventDispatcher::HandlerInvocationError;
using EventDispatcher::MakeHandler;
using eventtest::Base;
using eventtest::Derived;
using eventtest::Mortal;
using eventtest::Probe;

// A free function has no object to carry a log, so it writes to this one. It outlives the single
// tests, so a test that reads it clears it first.
std::vector<std::string> freeLog;
void FreeHandler(int value) {
    freeLog.push_back("free:" + std::to_string(value));
}
// Takes the same parameter as FreeHandler, so the two handlers can differ only by function.
void OtherFreeHandler(int) {}

// Gives a method whose qualified name contains template arguments, for the check that method names
// come out bare.
template <class T>
struct Holder {
    void OnHeld(const T&) {}
};

// Has no Name method, unlike Probe, so its target text can only be its type.
struct Plain {
    void OnCall() {}
};

TEST(HandlerIdentity, SameMethodOnSameTargetIsEqualWhateverTheWayItWasMade) {
    std::vector<std::string> log;
    Probe a("a", log);
    Probe b("b", log);
    auto shared = std::make_shared<Probe>("s", log);

    // The results are stored as Handler so that handlers with different parameter lists can be
    // compared as one type.
    const Handler byReference = Action<int>::From<&Probe::OnInt>(a);
    const Handler byPointer = Action<int>::From<&Probe::OnInt>(&a);
    const Handler deduced = MakeHandler<&Probe::OnInt>(a);
    // A method taking std::int64_t made into handlers of two parameter lists.
    const Handler longAsInt = Action<int>::From<&Probe::OnLong>(a);
    // MakeHandler takes the parameter list from the method, here std::int64_t, while the handler
    // above declares int. They still compare equal, so the parameter list is not part of a
    // handler's identity.
    const Handler longAsLong = MakeHandler<&Probe::OnLong>(a);

    EXPECT_EQ(byReference, byPointer);
    EXPECT_EQ(byReference, deduced);
    EXPECT_EQ(longAsInt, longAsLong);
    // A handler made from a shared_ptr equals one made from a plain reference to the same object,
    // so a listener can be added one way and removed the other.
    EXPECT_EQ(Action<int>::From<&Probe::OnInt>(shared), Action<int>::From<&Probe::OnInt>(*shared));

    EXPECT_NE(byReference, Handler(MakeHandler<&Probe::OnInt>(b)));   // other target
    EXPECT_NE(byReference, Handler(MakeHandler<&Probe::OnLong>(a)));  // other method
    // Without a target, the function alone decides equality.
    EXPECT_NE(Handler(MakeHandler<&FreeHandler>()), MakeHandler<&OtherFreeHandler>());
    EXPECT_EQ(Handler(MakeHandler<&FreeHandler>()), Action<int>::From<&FreeHandler>());
}

TEST(HandlerIdentity, CallableHandlersAreUniqueAndTheirCopiesEqual) {
    const auto body = [](int) {};
    const Action<int> first(body);
    // The same lambda wrapped a second time is a new handler. Identity comes from the construction
    // and is carried along by copying, so whoever wants to remove such a handler later must keep
    // it or a copy.
    const Action<int> second(body);
    const Action<int> copy = first;
    EXPECT_NE(first, second);
    EXPECT_EQ(first, copy);
    EXPECT_FALSE(first.HasTarget());
    EXPECT_EQ(first.MethodName(), "lambda");
    // The optional second argument replaces the default name "lambda".
    EXPECT_EQ(Action<int>(body, "OnTips").MethodName(), "OnTips");
}

TEST(HandlerIdentity, DestroyedTargetNeverEqualsANewObjectAtTheSameAddress) {
    std::vector<std::string> log;
    Mortal mortal(log);
    const Handler stale = MakeHandler<&Mortal::OnInt>(mortal);
    // Destroy drops the lifetime token and Reborn makes a new one, while the object's address
    // stays the same. Comparing addresses alone would make the stale handler equal to the fresh
    // one, and removing one could then hit the other.
    mortal.Destroy();
    mortal.Reborn();
    const Handler fresh = MakeHandler<&Mortal::OnInt>(mortal);
    EXPECT_NE(stale, fresh);
    EXPECT_FALSE(stale.IsAlive());
    EXPECT_TRUE(fresh.IsAlive());
    // Within one lifetime the handler made from a pointer still equals the one made from a
    // reference.
    EXPECT_EQ(fresh, Handler(MakeHandler<&Mortal::OnInt>(&mortal)));
}

TEST(HandlerIdentity, NullSourcesMakeNullHandlers) {
    Probe* nobody = nullptr;
    std::shared_ptr<Probe> none;
    // An empty source of each kind gives the same null state when the handler is made, so callers
    // need only one check: IsNull or the conversion to bool.
    const std::vector<Handler> nulls = {
        Action<int>(),
        Action<int>::From<&Probe::OnInt>(nobody),
        Action<int>::From<&Probe::OnInt>(none),
        Action<int>(std::function<void(int)>()),
        Action<int>(static_cast<void (*)(int)>(nullptr)),
    };
    for (const Handler& handler : nulls) {
        EXPECT_TRUE(handler.IsNull());
        EXPECT_FALSE(handler);
    }
    Action<int>()(1);  // calling a null handler does nothing
}

TEST(HandlerText, MethodNamesAreBare) {
    std::vector<std::string> log;
    Probe probe("p", log);
    Holder<std::vector<int>> holder;
    EXPECT_EQ(MakeHandler<&Probe::OnInt>(probe).MethodName(), "OnInt");
    // The part before OnHeld contains angle brackets and a "::" of its own inside the template
    // argument; none of it may remain in the name.
    EXPECT_EQ(MakeHandler<&Holder<std::vector<int>>::OnHeld>(holder).MethodName(), "OnHeld");
    EXPECT_EQ(MakeHandler<&FreeHandler>().MethodName(), "FreeHandler");
}

TEST(HandlerText, TargetTextNamesTheTarget) {
    std::vector<std::string> log;
    Probe probe("hero", log);
    Plain plain;
    Derived derived;
    // The static type is Base and the object a Derived. Base has virtual methods, so the real type
    // can be found through the reference.
    Base& asBase = derived;
    Mortal mortal(log);
    const Handler ofMortal = MakeHandler<&Mortal::OnInt>(mortal);

    // Probe has a Name method, so its text is the name followed by the type in brackets; a target
    // without one shows the type alone.
    EXPECT_EQ(MakeHandler<&Probe::OnInt>(probe).TargetText(), "hero (eventtest::Probe)");
    EXPECT_EQ(MakeHandler<&Plain::OnCall>(plain).TargetText(), "(anonymous namespace)::Plain");
    // The object's own type, not the type it was passed as.
    EXPECT_EQ(MakeHandler<&Base::OnSelf>(asBase).TargetText(), "eventtest::Derived");
    EXPECT_EQ(MakeHandler<&FreeHandler>().TargetText(), "");
    EXPECT_EQ(ofMortal.TargetText(), "eventtest::Mortal");
    mortal.Destroy();
    EXPECT_EQ(ofMortal.TargetText(), "eventtest::Mortal");  // not read once gone
}

TEST(HandlerLiveness, WatchedTargetsAreNotCalledOnceGone) {
    std::vector<std::string> log;
    Mortal mortal(log);
    const auto ofMortal = MakeHandler<&Mortal::OnInt>(mortal);
    auto shared = std::make_shared<Probe>("s", log);
    // The handler watches the shared object without owning it. If it held a reference, reset below
    // would not end the probe and the 4 would be logged.
    const auto ofShared = MakeHandler<&Probe::OnInt>(shared);

    ofMortal(1);
    ofShared(2);
    mortal.Destroy();
    shared.reset();
    ofMortal(3);
    ofShared(4);
    // The calls with 3 and 4 come after the targets are gone; they are dropped silently, without
    // an exception.
    EXPECT_EQ(log, (std::vector<std::string>{"mortal:1", "s:2"}));
}

// Calls a handler through the generic path with the given boxes.
void CallBoxed(const Handler& handler, std::vector<std::any> boxes) {
    // The boxes were taken by value, so each call works on its own copies and a caller's list
    // stays unchanged.
    handler.InvokeGeneric(boxes);
}

TEST(HandlerGenericCall, ConvertsEachBoxToItsParameter) {
    std::vector<std::string> log;
    Probe probe("p", log);
    CallBoxed(MakeHandler<&Probe::OnInt>(probe), {std::any(7)});
    CallBoxed(MakeHandler<&Probe::OnInt>(probe), {std::any(short{8})});  // widened
    CallBoxed(MakeHandler<&Probe::OnLong>(probe), {std::any(9)});        // widened
    // Every unsigned int fits in std::int64_t, so this is accepted, whereas an unsigned int for an
    // int parameter is refused even when its value would fit.
    CallBoxed(MakeHandler<&Probe::OnLong>(probe), {std::any(10u)});      // widened
    // std::any stores the literal as a const char*, so a std::string has to be built from it for
    // the parameter.
    CallBoxed(MakeHandler<&Probe::OnText>(probe), {std::any("c")});      // C string
    CallBoxed(MakeHandler<&Probe::OnText>(probe), {std::any(std::string("s"))});
    EXPECT_EQ(log, (std::vector<std::string>{"p:7", "p:8", "p:L9", "p:L10", "p:c", "p:s"}));
}

TEST(HandlerGenericCall, PointersToDerivedClassesReachBaseParameters) {
    Derived derived;
    auto shared = std::make_shared<Derived>();
    std::vector<std::string> seen;
    // Checks for null because a null pointer is among the values sent to it; takesConstBase gets
    // only a real object.
    const Action<Base*> takesBase([&](Base* b) { seen.push_back(b ? b->Kind() : "null"); });
    const Action<const Base*> takesConstBase([&](const Base* b) { seen.push_back(b->Kind()); });
    const Action<std::shared_ptr<const Base>> takesShared(
        [&](const std::shared_ptr<const Base>& b) { seen.push_back("shared " + b->Kind()); });

    std::array<std::any, 1> box;
    // A std::any gives its content back only as the exact stored type, so a Derived* in it could
    // not be read as a Base*. Pointers therefore go in through Box, and one box then serves both
    // the Base* and the const Base* handler.
    EventDispatcher::detail::Box(box[0], &derived);
    takesBase.InvokeGeneric(box);
    takesConstBase.InvokeGeneric(box);
    // A null pointer keeps its type in the box, so it still converts to Base* and arrives as null,
    // unlike an empty box, which is refused.
    EventDispatcher::detail::Box(box[0], static_cast<Derived*>(nullptr));
    takesBase.InvokeGeneric(box);
    EventDispatcher::detail::Box(box[0], shared);
    takesShared.InvokeGeneric(box);
    EXPECT_EQ(seen, (std::vector<std::string>{"derived", "derived", "null", "shared derived"}));
    // The two owners are the local variable and the box; the shared_ptr<const Base> made for the
    // call is already gone.
    EXPECT_EQ(shared.use_count(), 2);  // the box holds it until overwritten
}

// One row of the table of refused calls. The handler is stored as Handler so that rows with
// different parameter lists fit in one vector.
struct Misfit {
    const char* name;
    Handler handler;
    std::vector<std::any> boxes;
    std::string expectedText;  // the start of DescribeException's text
};

TEST(HandlerGenericCall, MisfitsFailWithTheReason) {
    std::vector<std::string> log;
    Probe probe("p", log);
    Base base;
    std::array<std::any, 1> constDerived;
    const Derived derived;
    // Derived to Base is a fair conversion by itself, so the row using this box can fail only
    // because const would be lost.
    EventDispatcher::detail::Box(constDerived[0], &derived);
    std::array<std::any, 1> baseBox;
    EventDispatcher::detail::Box(baseBox[0], &base);

    // Conversion is judged by type and not by value: the std::int64_t 1 and the unsigned 1 would
    // both fit in an int, yet both are refused. The argument count is checked too, and arguments
    // are numbered from 1 in the messages.
    const std::vector<Misfit> cases = {
        {"too many",
         MakeHandler<&Probe::OnCall>(probe),
         {std::any(1)},
         "engine::ArgumentError: parameter count mismatch: the handler takes 0, the dispatch gave "
         "1"},
        {"too few",
         MakeHandler<&Probe::OnInt>(probe),
         {std::any(1), std::any(2)},
         "engine::ArgumentError: parameter count mismatch: the handler takes 1, the dispatch gave "
         "2"},
        {"text for int",
         MakeHandler<&Probe::OnInt>(probe),
         {std::any(std::string("x"))},
         "engine::InvalidCastError: argument 1 of type std::__cxx11::basic_string"},
        {"narrowing",
         MakeHandler<&Probe::OnInt>(probe),
         {std::any(std::int64_t{1})},
         "engine::InvalidCastError: argument 1 of type long does not convert to int"},
        {"sign change",
         MakeHandler<&Probe::OnInt>(probe),
         {std::any(1u)},
         "engine::InvalidCastError: argument 1 of type unsigned int does not convert to int"},
        {"bool for int",
         MakeHandler<&Probe::OnInt>(probe),
         {std::any(true)},
         "engine::InvalidCastError: argument 1 of type bool does not convert to int"},
        {"empty box",
         MakeHandler<&Probe::OnInt>(probe),
         {std::any()},
         "engine::InvalidCastError: argument 1 of type (empty) does not convert to int"},
        {"base for derived",
         Action<Derived*>([](Derived*) {}),
         {baseBox[0]},
         "engine::InvalidCastError: argument 1 of type eventtest::Base* does not convert to "
         "eventtest::Derived*"},
        {"const dropped",
         Action<Base*>([](Base*) {}),
         {constDerived[0]},
         "engine::InvalidCastError: argument 1 of type eventtest::Derived const* does not "
         "convert to eventtest::Base*"},
    };
    for (const Misfit& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            CallBoxed(c.handler, c.boxes);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no failure";
        } catch (const std::exception& error) {
            // rfind from position 0 returns 0 only when the text starts with the expected part.
            // The string row relies on this, as its expected text stops before the template
            // arguments.
            EXPECT_EQ(engine::DescribeException(error).rfind(c.expectedText, 0), 0u)
                << engine::DescribeException(error);
        }
    }
    // Arguments are checked before the method is entered, so no refused call left an entry.
    EXPECT_TRUE(log.empty());
}

TEST(HandlerGenericCall, AHandlersOwnFailureIsNestedInTheCallsFailure) {
    std::vector<std::string> log;
    Probe probe("p", log);
    try {
        // The argument fits here and the method itself throws, which gives a
        // HandlerInvocationError instead of an argument or cast error. A caller can thus tell a
        // bad dispatch from a failing handler.
        CallBoxed(MakeHandler<&Probe::OnFailInt>(probe), {std::any(1)});
        FAIL() << "no failure";
    } catch (const HandlerInvocationError& error) {
        const std::string text = engine::DescribeException(error);
        EXPECT_EQ(text.rfind("EventDispatcher::HandlerInvocationError: the handler failed", 0), 0u);
        // The original exception is kept nested, and DescribeException appends it after the arrow.
        EXPECT_NE(text.find(" ---> std::runtime_error: boom"), std::string::npos) << text;
    }
    // OnFailInt logs before it throws, so a single "p" shows that it ran exactly once.
    EXPECT_EQ(log, std::vector<std::string>{"p"});
}

TEST(HandlerDirectCall, CallsTheMethodTheFunctionAndTheCallable) {
    std::vector<std::string> log;
    Probe probe("p", log);
    // A direct call needs no boxes; the literal becomes a std::string by the ordinary conversion
    // of the language.
    MakeHandler<&Probe::OnText>(probe)("hi");
    // Other tests in this process may have written to the shared log.
    freeLog.clear();
    MakeHandler<&FreeHandler>()(3);
    int sum = 0;
    // Six different arguments go through one call, and 1 + 2 + 3 + 4 + 5 + 6 gives the expected
    // 21. The lambda runs before the statement ends, so sum is ready for the check.
    Action<int, int, int, int, int, int>([&](int a, int b, int c, int d, int e, int f) {
        sum = a + b + c + d + e + f;
    })(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(log, std::vector<std::string>{"p:hi"});
    EXPECT_EQ(freeLog, std::vector<std::string>{"free:3"});
    EXPECT_EQ(sum, 21);
}

}  // namespace
