// Script events configured in the data: their persistent listeners are stored with the script's
// fields and call their targets after loading.
#include "Runtime/Nubo/fields/ScriptFieldSerializationTesting.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Scripts/Engine/Transform.h"

using namespace fieldtest;

namespace
{
using ZizavEngine::Events::PersistentCall;
using ZizavEngine::Events::PersistentListenerMode;
using ZizavEngine::Events::ZizavEventCallState;

// Keeps the log behind EventHeard() empty at the start of each test, so the exact lists compared
// below hold only what that test's own Invoke calls caused.
class ScriptFieldEventTests : public ScriptFieldSerializationTests
{
protected:
    void SetUp() override
    {
        ScriptFieldSerializationTests::SetUp();
        EventHeard().clear();
    }

    // Builds one listener record. Its call state is left as the constructor made it, and callers
    // write to m_Arguments straight away, so the constructor must already have provided the
    // argument cache.
    PersistentCall* Call(ZizavEngine::Object* target, const char* method, PersistentListenerMode mode)
    {
        PersistentCall* call = plat::do2rur::New<PersistentCall>();
        call->m_Target = target;
        call->m_MethodName = Text(method);
        call->m_Mode = mode;
        return call;
    }
};

TEST_F(ScriptFieldEventTests, PersistentListenersReadBackAndCallTheirTargets)
{
    GameObject& relay = MakeObject("Relay");
    GameObject& lamp = MakeObject("Lamp");
    NuboBehaviour& source = Attach(relay, FieldScript("Relayed"));
    NuboBehaviour& listener = Attach(lamp, FieldScript("Heeding"));
    // The wrapper stands for the component itself, so the same pointer can be expected again after
    // a round trip that stores the target as an object reference.
    auto* target = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&listener));
    ASSERT_NE(target, nullptr);
    Relayed* relayed = InstanceOf<Relayed>(source);
    ASSERT_NE(relayed, nullptr);
    relayed->fired = plat::do2rur::New<ZizavEngine::Events::ZizavEvent<>>();
    relayed->switched = plat::do2rur::New<ZizavEngine::Events::ZizavEvent<bool>>();

    // One record per argument mode, each cached value in its own field of the argument cache.
    PersistentCall* ping = Call(target, "Ping", PersistentListenerMode::Void);
    PersistentCall* count = Call(target, "Count", PersistentListenerMode::Int);
    count->m_Arguments->m_IntArgument = 7;
    PersistentCall* scale = Call(target, "Scale", PersistentListenerMode::Float);
    scale->m_Arguments->m_FloatArgument = 1.5f;
    PersistentCall* say = Call(target, "Say", PersistentListenerMode::String);
    say->m_Arguments->m_StringArgument = Text("hello");
    PersistentCall* toggle = Call(target, "Toggle", PersistentListenerMode::Bool);
    toggle->m_Arguments->m_BoolArgument = true;
    PersistentCall* take = Call(target, "Take", PersistentListenerMode::EngineObject);
    take->m_Arguments->m_ObjectArgument = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&lamp));
    take->m_Arguments->m_ObjectArgumentAssemblyTypeName = Text("ZizavEngine.GameObject, ZizavEngine.CoreModule, Version=0.0.0.0");
    // Same target and method as the first record, with only the state differing: if a read lost
    // the state, a second "Ping" would turn up at the end of the log.
    PersistentCall* off = Call(target, "Ping", PersistentListenerMode::Void);
    off->m_CallState = ZizavEventCallState::Off;
    for (PersistentCall* call : {ping, count, scale, say, toggle, take, off})
        relayed->fired->m_PersistentCalls->m_Calls->Add(call);
    // The typed event's own argument reaches a listener of the event's signature.
    relayed->switched->m_PersistentCalls->m_Calls->Add(Call(target, "Toggle", PersistentListenerMode::EventDefined));
    // A plain number in the same stream as the two events. A read that took too many or too few
    // bytes for the records ahead of it would not bring back 5.
    relayed->after = 5;

    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    NuboBehaviour& copy = ReadCopy(bytes);
    Relayed* read = InstanceOf<Relayed>(copy);
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->fired, nullptr);
    // The copy must own an event of its own. If both fields shared one object, the checks that
    // follow would inspect the source and prove nothing about reading.
    ASSERT_NE(read->fired, relayed->fired);
    EXPECT_EQ(read->after, 5);
    // Seven, not six: the record that is switched off is still stored and read, and is skipped
    // only when the event is invoked.
    ASSERT_EQ(read->fired->m_PersistentCalls->m_Calls->Count(), 7);
    // Records keep the order in which they were added, counted from 0: ping, count, scale, say,
    // toggle, take, off. Index 5 is therefore the "Take" record.
    PersistentCall* readTake = (*read->fired->m_PersistentCalls->m_Calls)[5];
    EXPECT_EQ(readTake->get_target(), target);
    EXPECT_EQ(Utf8(readTake->get_methodName()), "Take");
    EXPECT_EQ(readTake->get_mode(), PersistentListenerMode::EngineObject);
    // Reading tidied the stored type name.
    EXPECT_EQ(Utf8(readTake->get_arguments()->get_zizavObjectArgumentAssemblyTypeName()), "ZizavEngine.GameObject, ZizavEngine");
    EXPECT_EQ(Utf8(read->fired->m_TypeName), "ZizavEngine.Events.ZizavEvent, ZizavEngine.CoreModule");

    read->fired->Invoke();
    // Six entries for seven records. The cached 7, 1.5 and "hello" show up in the text, so each
    // listener received the value of its own mode.
    EXPECT_EQ(EventHeard(), (std::vector<std::string> {"Ping", "Count:7", "Scale:1.500000", "Say:hello", "Toggle:on", "Take:object"}));
    // Emptied so that the next comparison sees the typed event's call alone.
    EventHeard().clear();
    ASSERT_NE(read->switched, nullptr);
    // The false given here must come out as "Toggle:off", because an EventDefined record takes its
    // argument from Invoke and not from its cache.
    read->switched->Invoke(false);
    EXPECT_EQ(EventHeard(), (std::vector<std::string> {"Toggle:off"}));
}

