#include "Scripts/Engine/ZizavEvent.h"

#include "Platform/ScriptRuntime/CorlibAsync.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/EngineTestClasses.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace ZizavEngine::Events;
using eventtest::Listener;
using plat::do2rur::New;

std::string RaisedClass(void (*call)(void*), void* context)
{
    try
    {
        call(context);
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "";
}

class ZizavEventTests : public testing::Test
{
protected:
    void SetUp() override { eventtest::Heard().clear(); }

    Listener* MakeListener(const char* name, bool alive = true)
    {
        Listener* listener = New<Listener>();
        listener->name = System::String::New(name);
        // An engine object counts as live while its native pointer is set.
        listener->m_CachedPtr.m_value = alive ? this : nullptr;
        return listener;
    }

    PersistentCall* Persistent(Listener* target, const char* method, PersistentListenerMode mode)
    {
        PersistentCall* call = New<PersistentCall>();
        call->m_Target = target;
        call->m_MethodName = System::String::New(method);
        call->m_Mode = mode;
        return call;
    }

    static std::vector<std::string>& Heard() { return eventtest::Heard(); }
};

TEST_F(ZizavEventTests, AnEventWithoutListenersCallsNothing)
{
    ZizavEvent<>* plain = New<ZizavEvent<>>();
    plain->Invoke();
    ZizavEvent<std::int32_t>* typed = New<ZizavEvent<std::int32_t>>();
    typed->Invoke(3);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(ZizavEventTests, PersistentListenersRunBeforeRuntimeOnesEachInTheOrderAdded)
{
    ZizavEvent<>* event = New<ZizavEvent<>>();
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    event->AddListener(ZizavAction<>::Bind<&Listener::Ping>(MakeListener("runtime")));
    event->m_PersistentCalls->m_Calls->Add(Persistent(a, "Ping", PersistentListenerMode::Void));
    event->m_PersistentCalls->m_Calls->Add(Persistent(b, "Ping", PersistentListenerMode::EventDefined));
    event->Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string> {"a.Ping", "b.Ping", "runtime.Ping"}));
}

TEST_F(ZizavEventTests, ChangesDuringAnInvokeTakeEffectAtTheNextOne)
{
    ZizavEvent<>* event = New<ZizavEvent<>>();
    Listener* changer = MakeListener("changer");
    Listener* late = MakeListener("late");
    changer->event = event;
    changer->added = ZizavAction<>::Bind<&Listener::Ping>(late);
    ZizavAction<>* self = ZizavAction<>::Bind<&Listener::RemoveSelfAndAdd>(changer);
    changer->self = self;
    event->AddListener(self);
    event->AddListener(ZizavAction<>::Bind<&Listener::Ping>(MakeListener("after")));
    event->Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string> {"changer.RemoveSelfAndAdd", "after.Ping"}));
    Heard().clear();
    event->Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string> {"after.Ping", "late.Ping"}));
}

// A listener taken out by an earlier one in the same pass still runs in that pass.
TEST_F(ZizavEventTests, AListenerRemovedDuringAnInvokeStillRunsLaterInThatPass)
{
    ZizavEvent<>* event = New<ZizavEvent<>>();
    Listener* remover = MakeListener("remover");
    Listener* late = MakeListener("late");
    ZizavAction<>* doomed = ZizavAction<>::Bind<&Listener::Ping>(MakeListener("doomed"));
    remover->event = event;
    remover->self = doomed;
    remover->added = ZizavAction<>::Bind<&Listener::Ping>(late);
    event->AddListener(ZizavAction<>::Bind<&Listener::RemoveSelfAndAdd>(remover));
    event->AddListener(doomed);
    event->Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string> {"remover.RemoveSelfAndAdd", "doomed.Ping"}));
}

// An invoke from inside a listener, after the listeners changed, rebuilds the list being run
// in place: the outer pass goes on over the rebuilt list from its next place.
TEST_F(ZizavEventTests, ANestedInvokeAfterAChangeRebuildsTheRunningListInPlace)
{
    ZizavEvent<>* event = New<ZizavEvent<>>();
    Listener* again = MakeListener("again");
    again->event = event;
    again->added = ZizavAction<>::Bind<&Listener::Ping>(MakeListener("added"));
    event->AddListener(ZizavAction<>::Bind<&Listener::AddAndInvokeAgain>(again));
    event->AddListener(ZizavAction<>::Bind<&Listener::Ping>(MakeListener("second")));
    event->Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string> {"again.AddAndInvokeAgain", "again.AddAndInvokeAgain", "second.Ping", "added.Ping", "second.Ping", "added.Ping"}));
}

