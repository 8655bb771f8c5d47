#include "Runtime/BaseClasses/GameObjectTesting.h"

#include <algorithm>
#include <cstring>

namespace
{
RuntimeTypeInfo s_UnregisteredClass;

// Stand-ins for the classes that carry message parameters elsewhere.
class TestCollider : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(TestCollider, Zizav::Component)
public:
    TestCollider(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
};
RuntimeTypeInfo TestCollider::s_RuntimeTypeInfo;

// Receives any script message through the script handler.
class TestScriptComponent : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(TestScriptComponent, Zizav::Component)
public:
    TestScriptComponent(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}
};
RuntimeTypeInfo TestScriptComponent::s_RuntimeTypeInfo;

std::vector<std::string> s_Deliveries;

void BaseCallback(Object* receiver, int messageID, MessageData&)
{
    s_Deliveries.push_back(std::string("base ") + static_cast<RecordingComponent*>(receiver)->label + " " + GetMessageHandler().GetMessageForID(messageID).messageName);
}

void DerivedCallback(Object* receiver, int messageID, MessageData&)
{
    s_Deliveries.push_back(std::string("derived ") + static_cast<RecordingComponent*>(receiver)->label + " " + GetMessageHandler().GetMessageForID(messageID).messageName);
}

void ScriptHandler(Object*, int messageID, MessageData&)
{
    s_Deliveries.push_back(std::string("script ") + GetMessageHandler().GetMessageForID(messageID).messageName);
}

bool ScriptQuery(Object*, int messageID, MessageData&)
{
    return strcmp(GetMessageHandler().GetMessageForID(messageID).messageName, "OnTestScript") == 0;
}

