/*
 * Checks when a Singleton instance is made, kept and dropped. Instance makes the object on first
 * use and returns the same one until it is dropped, either by the type itself or by the end of an
 * engine, after which the next call makes a fresh one. The tests tell old from new by values that
 * differ from the defaults.
 */
#include "foundation/utility/Singleton.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace {

struct Counter : Singleton<Counter> {
    static inline int made = 0;
    Counter() { ++made; }
    int value = 0;
    static void Drop() { _inst.reset(); }
};

struct Held {
    int value = 7;
};

TEST(Singleton, OneInstanceMadeOnFirstUseAndRemadeWhenDropped) {
    // Other tests in the same process may have raised made already, so only the difference counts.
    const int before = Counter::made;
    Counter& first = Counter::Instance();
    first.value = 5;
    EXPECT_EQ(&Counter::Instance(), &first);
    EXPECT_EQ(Counter::Instance().value, 5);
    EXPECT_EQ(Counter::made, before + 1);

    Counter::Drop();
    EXPECT_EQ(Counter::Instance().value, 0);  // a fresh default-made instance
    EXPECT_EQ(Counter::made, before + 2);
}

TEST(Singleton, HoldsTypesThatDoNotDeriveFromIt) {
    Singleton<Held>::Instance().value = 9;
    EXPECT_EQ(Singleton<Held>::Instance().value, 9);
}

// What one engine left on an instance never reaches the next engine, whether the instance was
// made while an engine ran or before any did.
TEST(Singleton, EveryEngineEndDropsTheInstances) {
    testsupport::TempFolder folder;
    // Set away from the default 7 before the engine starts, so reading 7 later proves a new
    // object.
    Singleton<Held>::Instance().value = 9;
    {
        engine::Engine first(testsupport::EngineOptionsIn(folder));
        EXPECT_EQ(Singleton<Held>::Instance().value, 9) << "kept while the engine runs";
        Counter::Instance().value = 5;
    }
    EXPECT_EQ(Singleton<Held>::Instance().value, 7);
    EXPECT_EQ(Counter::Instance().value, 0);
    Counter::Instance().value = 6;
    { engine::Engine second(testsupport::EngineOptionsIn(folder)); }
    EXPECT_EQ(Counter::Instance().value, 0)
        << "an instance remade after an engine is dropped again";
}

}  // namespace