TEST_F(ZizavEventTests, RemovingAListenerAddedTwiceRemovesBothAndLeavesPersistentCalls)
{
    ZizavEvent<std::int32_t>* event = New<ZizavEvent<std::int32_t>>();
    Listener* listener = MakeListener("twice");
    ZizavAction<std::int32_t>* call = ZizavAction<std::int32_t>::Bind<&Listener::Count>(listener);
    event->AddListener(call);
    event->AddListener(call);
    event->m_PersistentCalls->m_Calls->Add(Persistent(listener, "Count", PersistentListenerMode::EventDefined));
    event->Invoke(4);
    EXPECT_EQ(Heard(), (std::vector<std::string> {"twice.Count4", "twice.Count4", "twice.Count4"}));
    Heard().clear();
    event->RemoveListener(call);
    event->Invoke(5);
    EXPECT_EQ(Heard(), (std::vector<std::string> {"twice.Count5"}));
}

TEST_F(ZizavEventTests, ADestroyedTargetIsSkippedAndStaysListed)
{
    ZizavEvent<>* event = New<ZizavEvent<>>();
    Listener* gone = MakeListener("gone");
    event->m_PersistentCalls->m_Calls->Add(Persistent(gone, "Ping", PersistentListenerMode::Void));
    event->Invoke();
    gone->m_CachedPtr.m_value = nullptr;
    event->Invoke();
    gone->m_CachedPtr.m_value = this;
    event->Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string> {"gone.Ping", "gone.Ping"}));
}

TEST_F(ZizavEventTests, PersistentCallsResolveByModeWithTheirCachedArguments)
{
    ZizavEvent<bool>* event = New<ZizavEvent<bool>>();
    Listener* listener = MakeListener("p");
    PersistentCall* fixedInt = Persistent(listener, "Count", PersistentListenerMode::Int);
    fixedInt->m_Arguments->m_IntArgument = 7;
    PersistentCall* off = Persistent(listener, "Ping", PersistentListenerMode::Void);
    off->m_CallState = ZizavEventCallState::Off;
    PersistentCall* text = Persistent(listener, "Say", PersistentListenerMode::String);
    text->m_Arguments->m_StringArgument = System::String::New("hello");
    PersistentCall* object = Persistent(listener, "Take", PersistentListenerMode::EngineObject);
    object->m_Arguments->m_ObjectArgument = MakeListener("argument");
    object->m_Arguments->m_ObjectArgumentAssemblyTypeName = System::String::New("Nowhere.Missing, Nowhere");
    // Refused: a primitive asked of a method taking an object, and a static method.
    PersistentCall* notPrimitive = Persistent(listener, "Hold", PersistentListenerMode::Int);
    PersistentCall* staticCall = Persistent(listener, "Shout", PersistentListenerMode::Void);
    PersistentCall* missing = Persistent(listener, "Nothing", PersistentListenerMode::Void);
    for (PersistentCall* call : {fixedInt, off, text, object, notPrimitive, staticCall, missing})
        event->m_PersistentCalls->m_Calls->Add(call);
    event->Invoke(true);
    EXPECT_EQ(Heard(), (std::vector<std::string> {"p.Count7", "p.Say:hello", "p.Take:argument"}));
}

TEST_F(ZizavEventTests, AfterLoadingThePersistentCallsResolveAgain)
{
    ZizavEvent<>* event = New<ZizavEvent<>>();
    Listener* first = MakeListener("first");
    PersistentCall* call = Persistent(first, "Ping", PersistentListenerMode::Void);
    event->m_PersistentCalls->m_Calls->Add(call);
    event->Invoke();
    call->m_Target = MakeListener("second");
    event->Invoke();
    event->OnAfterDeserialize();
    event->Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string> {"first.Ping", "first.Ping", "second.Ping"}));
}

TEST_F(ZizavEventTests, BoundCallsCheckTheirArgumentArrays)
{
    Listener* listener = MakeListener("a");
    auto* call = New<InvokableCall<std::int32_t>>(ZizavAction<std::int32_t>::Bind<&Listener::Count>(listener));
    auto invoke = [](void* context) {
        auto* args = plat::do2rur::NewArray<System::Object*>(2);
        static_cast<InvokableCall<std::int32_t>*>(context)->Invoke(args);
    };
    EXPECT_EQ(RaisedClass(invoke, call), "ArgumentException");
    EXPECT_EQ(RaisedClass([](void* context) { static_cast<InvokableCall<std::int32_t>*>(context)->Invoke(plat::do2rur::NewArray<System::Object*>(1)); }, call),
        "NullReferenceException");
    EXPECT_EQ(RaisedClass(
                  [](void* context) {
                      auto* args = plat::do2rur::NewArray<System::Object*>(1);
                      (*args)[0] = System::String::New("seven");
                      static_cast<InvokableCall<std::int32_t>*>(context)->Invoke(args);
                  },
                  call),
        "ArgumentException");
    auto* args = plat::do2rur::NewArray<System::Object*>(1);
    std::int32_t nine = 9;
    (*args)[0] = plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &nine);
    call->Invoke(args);
    EXPECT_EQ(Heard(), (std::vector<std::string> {"a.Count9"}));
    EXPECT_EQ(RaisedClass([](void*) { New<InvokableCall<>>(static_cast<System::Object*>(nullptr), static_cast<Do2rurMethod*>(nullptr)); }, nullptr),
        "ArgumentNullException");
}