// The messages of the system, as the modules define them.
struct SystemMessage
{
    const char* name;
    uint32_t options;
    const RuntimeTypeInfo* parameter;
    const char* scriptClass;
};
const SystemMessage kSystemMessages[] = {
    {"OnAnimatorIK", 13, &PlainTypes::Int, nullptr},
    {"OnAnimatorMove", 13, nullptr, nullptr},
    {"OnCollisionEnter", 9, &PlainTypes::Collision, nullptr},
    {"OnCollisionEnter2D", 9, &PlainTypes::Collision2D, nullptr},
    {"OnCollisionExit", 9, &PlainTypes::Collision, nullptr},
    {"OnCollisionExit2D", 9, &PlainTypes::Collision2D, nullptr},
    {"OnCollisionStay", 9, &PlainTypes::Collision, nullptr},
    {"OnCollisionStay2D", 9, &PlainTypes::Collision2D, nullptr},
    {"OnDidVelocityChange", 12, &PlainTypes::Vector3f, nullptr},
    {"OnTriggerStay", 9, &s_UnregisteredClass, nullptr},
    {"OnWillRenderObject", 13, nullptr, nullptr},
    {"ForceRecreateCollider", 0, nullptr, nullptr},
    {"OnAnimatorMoveBuiltin", 0, &PlainTypes::RootMotionData, nullptr},
    {"OnApplicationFocus", 1, &PlainTypes::Bool, nullptr},
    {"OnApplicationPause", 1, &PlainTypes::Bool, nullptr},
    {"OnApplicationQuit", 1, nullptr, nullptr},
    {"OnBecameInvisible", 1, nullptr, nullptr},
    {"OnBecameVisible", 1, nullptr, nullptr},
    {"OnBeforeTransformParentChanged", 1, nullptr, nullptr},
    {"OnCanvasGroupChanged", 1, nullptr, nullptr},
    {"OnCanvasHierarchyChanged", 1, nullptr, nullptr},
    {"OnCompositeColliderAdded", 0, &s_UnregisteredClass, nullptr},
    {"OnCompositeColliderRemoved", 0, &s_UnregisteredClass, nullptr},
    {"OnConnectedToServer", 1, nullptr, nullptr},
    {"OnControllerColliderHit", 1, &s_UnregisteredClass, nullptr},
    {"OnCullSceneChanged", 0, nullptr, nullptr},
    {"OnDidAddComponent", 0, &Zizav::Component::s_RuntimeTypeInfo, nullptr},
    {"OnDidChangeMotionEvents", 0, &s_UnregisteredClass, nullptr},
    {"OnDidDeleteMotion", 0, nullptr, nullptr},
    {"OnDidModifyAnimatorController", 0, nullptr, nullptr},
    {"OnDidModifyAvatar", 0, nullptr, nullptr},
    {"OnDidModifyMesh", 0, nullptr, nullptr},
    {"OnDidModifyMeshBounds", 0, nullptr, nullptr},
    {"OnDidModifyMeshDelete", 0, &s_UnregisteredClass, nullptr},
    {"OnDidModifyMotion", 0, nullptr, nullptr},
    {"OnDidModifyOverrideClip", 0, nullptr, nullptr},
    {"OnDidRemoveComponent", 0, &Zizav::Component::s_RuntimeTypeInfo, nullptr},
    {"OnDisconnectedFromMasterServer", 1, &PlainTypes::Int, "NetworkDisconnection"},
    {"OnDisconnectedFromServer", 1, &PlainTypes::Int, "NetworkDisconnection"},
    {"OnFailedToConnect", 1, &PlainTypes::Int, "NetworkConnectionError"},
    {"OnFailedToConnectToMasterServer", 1, &PlainTypes::Int, "NetworkConnectionError"},
    {"OnGridDimensionsChanged", 0, nullptr, nullptr},
    {"OnJointBreak", 1, &PlainTypes::Float, nullptr},
    {"OnJointBreak2D", 1, &s_UnregisteredClass, nullptr},
    {"OnLayersChanged", 0, nullptr, nullptr},
    {"OnLevelWasLoaded", 1, &PlainTypes::Int, nullptr},
    {"OnMasterServerEvent", 1, &PlainTypes::Int, "MasterServerEvent"},
    {"OnMeshFilterChanged", 0, nullptr, nullptr},
    {"OnParticleCollision", 1, &GameObject::s_RuntimeTypeInfo, nullptr},
    {"OnParticleSystemStopped", 1, nullptr, nullptr},
    {"OnParticleTrigger", 1, nullptr, nullptr},
    {"OnPlayerConnected", 1, &PlainTypes::Int, "NetworkPlayer"},
    {"OnPlayerDisconnected", 1, &PlainTypes::Int, "NetworkPlayer"},
    {"OnPostRender", 5, nullptr, nullptr},
    {"OnPreCull", 5, nullptr, nullptr},
    {"OnPreRender", 5, nullptr, nullptr},
    {"OnRectTransformDimensionsChange", 1, nullptr, nullptr},
    {"OnRectTransformRemoved", 1, nullptr, nullptr},
    {"OnServerInitialized", 1, &PlainTypes::Int, "NetworkPlayer"},
    {"OnSetPolygon2D", 0, &PlainTypes::Polygon2D, nullptr},
    {"OnSpriteTilingPropertyChange", 0, &s_UnregisteredClass, nullptr},
    {"OnTerrainChanged", 1, &PlainTypes::Int, "TerrainChangedFlags"},
    {"OnTilemapChanged", 0, &s_UnregisteredClass, nullptr},
    {"OnTransformChildrenChanged", 1, nullptr, nullptr},
    {"OnTransformParentChanged", 1, nullptr, nullptr},
    {"OnTriggerEnter", 1, &s_UnregisteredClass, nullptr},
    {"OnTriggerEnter2D", 1, &s_UnregisteredClass, nullptr},
    {"OnTriggerExit", 1, &s_UnregisteredClass, nullptr},
    {"OnTriggerExit2D", 1, &s_UnregisteredClass, nullptr},
    {"OnTriggerStay2D", 1, &s_UnregisteredClass, nullptr},
    {"kOnTilemapTileChanged", 0, &s_UnregisteredClass, nullptr},
    {"kOnTilemapTilePreChange", 0, &s_UnregisteredClass, nullptr},
};
constexpr size_t kSystemMessageCount = sizeof(kSystemMessages) / sizeof(kSystemMessages[0]);

// Replaces the registered messages by a set of records of its own while it lives.
class RegisteredMessagesSwap
{
public:
    RegisteredMessagesSwap()
        : m_Saved(GetRegisteredMessages()) { GetRegisteredMessages().clear(); }
    ~RegisteredMessagesSwap()
    {
        GetRegisteredMessages() = m_Saved;
        GetMessageHandler().Initialize(TypeOf<Object>());
    }

private:
    dynamic_array<MessageIdentifier*> m_Saved;
};

