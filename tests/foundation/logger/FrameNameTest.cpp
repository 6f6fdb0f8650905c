/*
 * Checks how SplitFunctionName cuts a printed function signature into a scope and a method name.
 * One table compares both parts for well-formed signatures; a second list feeds in broken text and
 * asks just that nothing is thrown.
 */
#include "foundation/logger/FrameName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace DebugExtension {
namespace {

TEST(FrameName, SplitsScopeFromMethod) {
    struct Case {
        std::string function;
        std::string type;
        std::string method;
    };
    // The method's return type, parameter list, trailing const and ABI tag are expected to go,
    // while template arguments and operator symbols stay. In "ns::Ptr::operator->()" the ">"
    // belongs to the name and closes no bracket, so the parts are "ns::Ptr" and "operator->".
    const std::vector<Case> cases = {
        {"ns::Type::Method(int, char const*)", "ns::Type", "Method"},
        {"ns::Type::Method() const", "ns::Type", "Method"},
        {"Type::Method()", "Type", "Method"},
        {"FreeFunction(int)", "", "FreeFunction"},
        {"ns::FreeFunction()", "ns", "FreeFunction"},  // a namespace reads as the scope
        {"", "", ""},
        {"ns::Site::Name[abi:cxx11]() const", "ns::Site", "Name"},
        {"main", "", "main"},
        {"void ns::Run<std::vector<int, std::allocator<int> > >(int)", "ns",
         "Run<std::vector<int, std::allocator<int> > >"},
        {"ns::Box<int>::Get(std::pair<int, int>)", "ns::Box<int>", "Get"},
        {"(anonymous namespace)::Site::Emit()", "(anonymous namespace)::Site", "Emit"},
        {"ns::F()::{lambda()#1}::operator()() const", "ns::F()::{lambda()#1}", "operator()"},
        {"ns::Less::operator<(ns::Less const&) const", "ns::Less", "operator<"},
        {"ns::Ptr::operator->()", "ns::Ptr", "operator->"},
        {"std::function<void ()>::operator()() const", "std::function<void ()>", "operator()"},
    };
    for (const auto& c : cases) {
        const FrameName name = SplitFunctionName(c.function);
        EXPECT_EQ(name.type, c.type) << c.function;
        EXPECT_EQ(name.method, c.method) << c.function;
    }
}

TEST(FrameName, UnbalancedTextNeverFails) {
    // No split is expected for these texts, so a change in what they return does not fail here.
    for (const std::string text : {"(", ")", "a::", "::b", "x<y(", ">::)", "operator", "a b c"}) {
        EXPECT_NO_THROW(SplitFunctionName(text)) << text;
    }
}

}  // namespace
}  // namespace DebugExtension