// The serializer builds an event field left null, as it does every serializable class.
TEST_F(ScriptFieldEventTests, AnEventWithoutRecordsReadsBackEmpty)
{
    GameObject& relay = MakeObject("Relay");
    // Neither event field is assigned after this, so whatever the copy holds was made by the
    // serializer or by a constructor.
    NuboBehaviour& source = Attach(relay, FieldScript("Relayed"));
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);
    Relayed* read = InstanceOf<Relayed>(ReadCopy(bytes));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->fired, nullptr);
    ASSERT_NE(read->fired->m_PersistentCalls, nullptr);
    ASSERT_NE(read->fired->m_PersistentCalls->m_Calls, nullptr);
    EXPECT_EQ(read->fired->m_PersistentCalls->m_Calls->Count(), 0);
    read->fired->Invoke();
    EXPECT_TRUE(EventHeard().empty());
}

TEST_F(ScriptFieldEventTests, RecordsStoredUnderTheirFormerFieldNamesStillLoad)
{
    GameObject& relay = MakeObject("Relay");
    GameObject& lamp = MakeObject("Lamp");
    NuboScript& script = FieldScript("FormerRelayed");
    NuboBehaviour& source = Attach(relay, script);
    NuboBehaviour& listener = Attach(lamp, FieldScript("Heeding"));
    auto* target = static_cast<ZizavEngine::Object*>(Scripting::ScriptingWrapperFor(&listener));
    FormerRelayed* stored = InstanceOf<FormerRelayed>(source);
    ASSERT_NE(stored, nullptr);
    stored->fired = plat::do2rur::New<former::ZizavEvent>();
    stored->fired->m_PersistentListeners = plat::do2rur::New<former::PersistentCallGroup>();
    stored->fired->m_PersistentListeners->m_Listeners = plat::do2rur::New<ScriptList<former::PersistentCall*>>();
    // Adds a record in the former layout, where mode and state are plain 32-bit integers, and
    // returns it so that the caller can fill the one argument its mode uses.
    auto addCall = [&](const char* method, PersistentListenerMode mode, ZizavEventCallState state) {
        former::PersistentCall* call = plat::do2rur::New<former::PersistentCall>();
        call->instance = target;
        call->methodName = Text(method);
        call->mode = static_cast<std::int32_t>(mode);
        call->enabled = static_cast<std::int32_t>(state);
        call->arguments = plat::do2rur::New<former::ArgumentCache>();
        stored->fired->m_PersistentListeners->m_Listeners->Add(call);
        return call;
    };
    addCall("Count", PersistentListenerMode::Int, ZizavEventCallState::RuntimeOnly)->arguments->intArgument = 4;
    addCall("Say", PersistentListenerMode::String, ZizavEventCallState::RuntimeOnly)->arguments->stringArgument = Text("old");
    addCall("Scale", PersistentListenerMode::Float, ZizavEventCallState::RuntimeOnly)->arguments->floatArgument = 0.5f;
    addCall("Ping", PersistentListenerMode::Void, ZizavEventCallState::Off);
    stored->after = 3;
    TypeTree tree(kMemTempAlloc);
    // The tree has to be built while the script still names the former class, because it describes
    // the bytes written next. After the rename it would describe the current layout instead.
    BuildTypeTreeOfObject(source, tree, 0);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(source, bytes, 0);

    // The script now names the current layout.
    script.SetNames("FieldTests.dll", "FieldTests", "Relayed");
    script.Rebuild();
    NuboBehaviour* copy = CreateObjectOfType<NuboBehaviour>();
    MemoryCacheReader reader(bytes);
    // Reads the former bytes with the former tree against the current class: fields are matched
    // through the tree, not by their position in the data.
    CheckedReadTransfer transfer(tree, reader, 0, bytes.size(), 0);
    copy->TransferSafeRead(transfer);
    transfer.Finish();
    Relayed* read = InstanceOf<Relayed>(*copy);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->after, 3);
    ASSERT_NE(read->fired, nullptr);
    // All four records arrive, including the one that is off. Only three of them are heard below.
    ASSERT_EQ(read->fired->m_PersistentCalls->m_Calls->Count(), 4);
    read->fired->Invoke();
    // The record whose former call state says off is not called.
    EXPECT_EQ(EventHeard(), (std::vector<std::string> {"Count:4", "Say:old", "Scale:0.500000"}));
}
}