TEST_F(ZizavEventTests, CombinedCallablesRunInOrderAndAnErrorStopsTheRest)
{
    Listener* a = MakeListener("a");
    Listener* b = MakeListener("b");
    using Action = ZizavAction<>;
    Action* all = Action::Combine(Action::Combine(Action::Bind<&Listener::Ping>(a), Action::Bind<&Listener::Fail>(b)), Action::Bind<&Listener::Ping>(b));
    EXPECT_EQ(RaisedClass([](void* context) { static_cast<Action*>(context)->Invoke(); }, all), "InvalidOperationException");
    EXPECT_EQ(Heard(), (std::vector<std::string> {"a.Ping", "b.Fail"}));
    Heard().clear();
    Action* withoutFail = Action::Remove(all, Action::Bind<&Listener::Fail>(b));
    withoutFail->Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string> {"a.Ping", "b.Ping"}));
    EXPECT_EQ(Action::Remove(Action::Bind<&Listener::Ping>(a), Action::Bind<&Listener::Ping>(a)), nullptr);
}

TEST_F(ZizavEventTests, AnActionsFieldsAreItsOwnWhereItsObjectsHoldThemAndItsLinkIsAnAction)
{
    using Action = ZizavAction<>;
    Action* action = Action::Combine(Action::Bind<&Listener::Ping>(MakeListener("a")), Action::Bind<&Listener::Ping>(MakeListener("b")));
    Do2rurClass* klass = plat::do2rur::ClassOf<Action>();
    const auto at = [action](const void* field) { return static_cast<std::int32_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(action)); };
    struct Case
    {
        const char* name;
        std::int32_t offset;
        Do2rurClass* type;
    };
    for (const Case& c : {Case {"m_Target", at(&action->m_Target), plat::do2rur::ClassOf<System::Object>()}, Case {"m_Method", at(&action->m_Method), plat::do2rur::ClassOf<System::IntPtr>()},
             Case {"m_Entry", at(&action->m_Entry), plat::do2rur::ClassOf<System::IntPtr>()}, Case {"m_Previous", at(&action->m_Previous), klass}})
    {
        Do2rurField* field = do2rur_class_get_field_from_name(klass, c.name);
        ASSERT_NE(field, nullptr) << c.name;
        EXPECT_EQ(do2rur_field_get_parent(field), klass) << c.name;
        EXPECT_EQ(do2rur_field_get_offset(field), c.offset) << c.name;
        EXPECT_EQ(do2rur_class_from_type(do2rur_field_get_type(field)), c.type) << c.name;
    }
    // The collector follows the link: the first callable, held only there, still runs.
    do2rur_gc_collect(0);
    action->Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string> {"a.Ping", "b.Ping"}));
}

TEST_F(ZizavEventTests, ObjectTypeNamesLoseVersionDataAndModuleNames)
{
    struct Case
    {
        const char* stored;
        const char* tidied;
    } cases[] = {
        {"Game.Part, Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null", "Game.Part, Game"},
        {"ZizavEngine.Transform, ZizavEngine.CoreModule", "ZizavEngine.Transform, ZizavEngine"},
        {"ZizavEngine.Rigidbody, ZizavEngine.PhysicsModule, Version=0.0.0.0", "ZizavEngine.Rigidbody, ZizavEngine"},
        {"Game.Part, Game", "Game.Part, Game"},
    };
    for (const Case& c : cases)
    {
        ArgumentCache* cache = New<ArgumentCache>();
        cache->m_ObjectArgumentAssemblyTypeName = System::String::New(c.stored);
        cache->OnAfterDeserialize();
        EXPECT_EQ(cache->get_zizavObjectArgumentAssemblyTypeName()->ToUtf8(), c.tidied) << c.stored;
    }
}

