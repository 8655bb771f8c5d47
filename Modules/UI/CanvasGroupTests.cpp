#include "Modules/UI/CanvasGroup.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/GameCode/Behaviour.h"

#include <algorithm>
#include <string>
#include <vector>

extern MessageIdentifier kOnCanvasGroupChanged;

namespace
{
std::vector<std::string> s_Heard;

void RecordGroupChanged(Object* receiver, int, MessageData&)
{
    s_Heard.push_back(static_cast<RecordingComponent*>(receiver)->label);
}

// Canvas > Outer > Inner > Leaf, each with a recording component; groups on Outer and Inner.
class CanvasGroupTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Behaviour::RegisterClass();
        UI::CanvasGroup::RegisterClass();
    }
    void RegisterMessageCallbacks() override
    {
        s_Heard.clear();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnCanvasGroupChanged, &RecordGroupChanged, nullptr);
    }
    void SetUp() override
    {
        GameObjectTest::SetUp();
        canvas = &Make("Canvas", nullptr);
        outerObject = &Make("Outer", canvas);
        innerObject = &Make("Inner", outerObject);
        leaf = &Make("Leaf", innerObject);
        outer = &AddComponentOf<UI::CanvasGroup>(*outerObject);
        inner = &AddComponentOf<UI::CanvasGroup>(*innerObject);
        outer->SetAlpha(0.5f);
        inner->SetAlpha(0.25f);
        s_Heard.clear();
    }
    void TearDown() override
    {
        DestroyRootGameObjects();
        GameObjectTest::TearDown();
    }
    GameObject& Make(const char* name, GameObject* parent)
    {
        GameObject& object = MakeObject(name, parent != nullptr ? &parent->GetTransform() : nullptr);
        AddComponentOf<RecordingComponent>(object, name);
        return object;
    }
    float LeafAlpha(float inherited = 1) { return UI::CanvasGroup::GetGroupAlpha(&leaf->GetTransform(), &canvas->GetTransform(), inherited); }

    GameObject* canvas = nullptr;
    GameObject* outerObject = nullptr;
    GameObject* innerObject = nullptr;
    GameObject* leaf = nullptr;
    UI::CanvasGroup* outer = nullptr;
    UI::CanvasGroup* inner = nullptr;
};

TEST_F(CanvasGroupTests, TheGroupAlphaMultipliesEnabledGroupsUpToTheStopOrTheFirstThatIgnoresItsParents)
{
    EXPECT_FLOAT_EQ(0.125f, LeafAlpha());
    EXPECT_FLOAT_EQ(0.0625f, LeafAlpha(0.5f));
    // A group on the stop transform itself is not counted.
    AddComponentOf<UI::CanvasGroup>(*canvas).SetAlpha(0.1f);
    EXPECT_FLOAT_EQ(0.125f, LeafAlpha());
    // Without a stop the walk runs to the root.
    EXPECT_NEAR(0.0125f, UI::CanvasGroup::GetGroupAlpha(&leaf->GetTransform(), nullptr, 1), 1e-7f);

    // Cut off from the groups above: neither the outer group nor the inherited value counts.
    inner->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(0.25f, LeafAlpha());
    EXPECT_FLOAT_EQ(0.25f, LeafAlpha(0.5f));

    // A disabled group contributes nothing, its cut-off included.
    inner->SetEnabled(false);
    EXPECT_FLOAT_EQ(0.5f, LeafAlpha());
}

TEST_F(CanvasGroupTests, AnEnabledGroupsNewAlphaIsClampedAndToldToItsSubtreeOnly)
{
    outer->SetAlpha(1.5f);
    EXPECT_EQ(1.0f, outer->GetAlpha());
    EXPECT_EQ((std::vector<std::string> {"Outer", "Inner", "Leaf"}), s_Heard);
    s_Heard.clear();
    inner->SetAlpha(-0.2f);
    EXPECT_EQ(0.0f, inner->GetAlpha());
    EXPECT_EQ((std::vector<std::string> {"Inner", "Leaf"}), s_Heard);

    // The same alpha again, or any alpha of a disabled group, is told to nobody.
    s_Heard.clear();
    inner->SetAlpha(0);
    inner->SetEnabled(false);
    s_Heard.clear();
    inner->SetAlpha(0.75f);
    EXPECT_EQ(0.75f, inner->GetAlpha());
    EXPECT_TRUE(s_Heard.empty());
    // Nor anything of a group whose object is inactive.
    inner->SetEnabled(true);
    innerObject->SetActive(false);
    s_Heard.clear();
    inner->SetAlpha(0.5f);
    EXPECT_TRUE(s_Heard.empty());
}

TEST_F(CanvasGroupTests, AGroupMovedToAnotherParentTellsItsSubtreeAgain)
{
    // The moved group tells its subtree; the group it left tells what stays below it.
    innerObject->GetTransform().SetParent(&canvas->GetTransform(), 0);
    std::sort(s_Heard.begin(), s_Heard.end());
    EXPECT_EQ((std::vector<std::string> {"Inner", "Leaf", "Outer"}), s_Heard);
    EXPECT_FLOAT_EQ(0.25f, LeafAlpha());
    // Disabled groups stay quiet when they move or are moved into.
    inner->SetEnabled(false);
    outer->SetEnabled(false);
    s_Heard.clear();
    innerObject->GetTransform().SetParent(&outerObject->GetTransform(), 0);
    EXPECT_TRUE(s_Heard.empty());
    EXPECT_FLOAT_EQ(1.0f, LeafAlpha());
}
}
