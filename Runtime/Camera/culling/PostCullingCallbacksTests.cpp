/*
 * Exercises three culling steps: sending the will-render message to visible renderers, scanning
 * visible lists for receivers and for types with cull callbacks, and giving lights their shadow
 * records. In the message tests a callback writes to file-level logs and can destroy objects in
 * the middle of a send, so a test fills the kill list first, runs the call, then compares the logs
 * and the surviving list. The scan test drives prepare, per-category scan and combine by hand, in
 * that order. The shadow test fills light records directly and needs no fixture.
 */
#include "Runtime/Camera/culling/PostCullingCallbacks.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/lights/ActiveLights.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/renderer/RendererScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_WillRender;
// Game objects the next message destroys.
std::vector<int32_t> s_DestroyOnMessage;

// Whether the renderer scene held its changes back at each message.
std::vector<bool> s_SceneLockedAtMessage;

void RecordWillRender(Object* receiver, int, MessageData&)
{
    // The name is logged before anything is destroyed, because the kill list may hold the
    // receiver's own game object.
    s_WillRender.push_back(static_cast<Zizav::Component*>(receiver)->GetGameObject().GetName());
    s_SceneLockedAtMessage.push_back(GetGlobalIntermediateRenderers().IsLocked());
    // The list holds instance IDs, so an object already gone, for instance with a parent's
    // hierarchy, resolves to null and is skipped. Each ID must name a game object, as the cast
    // relies on it.
    for (int32_t id : s_DestroyOnMessage)
        if (Object* object = Object::IDToPointer(id))
            DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
    // Emptied so that only the first message after a test fills the list destroys anything.
    s_DestroyOnMessage.clear();
}

class PostCullingCallbacksTests : public MeshTests
{
protected:
    void RegisterMessageCallbacks() override
    {
        // The logs are statics that outlive a single test, so they start empty here together with
        // the registration.
        s_WillRender.clear();
        s_DestroyOnMessage.clear();
        s_SceneLockedAtMessage.clear();
        GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnWillRenderObject, &RecordWillRender, nullptr);
    }

    // A quad renderer whose game object has a component that asks for the message, or not.
    Renderer& MakeRenderer(const char* name, bool wantsMessage)
    {
        // The recording component is added whether or not the message is wanted, so the mask alone
        // decides who receives it. The null ends the component list.
        GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", "MeshFilter", "MeshRenderer", "RecordingComponent", nullptr);
        gameObject.QueryComponent<RecordingComponent>()->messageMask = wantsMessage ? 1u << kOnWillRenderObject.messageID : 0u;
        // The component's mask was changed after creation, so the game object has to refresh its
        // own.
        gameObject.UpdateMessageMask();
        return *gameObject.QueryComponent<MeshRenderer>();
    }
};

TEST_F(PostCullingCallbacksTests, OnlyRenderersThatAskedGetTheMessageInVisibleOrder)
{
    // MakeRenderer shifts a 32-bit one by this ID, which is defined only for IDs below 32.
    ASSERT_LT(kOnWillRenderObject.messageID, 32);
    dynamic_array<Renderer*> visible;
    dynamic_array<Renderer*> collected;
    CollectWillRenderObjectRenderers(visible, collected);
    EXPECT_TRUE(collected.empty());
    // B alone does not ask for the message: the log must skip it while the visible list keeps all
    // three.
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
    // A's message destroys both. B never asked for a message but must still leave the visible
    // list; C asked, but is gone before its turn. After the run the references b and c dangle, so
    // only a and d are compared.
    s_DestroyOnMessage = {b.GetGameObject().GetInstanceID(), c.GetGameObject().GetInstanceID()};
    RunWillRenderObjectCallbacks(visible);
    EXPECT_EQ((std::vector<std::string> {"A"}), s_WillRender);
    ASSERT_EQ(2u, visible.size());
    EXPECT_EQ(&a, visible[0]);
    EXPECT_EQ(&d, visible[1]);
}