TEST_F(ZizavEventTests, AnEngineObjectListenerResolvesAnEngineTypeNamedByItsTidiedName)
{
    ZizavEvent<>* event = New<ZizavEvent<>>();
    Listener* listener = MakeListener("p");
    // The tidied name names the engine's main assembly, not the module that holds the type.
    PersistentCall* placed = Persistent(listener, "Place", PersistentListenerMode::EngineObject);
    placed->m_Arguments->m_ObjectArgument = New<ZizavEngine::Transform>();
    placed->m_Arguments->m_ObjectArgumentAssemblyTypeName = System::String::New("ZizavEngine.Transform, ZizavEngine.CoreModule, Version=0.0.0.0");
    // A cached object that is no Transform is passed as null.
    PersistentCall* mismatched = Persistent(listener, "Place", PersistentListenerMode::EngineObject);
    mismatched->m_Arguments->m_ObjectArgument = MakeListener("argument");
    mismatched->m_Arguments->m_ObjectArgumentAssemblyTypeName = System::String::New("ZizavEngine.Transform, ZizavEngine");
    for (PersistentCall* call : {placed, mismatched})
    {
        call->m_Arguments->OnAfterDeserialize();
        event->m_PersistentCalls->m_Calls->Add(call);
    }
    ASSERT_EQ(placed->m_Arguments->get_zizavObjectArgumentAssemblyTypeName()->ToUtf8(), "ZizavEngine.Transform, ZizavEngine");
    event->Invoke();
    EXPECT_EQ(Heard(), (std::vector<std::string> {"p.Place", "p.Place:<null>"}));
}
}

namespace
{
std::vector<std::string>& Completions()
{
    static std::vector<std::string> completions;
    return completions;
}
void NoteCompletion(System::IAsyncResult* result)
{
    Completions().push_back(std::string(result->get_IsCompleted() ? "completed:" : "pending:") + static_cast<System::String*>(result->get_AsyncState())->ToUtf8());
}

TEST_F(ZizavEventTests, AnAsynchronousCallBoxesItsArgumentsRunsAndIsEndedOnce)
{
    Completions().clear();
    Listener* a = MakeListener("a");
    auto* count = ZizavAction<std::int32_t>::Bind<&Listener::Count>(a);
    System::IAsyncResult* request = count->BeginInvoke(7, System::AsyncCallback::Bind(&NoteCompletion), System::String::New("lap"));
    EXPECT_EQ(Heard(), (std::vector<std::string> {"a.Count7"}));
    EXPECT_EQ(Completions(), (std::vector<std::string> {"completed:lap"}));
    auto* asyncResult = dynamic_cast<System::Runtime::Remoting::Messaging::AsyncResult*>(request);
    ASSERT_NE(asyncResult, nullptr);
    EXPECT_EQ(asyncResult->get_AsyncDelegate(), static_cast<System::Object*>(count));
    ASSERT_EQ(asyncResult->get_Arguments()->Length(), 1);
    EXPECT_EQ(*static_cast<std::int32_t*>(do2rur_object_unbox((*asyncResult->get_Arguments())[0])), 7);

    count->EndInvoke(request);
    struct Context
    {
        ZizavAction<std::int32_t>* action;
        System::IAsyncResult* request;
    };
    Context again {count, request};
    EXPECT_EQ(RaisedClass([](void* c) { static_cast<Context*>(c)->action->EndInvoke(static_cast<Context*>(c)->request); }, &again), "InvalidOperationException");
    Context other {ZizavAction<std::int32_t>::Bind<&Listener::Count>(a), count->BeginInvoke(1, nullptr, nullptr)};
    EXPECT_EQ(RaisedClass([](void* c) { static_cast<Context*>(c)->action->EndInvoke(static_cast<Context*>(c)->request); }, &other), "InvalidOperationException");
    Context none {count, nullptr};
    EXPECT_EQ(RaisedClass([](void* c) { static_cast<Context*>(c)->action->EndInvoke(static_cast<Context*>(c)->request); }, &none), "ArgumentNullException");
}

TEST_F(ZizavEventTests, WhatAnAsynchronousCallRaisesComesOutOfItsEnd)
{
    Listener* b = MakeListener("b");
    auto* fail = ZizavAction<>::Bind<&Listener::Fail>(b);
    System::IAsyncResult* request = fail->BeginInvoke(nullptr, nullptr);
    EXPECT_TRUE(request->get_IsCompleted());
    EXPECT_TRUE(request->get_CompletedSynchronously());
    struct Context
    {
        ZizavAction<>* action;
        System::IAsyncResult* request;
    } context {fail, request};
    EXPECT_EQ(RaisedClass([](void* c) { static_cast<Context*>(c)->action->EndInvoke(static_cast<Context*>(c)->request); }, &context), "InvalidOperationException");
    EXPECT_EQ(Heard(), (std::vector<std::string> {"b.Fail"}));
}
} // namespace