MessageIdentifier kOnTestNative("OnTestNative", MessageIdentifier::kNoOptions);
MessageIdentifier kOnTestScript("OnTestScript", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnTestOther("OnTestOther", MessageIdentifier::kSendToScripts, &PlainTypes::Int);
MessageIdentifier kOnTestTrigger("OnTestTrigger", MessageIdentifier::kSendToScripts, &TestCollider::s_RuntimeTypeInfo);

class MessageHandlerTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        RegisterObjectClass<TestCollider>(5101, "TestCollider");
        RegisterObjectClass<TestScriptComponent>(5102, "TestScriptComponent");
    }
    void RegisterMessageCallbacks() override
    {
        s_Deliveries.clear();
        MessageHandler& handler = GetMessageHandler();
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnTestNative, &BaseCallback, nullptr);
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnTestOther, &BaseCallback, &PlainTypes::Int);
        handler.RegisterMessageCallback(TypeOf<DerivedRecordingComponent>(), kOnTestOther, &DerivedCallback, &PlainTypes::Int);
        // The wrong parameter type: the class must not get the message.
        handler.RegisterMessageCallback(TypeOf<RecordingComponent>(), kOnTestTrigger, &BaseCallback, &PlainTypes::Float);
        handler.RegisterScriptHandler(TypeOf<TestScriptComponent>(), &ScriptHandler, &ScriptQuery);
    }
    void SetUp() override
    {
        ScopedLogCapture capture;
        GameObjectTest::SetUp();
        setUpLogs = capture.Messages();
    }

    bool Supports(const RuntimeTypeInfo* type, const MessageIdentifier& message)
    {
        return GetMessageHandler().HasSupport(type->typeIndex, message.messageID);
    }

    std::vector<std::string> setUpLogs;
};
}

TEST_F(MessageHandlerTests, SystemMessagesAreNumberedMaskGroupFirstThenByName)
{
    std::vector<MessageIdentifier*> records;
    // Registered in reverse so that only the numbering can put them in order.
    for (size_t i = kSystemMessageCount; i-- > 0;)
        records.push_back(new MessageIdentifier(kSystemMessages[i].name, kSystemMessages[i].options, kSystemMessages[i].parameter, kSystemMessages[i].scriptClass));
    {
        RegisteredMessagesSwap swap;
        for (MessageIdentifier* record : records)
            GetRegisteredMessages().push_back(record);
        GetMessageHandler().Initialize(TypeOf<Object>());

        EXPECT_EQ(11, GetScriptMaskMessageCount());
        ASSERT_EQ(kSystemMessageCount, GetRegisteredMessages().size());
        for (size_t id = 0; id < kSystemMessageCount; ++id)
        {
            EXPECT_STREQ(kSystemMessages[id].name, GetRegisteredMessages()[id]->messageName) << "ID " << id;
            EXPECT_EQ(static_cast<int32_t>(id), GetRegisteredMessages()[id]->messageID);
        }
        EXPECT_STREQ("OnWillRenderObject", GetMessageHandler().GetMessageForID(10).messageName);
        EXPECT_STREQ("ForceRecreateCollider", GetMessageHandler().GetMessageForID(11).messageName);
        EXPECT_STREQ("kOnTilemapTilePreChange", GetMessageHandler().GetMessageForID(71).messageName);
    }
    for (MessageIdentifier* record : records)
        delete record;
}

TEST_F(MessageHandlerTests, ConflictingDefinitionsStayRegisteredAndAreReported)
{
    MessageIdentifier first("OnTestConflict", 1, &PlainTypes::Int);
    MessageIdentifier otherOptions("OnTestConflict", 0, &PlainTypes::Int);
    MessageIdentifier otherParameter("OnTestConflict", 1, &PlainTypes::Float);
    RegisteredMessagesSwap swap;
    GetRegisteredMessages().push_back(&first);
    GetRegisteredMessages().push_back(&otherOptions);
    GetRegisteredMessages().push_back(&otherParameter);
    ScopedLogCapture capture;
    GetMessageHandler().Initialize(TypeOf<Object>());

    EXPECT_EQ(3u, GetRegisteredMessages().size());
    EXPECT_NE(first.messageID, otherOptions.messageID);
    EXPECT_NE(otherOptions.messageID, otherParameter.messageID);
    EXPECT_EQ((std::vector<std::string> {"There are conflicting options of the message: OnTestConflict",
                  "There are conflicting definitions of the message: OnTestConflict. The parameter of one message has to be the same across all "
                  "definitions of that message."}),
        capture.Messages());
    EXPECT_EQ(kLogModeError, capture.Logs()[0].mode);
}

