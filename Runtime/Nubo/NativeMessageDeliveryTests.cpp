#include "Runtime/Nubo/NativeMessageDelivery.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Scripting/NativeMessageQueue.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace messagetest
{
std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

// Notes "<label>:<text>"; the text "again" queues one more message to itself.
class Mailbox : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(Mailbox, ZizavEngine::NuboBehaviour)
public:
    void OnPluginResult(System::String* text)
    {
        Received().push_back(std::to_string(label) + ":" + (text != nullptr ? text->ToUtf8() : std::string("<null>")));
        if (text != nullptr && text->ToUtf8() == "again")
            QueueNativeSendMessage("Inbox", "OnPluginResult", "queued while delivering");
    }
    DO2RUR_METHOD(OnPluginResult)
    DO2RUR_FIELD(Public, std::int32_t, label)
    DO2RUR_END
};

namespace
{
DO2RUR_ASSEMBLY(RegisterMessageTestAssembly, "NativeMessageTests.dll")
{
    a.Reg<Mailbox>();
}
}
}

DO2RUR_DEFINE(messagetest::Mailbox, "NativeMessageTests.dll", "NativeMessageTests", "Mailbox")

namespace
{
std::vector<std::string>& ConsoleLines()
{
    static std::vector<std::string> lines;
    return lines;
}

int KeepConsoleLine(int, const char* format, va_list args)
{
    char line[512];
    std::vsnprintf(line, sizeof(line), format, args);
    ConsoleLines().push_back(line);
    return 0;
}

class NativeMessageDeliveryTests : public NuboTest
{
protected:
    void SetUp() override
    {
        messagetest::RegisterMessageTestAssembly();
        NuboTest::SetUp();
        TakeQueuedNativeMessages();
        messagetest::Received().clear();
        ConsoleLines().clear();
        SetConsoleHook(&KeepConsoleLine);
    }

    void TearDown() override
    {
        SetConsoleHook(nullptr);
        TakeQueuedNativeMessages();
        NuboTest::TearDown();
    }

    // A game object with one mailbox per label.
    GameObject& MakeInbox(const char* name, std::initializer_list<int32_t> labels, Transform* parent = nullptr)
    {
        GameObject& gameObject = MakeObject(name, parent);
        NuboScript* script = CreateObjectOfType<NuboScript>();
        script->SetNames("NativeMessageTests.dll", "NativeMessageTests", "Mailbox");
        script->OnLoaded(0);
        for (int32_t label : labels)
            InstanceOf<messagetest::Mailbox>(AddScript(gameObject, *script))->label = label;
        return gameObject;
    }
};

TEST_F(NativeMessageDeliveryTests, MessagesArriveInOrderOnceAndTheQueueEmpties)
{
    MakeInbox("Inbox", {1});
    for (const char* text : {"A", "B", "C"})
        QueueNativeSendMessage("Inbox", "OnPluginResult", text);
    EXPECT_TRUE(messagetest::Received().empty());
    DeliverNativeSendMessages();
    EXPECT_EQ(messagetest::Received(), (std::vector<std::string> {"1:A", "1:B", "1:C"}));
    EXPECT_TRUE(TakeQueuedNativeMessages().empty());
    DeliverNativeSendMessages();
    EXPECT_EQ(messagetest::Received().size(), 3u);
}

TEST_F(NativeMessageDeliveryTests, AMessageQueuedByAReceiverArrivesInTheSamePassAfterTheOthers)
{
    MakeInbox("Inbox", {1});
    QueueNativeSendMessage("Inbox", "OnPluginResult", "again");
    QueueNativeSendMessage("Inbox", "OnPluginResult", "last of the frame");
    DeliverNativeSendMessages();
    EXPECT_EQ(messagetest::Received(), (std::vector<std::string> {"1:again", "1:last of the frame", "1:queued while delivering"}));
}

TEST_F(NativeMessageDeliveryTests, EveryMailboxOfTheObjectReceivesInComponentOrderAndAnEmptyTextStaysAString)
{
    MakeInbox("Inbox", {1, 2});
    QueueNativeSendMessage("Inbox", "OnPluginResult", "");
    QueueNativeSendMessage("Inbox", "OnPluginResult", nullptr);
    DeliverNativeSendMessages();
    EXPECT_EQ(messagetest::Received(), (std::vector<std::string> {"1:", "2:", "1:", "2:"}));
}

TEST_F(NativeMessageDeliveryTests, TargetsAreFoundByNameOrPathAmongActiveObjects)
{
    GameObject& parent = MakeInbox("Rack", {1});
    MakeInbox("Shelf", {2}, &parent.GetTransform());
    GameObject& hidden = MakeInbox("Hidden", {3});
    hidden.SetActive(false);
    for (const char* target : {"Rack/Shelf", "/Rack", "/Shelf", "Hidden", "", "Nobody"})
        QueueNativeSendMessage(target, "OnPluginResult", target);
    QueueNativeSendMessage("Rack", "OnNothing", "x");
    DeliverNativeSendMessages();
    EXPECT_EQ(messagetest::Received(), (std::vector<std::string> {"2:Rack/Shelf", "1:/Rack"}));
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string> {"SendMessage: object /Shelf not found!\n", "SendMessage: object Hidden not found!\n",
                                  "SendMessage: object  not found!\n", "SendMessage: object Nobody not found!\n",
                                  "SendMessage: object Rack does not have receiver for function OnNothing!\n"}));
}

