// A program that links the tween module and names nothing of it in its code: the group's type is
// registered all the same, so a view template naming it loads. (Naming the group here would pull
// its object file in and hide a registration the link dropped.)

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeName.h"
#include "platform/resources/Instantiate.h"
#include "platform/resources/ViewTemplate.h"
#include "tests/support/EngineOptions.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(TweenLink, ATemplateNamingTheTweenGroupLoadsWithoutTheProgramNamingIt) {
    testsupport::TempFolder folder;
    engine::Engine engine(testsupport::EngineOptionsIn(folder, testsupport::kSteadyClock));

    const nlohmann::json doc = {
        {"name", "Root"},
        {"components",
         nlohmann::json::array({{{"type", "TweenGroup"}, {"fields", {{"m_GroupId", "intro"}}}}})}};
    std::string problem;
    const std::shared_ptr<engine::ViewTemplate> view =
        engine::ViewTemplate::Parse("View template Test/Linked", doc, problem);
    ASSERT_TRUE(view) << problem;
    engine::SceneObject* made = engine::Instantiate(*view);
    ASSERT_NE(made, nullptr);
    std::vector<std::string> types;
    for (const engine::Component* c : made->Components())
        types.push_back(engine::TypeName(typeid(*c)));
    EXPECT_NE(std::find(types.begin(), types.end(), "TweenGroup"), types.end());
}

}  // namespace