// The messages go out with the renderer scene locked, whoever sends them: a receiver that
// destroys a renderer does not change the scene under the list being walked. The lock ends with
// the last message.
TEST_F(PostCullingCallbacksTests, TheMessagesGoOutWithTheSceneLocked)
{
    dynamic_array<Renderer*> receivers;
    Renderer& a = MakeRenderer("A", true);
    Renderer& b = MakeRenderer("B", true);
    Renderer& doomed = MakeRenderer("Doomed", false);
    receivers.push_back(&a);
    // A null entry must be passed over: three entries give two messages and two lock records.
    receivers.push_back(nullptr);
    receivers.push_back(&b);
    s_DestroyOnMessage = {doomed.GetGameObject().GetInstanceID()};
    // The scene has to start unlocked, or the last check would say nothing about the send
    // releasing its lock.
    ASSERT_FALSE(GetGlobalIntermediateRenderers().IsLocked());
    SendOnWillRenderObject(receivers);
    EXPECT_EQ((std::vector<std::string> {"A", "B"}), s_WillRender);
    EXPECT_EQ((std::vector<bool> {true, true}), s_SceneLockedAtMessage);
    EXPECT_FALSE(GetGlobalIntermediateRenderers().IsLocked());
}

// Does nothing: the scan test only needs a callback that is not null.
void IgnoreTypeCallback(Renderer* const*, int, const Camera&) {}

// The scan keeps, per range, the items that asked for the message or whose type has a cull
// callback; the combine step lists them in category and item order: the message's receivers
// alone, and every item of a type with a callback. An empty category has no ranges.
TEST_F(PostCullingCallbacksTests, TheScanPicksReceiversAndTypesWithCallbacksInCategoryOrder)
{
    Renderer& a = MakeRenderer("A", true);
    Renderer& b = MakeRenderer("B", false);
    Renderer& c = MakeRenderer("C", false);
    Renderer& d = MakeRenderer("D", true);
    Renderer* const first[] = {&a, &b};
    Renderer* const second[] = {&c, &d};
    // All four are mesh renderers, so one registered callback covers every item.
    const int type = a.GetRendererType();
    for (const bool withCallback : {false, true})
    {
        RegisterRendererTypeCullCallback(type, withCallback ? &IgnoreTypeCallback : nullptr);
        VisibleRendererScanJob scan;
        scan.categoryCount = 3;
        scan.categories[0].renderers = first;
        scan.categories[0].count = 2;
        scan.categories[2].renderers = second;
        scan.categories[2].count = 2;
        scan.Prepare();
        EXPECT_EQ(withCallback, scan.typeHasCallbacks[type]);
        // Offsets add up the counts before a category: 2 from the first and 0 from the empty
        // second.
        EXPECT_EQ(2, scan.categories[2].startOffset);
        for (int category = 0; category < scan.categoryCount; ++category)
            scan.ScanCategory(category);
        EXPECT_EQ(0, scan.categories[1].rangeCount);
        dynamic_array<Renderer*> receivers(kMemTempAlloc);
        dynamic_array<Renderer*> typeLists[VisibleRendererScanJob::kTypeCount];
        scan.Combine(&receivers, typeLists);
        // The registration is global, so it is undone before the first ASSERT, which would leave
        // the test on failure.
        RegisterRendererTypeCullCallback(type, nullptr);
        ASSERT_EQ(2u, receivers.size()) << withCallback;
        EXPECT_EQ(&a, receivers[0]);
        EXPECT_EQ(&d, receivers[1]);
        const std::vector<Renderer*> ofType(typeLists[type].begin(), typeLists[type].end());
        EXPECT_EQ(withCallback ? (std::vector<Renderer*> {&a, &b, &c, &d}) : std::vector<Renderer*> {}, ofType);
        size_t kept = 0;
        for (int category = 0; category < scan.categoryCount; ++category)
            for (int range = 0; range < scan.categories[category].rangeCount; ++range)
                kept += scan.categories[category].kept[range].size();
        // Without a callback only A and D are kept. With one all four are, and A and D count once
        // although they qualify twice, so the total is 4 and not 6.
        EXPECT_EQ(withCallback ? 4u : 2u, kept);
    }
}

TEST(ShadowCullingRecordTests, LightsThatCastShadowsGetRecordsInListOrder)
{
    ActiveLightList lights;
    // A record needs both a nonzero shadow type and the casting flag; the second and third cases
    // each lack one. Record numbers have no gaps, so light 3 gets record 1.
    const struct
    {
        int shadowType;
        bool castsShadows;
        int expected;
    } cases[] = {{1, true, 0}, {0, true, -1}, {2, false, -1}, {2, true, 1}};
    for (const auto& c : cases)
    {
        SharedLightData* state = new SharedLightData();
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