// A target name is whole names only, and an object below an inactive one is not there.
TEST_F(NativeMessageDeliveryTests, APartOfANameATrailingSlashOrAnInactiveDescendantFindsNoTarget)
{
    GameObject& parent = MakeInbox("Rack", {1});
    GameObject& shelf = MakeInbox("Shelf", {2}, &parent.GetTransform());
    MakeInbox("Box", {3}, &shelf.GetTransform()).SetActive(false);
    for (const char* target : {"RackShelf", "Rack/", "Rack/Shelf/Box", "Rack/Shelf"})
        QueueNativeSendMessage(target, "OnPluginResult", target);
    DeliverNativeSendMessages();
    EXPECT_EQ(messagetest::Received(), (std::vector<std::string> {"2:Rack/Shelf"}));
    EXPECT_EQ(ConsoleLines(), (std::vector<std::string> {"SendMessage: object RackShelf not found!\n", "SendMessage: object Rack/ not found!\n",
                                  "SendMessage: object Rack/Shelf/Box not found!\n"}));
}

TEST_F(NativeMessageDeliveryTests, MessagesFromSeveralThreadsAllArriveInEachSendersOrder)
{
    MakeInbox("Inbox", {0});
    std::vector<std::thread> senders;
    for (int t = 0; t < 4; ++t)
        senders.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                QueueNativeSendMessage("Inbox", "OnPluginResult", std::to_string(t * 1000 + i).c_str());
        });
    for (std::thread& sender : senders)
        sender.join();
    DeliverNativeSendMessages();
    ASSERT_EQ(messagetest::Received().size(), 200u);
    std::vector<int> last(4, -1);
    for (const std::string& line : messagetest::Received())
    {
        const int value = std::stoi(line.substr(2));
        EXPECT_GT(value % 1000, last[value / 1000]);
        last[value / 1000] = value % 1000;
    }
}

// "null", "i:7", "f:2.5", "s:text" or "[...]" for a converted value.
std::string Describe(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return "null";
    const std::string name = scripting_class_get_name(scripting_object_get_class(object));
    if (name == "Int32")
        return "i:" + std::to_string(*static_cast<int32_t*>(scripting_object_unbox(object)));
    if (name == "Single")
    {
        char text[32];
        std::snprintf(text, sizeof(text), "f:%g", *static_cast<float*>(scripting_object_unbox(object)));
        return text;
    }
    if (name == "String")
        return "s:" + static_cast<ScriptingStringPtr>(object)->ToUtf8();
    std::string text = "[";
    ScriptingArrayPtr array = reinterpret_cast<ScriptingArrayPtr>(object);
    for (uintptr_t i = 0; i < scripting_array_length(array); ++i)
        text += (i > 0 ? "," : "") + Describe(scripting_array_get_ref(array, i));
    return text + "]";
}

NativeMessageValue Value(uint32_t kind, int32_t integer = 0, float single = 0.0f, const char* text = "", std::vector<NativeMessageValue> list = {})
{
    NativeMessageValue value;
    value.kind = kind;
    value.intValue = integer;
    value.floatValue = single;
    value.stringValue = text;
    value.list = std::move(list);
    return value;
}

// A list `depth` levels deep with the integer 7 inside the innermost one.
NativeMessageValue Nested(int depth)
{
    NativeMessageValue value = Value(NativeMessageValue::kInteger, 7);
    for (int i = 0; i < depth; ++i)
        value = Value(NativeMessageValue::kList, 0, 0.0f, "", {value});
    return value;
}

TEST_F(NativeMessageDeliveryTests, ValuesConvertByKindAndListsNestAtMostTenLevels)
{
    const struct
    {
        NativeMessageValue value;
        std::string expected;
    } cases[] = {
        {Value(NativeMessageValue::kInteger, -7), "i:-7"},
        {Value(NativeMessageValue::kFloat, 0, 2.5f), "f:2.5"},
        {Value(NativeMessageValue::kString, 0, 0.0f, "caf\xc3\xa9"), "s:caf\xc3\xa9"},
        {Value(NativeMessageValue::kString), "s:"},
        {Value(NativeMessageValue::kNone, 3, 1.0f, "x"), "null"},
        {Value(9, 3), "null"},
        {Value(NativeMessageValue::kList), "[]"},
        {Value(NativeMessageValue::kList, 0, 0.0f, "", {Value(NativeMessageValue::kInteger, 1), Value(NativeMessageValue::kNone), Value(NativeMessageValue::kString, 0, 0.0f, "b")}),
            "[i:1,null,s:b]"},
        {Nested(9), "[[[[[[[[[i:7]]]]]]]]]"},
        {Nested(10), "[[[[[[[[[[null]]]]]]]]]]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Describe(NativeMessageValueToScriptObject(c.value))) << c.expected;
    // The counter falls back after a too-deep value.
    EXPECT_EQ("i:5", Describe(NativeMessageValueToScriptObject(Value(NativeMessageValue::kInteger, 5))));
}
}