TEST_F(MessageHandlerTests, ParameterTypeMismatchLeavesTheSupportBitClear)
{
    EXPECT_FALSE(Supports(TypeOf<RecordingComponent>(), kOnTestTrigger));
    const std::string expected = "The message: OnTestTrigger in the class with type index: " + std::to_string(TypeOf<RecordingComponent>()->typeIndex) +
                                 " uses a parameter type that is different from the message's parameter type: float != TestCollider.";
    EXPECT_NE(std::find(setUpLogs.begin(), setUpLogs.end(), expected), setUpLogs.end());
}

TEST_F(MessageHandlerTests, DerivedClassesInheritCallbacksAndMayOverrideThem)
{
    EXPECT_TRUE(Supports(TypeOf<DerivedRecordingComponent>(), kOnTestNative));
    EXPECT_TRUE(Supports(TypeOf<DerivedRecordingComponent>(), kOnTestOther));
    EXPECT_FALSE(Supports(TypeOf<Zizav::Component>(), kOnTestNative));

    GameObject& gameObject = MakeObject("Receiver");
    AddComponentOf<RecordingComponent>(gameObject, "base");
    AddComponentOf<DerivedRecordingComponent>(gameObject, "derived");
    gameObject.SendMessage(kOnTestNative);
    gameObject.SendMessage(kOnTestOther, 7, &PlainTypes::Int);
    EXPECT_EQ((std::vector<std::string> {"base base OnTestNative", "base derived OnTestNative", "base base OnTestOther", "derived derived OnTestOther"}),
        s_Deliveries);
}

TEST_F(MessageHandlerTests, ScriptHandlerTakesOnlyScriptMessages)
{
    EXPECT_TRUE(Supports(TypeOf<TestScriptComponent>(), kOnTestScript));
    EXPECT_TRUE(Supports(TypeOf<TestScriptComponent>(), kOnBeforeTransformParentChanged));
    EXPECT_FALSE(Supports(TypeOf<TestScriptComponent>(), kOnTestNative));
    EXPECT_FALSE(Supports(TypeOf<TestScriptComponent>(), kOnLayersChanged));

    GameObject& gameObject = MakeObject("Scripted");
    AddComponent(gameObject, TypeOf<TestScriptComponent>());
    gameObject.SendMessage(kOnTestScript);
    gameObject.SendMessage(kOnTestNative);
    EXPECT_EQ((std::vector<std::string> {"script OnTestScript"}), s_Deliveries);
    // The query decides for script messages; native callbacks always count.
    EXPECT_TRUE(gameObject.WillHandleMessage(kOnTestScript));
    EXPECT_FALSE(gameObject.WillHandleMessage(kOnTestOther));
    EXPECT_FALSE(gameObject.WillHandleMessage(kOnTestNative));
}

TEST_F(MessageHandlerTests, CallbackForAnUnnumberedMessageIsRefused)
{
    MessageIdentifier unnumbered("OnTestUnnumbered", MessageIdentifier::kNoOptions);
    ScopedLogCapture capture;
    GetMessageHandler().RegisterMessageCallback(TypeOf<RecordingComponent>(), unnumbered, &BaseCallback, nullptr);
    EXPECT_EQ((std::vector<std::string> {"The message OnTestUnnumbered is not registered; its callback is ignored."}), capture.Messages());
}

TEST_F(MessageHandlerTests, CleanupEmptiesTheTables)
{
    MessageHandler& handler = GetMessageHandler();
    EXPECT_GT(handler.GetClassCount(), 0);
    handler.Cleanup();
    EXPECT_EQ(0, handler.GetClassCount());
    EXPECT_EQ(0, handler.GetMessageCount());
    EXPECT_EQ(nullptr, handler.GetRootClass());
    EXPECT_FALSE(handler.HasSupport(TypeOf<RecordingComponent>()->typeIndex, kOnTestNative.messageID));
}

TEST(MessageData, ValuesRoundTripThroughTheDataWord)
{
    MessageData data;
    data.SetData(1.5f, &PlainTypes::Float);
    EXPECT_EQ(1.5f, data.GetData<float>());
    EXPECT_EQ(&PlainTypes::Float, data.type);
    data.SetData(true, &PlainTypes::Bool);
    EXPECT_TRUE(data.GetData<bool>());
    data.SetData(-3, &PlainTypes::Int);
    EXPECT_EQ(-3, data.GetData<int>());
}
