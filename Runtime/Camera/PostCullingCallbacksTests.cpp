/*
 * Checks who receives the will-render message, which renderers stay visible afterwards and which
 * lights get a shadow record. The callback and the renderer tests share two file-level lists: a
 * test may fill the destroy list before the run, the callback logs names and does the destroying,
 * and the test then reads the log. The shadow record test uses neither and builds its light list
 * by hand.
 */
#include "Runtime/Camera/PostCullingCallbacks.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/ActiveLights.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_WillRender;
// Game objects the next message destroys.
std::vector<int32_t> s_DestroyOnMessage;

// Takes the name before destroying anything, since the receiver's own game object may be on the
// list. Ids instead of pointers let an object that is already gone resolve to null and be skipped.
void RecordWillRender(Object* receiver, int, MessageData&)
{
    s_WillRender.push_back(static_cast<Zizav::Component*>(receiver)->GetGameObject().GetName());
    for (int32_t id : s_DestroyOnMessage)
        if (Object* object = Object::IDToPointer(id))
            DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
    // Emptied so that only the first message destroys; later receivers just log their names.
    s_DestroyOnMessage.clear();
}

class PostCullingCallbacksTests : public MeshTests
{
protected:
    void RegisterMessageCallbacks() override
    {
        // Both lists outlive a test; without this, names from one would show up in the next.
        s_WillRender.clear();
        s_DestroyOnMessage.clear();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnWillRenderObject, &RecordWillRender, nullptr);
    }

    // A quad renderer whose game object has a component that asks for the message, or not.
    Renderer& MakeRenderer(const char* name, bool wantsMessage)
    {
        GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", "RecordingComponent", nullptr);
        gameObject.QueryComponent<RecordingComponent>()->messageMask = wantsMessage ? 1u << kOnWillRenderObject.messageID : 0u;
        gameObject.UpdateMessageMask();
        return *gameObject.QueryComponent<MeshRenderer>();
    }
};

TEST_F(PostCullingCallbacksTests, OnlyRenderersThatAskedGetTheMessageInVisibleOrder)
{
    // MakeRenderer shifts 1u by this id, which is defined only below 32.
    ASSERT_LT(kOnWillRenderObject.messageID, 32);
    dynamic_array<Renderer*> visible;
    dynamic_array<Renderer*> collected;
    CollectWillRenderObjectRenderers(visible, collected);
    EXPECT_TRUE(collected.empty());
    for (const char* name : {"A", "B", "C"})
        visible.push_back(&MakeRenderer(name, name[0] != 'B'));
    RunWillRenderObjectCallbacks(visible);
    EXPECT_EQ((std::vector<std::string> {"A", "C"}), s_WillRender);
    EXPECT_EQ(3u, visible.size());
}

TEST_F(PostCullingCallbacksTests, RenderersDestroyedByAReceiverAreNeitherMessagedNorKept)
{
    dynamic_array<Renderer*> visible;
    Renderer& a = MakeRenderer("A", true);
    Renderer& b = MakeRenderer("B", false);
    Renderer& c = MakeRenderer("C", true);
    Renderer& d = MakeRenderer("D", false);
    for (Renderer* renderer : {&a, &b, &c, &d})
        visible.push_back(renderer);
    // A's message removes both. B never asked, so it tests the pruning of the visible list; C
    // asked and must be skipped when its turn comes. A and D remain, in order.
    s_DestroyOnMessage = {b.GetGameObject().GetInstanceID(), c.GetGameObject().GetInstanceID()};
    RunWillRenderObjectCallbacks(visible);
    EXPECT_EQ((std::vector<std::string> {"A"}), s_WillRender);
    ASSERT_EQ(2u, visible.size());
    EXPECT_EQ(&a, visible[0]);
    EXPECT_EQ(&d, visible[1]);
}

TEST(ShadowCullingRecordTests, LightsThatCastShadowsGetRecordsInListOrder)
{
    ActiveLightList lights;
    // A record needs both a nonzero shadow type and the casting flag: lights 1 and 2 each lack
    // one, so lights 0 and 3 get records 0 and 1.
    const struct
    {
        int shadowType;
        bool castsShadows;
        int expected;
    } cases[] = {{1, true, 0}, {0, true, -1}, {2, false, -1}, {2, true, 1}};
    for (const auto& c : cases)
    {
        LightSharedState* state = new LightSharedState();
        state->shadowType = c.shadowType;
        ActiveLightRecord& record = lights.AppendActiveLightRecord();
        record.state = state;
        record.castsShadows = c.castsShadows;
    }
    dynamic_array<ShadowCasterCullingRecord> records;
    AssignShadowCullingRecords(lights, records, 0, 4);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(cases[i].expected, lights.records[i].shadowCasterRecord) << i;
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(0, records[0].lightIndex);
    EXPECT_EQ(3, records[1].lightIndex);
    // A fresh record's bounds are empty: any caster grows them.
    EXPECT_GT(records[1].boundsMin.x, records[1].boundsMax.x);
    EXPECT_EQ(0, records[1].casterCount);
}
}
