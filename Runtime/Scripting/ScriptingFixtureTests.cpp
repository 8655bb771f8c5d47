/*
 * Provides the fake engine that the scripting tests run on, and tests the class tables and the
 * attribute manager with it. Small C++ bodies take the place of the script helper classes, and
 * TestScripts() decides what they return or whether they throw. InstallFakeEngine resets that
 * shared state, registers a small set of engine types and redirects log entries and console lines
 * into Fake(), where tests read them. RemoveFakeEngine undoes the redirection and destroys the
 * objects that are left. Since all of this state is global, tests using it must not run at the
 * same time in one process.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingClassTables.h"
#include "Runtime/Scripting/ScriptingEngineSeam.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingServices.h"
#include "Runtime/Scripting/ScriptingTestClasses.h"
#include "Runtime/Scripting/ScriptingTestEngineClasses.h"

namespace ZizavEngine
{

// One shared set of switches for the whole process. A test changes them after the install, which
// puts them back to their defaults.
ScriptBehaviour& TestScripts()
{
    static ScriptBehaviour behaviour;
    return behaviour;
}

namespace
{
System::String* Text(const std::string& text) { return System::String::New(text.c_str()); }
// Throws through the runtime directly and not through the Scripting::Raise functions, so the
// helper scripts do not depend on the code under test.
[[noreturn]] void Fail(const char* what)
{
    plat::do2rur::Throw(plat::do2rur::New<System::InvalidOperationException>(System::String::New(what)));
}
} // namespace

System::String* StackTraceUtility::ExtractStringFromExceptionInternal(System::Object* exception,
    System::String** message,
    System::String** stackTrace)
{
    // Throws before either out argument is written. FormatException differs from the class the
    // test logs, so the report can be seen to name the second exception.
    if (TestScripts().failExtraction)
        plat::do2rur::Throw(plat::do2rur::New<System::FormatException>());
    auto* e = plat::do2rur::Cast<System::Exception>(exception);
    // Takes the name from the object's actual class, so an ArgumentException with the text "wheel
    // missing" gives "ArgumentException: wheel missing".
    std::string name = e->do2rurClass->name;
    *message = Text(name + ": " + e->get_Message()->ToUtf8());
    *stackTrace = Text("at Game.Wheel.Spin ()\nat Game.Wheel.Update ()");
    return *message;
}

System::String* StackTraceUtility::PostprocessStacktrace(System::String* trace, bool strip)
{
    if (TestScripts().failPostprocess)
        Fail("postprocess");
    // The prefix makes the strip argument visible in the result: "stripped:" when it was true,
    // "kept:" when it was false.
    return Text(std::string(strip ? "stripped:" : "kept:") + trace->ToUtf8());
}

System::String* StackTraceUtility::ExtractStackTrace()
{
    if (TestScripts().failStackTrace)
        Fail("trace");
    return Text(TestScripts().stackTrace);
}

void ZizavSynchronizationContext::InitializeSynchronizationContext() { ++TestScripts().synchronizationContextCalls; }

System::Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type* type)
{
    plat::do2rur::Class* klass = do2rur_class_from_system_type(type);
    // Returns the direct parent class, so Behaviour gives Component. Component itself gives null,
    // as does a class without a parent, which ends a walk up the hierarchy.
    if (klass->parent == nullptr || klass == Component::StaticClass())
        return nullptr;
    return static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &klass->parent->type));
}

plat::do2rur::Array<System::Type*>* AttributeHelperEngine::GetRequiredComponents(System::Type* type)
{
    // Behaviour alone has a requirement, an array with the one entry Transform. Every other class
    // gives null and not an empty array.
    if (do2rur_class_from_system_type(type) != Behaviour::StaticClass())
        return nullptr;
    auto* types = plat::do2rur::NewArray<System::Type*>(1);
    (*types)[0] = static_cast<System::Type*>(do2rur_type_get_object(do2rur_domain_get(), &Transform::StaticClass()->type));
    return types;
}

std::int32_t AttributeHelperEngine::GetDefaultExecutionOrderFor(System::Type* type)
{
    // Transform fails on purpose, to let a test see how the caller handles an exception: the order
    // becomes 0 and the exception is logged.
    if (do2rur_class_from_system_type(type) == Transform::StaticClass())
        Fail("order");
    return TestScripts().executionOrder;
}

} // namespace ZizavEngine

namespace game
{

std::int32_t Counter::Add(std::int32_t a, float b, bool c)
{
    // Each argument adds a part that can be told apart, so a wrongly passed one shows in the sum:
    // (2, 3.7f, true) adds 2 + 3 + 1000 = 1005, the cast dropping the fraction. The total is kept
    // between calls on the same object.
    total += a + static_cast<std::int32_t>(b) + (c ? 1000 : 0);
    return total;
}
// Needs no return value because the raise function never returns.
std::int32_t Counter::Fails() { Scripting::RaiseInvalidOperationException("counter failed %d", 7); }
std::int64_t Counter::Wide(std::int64_t value, void* pointer)
{
    // Shows whether full-width values survive a call: 0x100000000 with pointer 0x10 gives
    // 0x100000010, while a value cut to 32 bits would give 0x10.
    return value + static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(pointer));
}
void Failing::Ctor()
{
    // Makes creating an object through this constructor fail, for tests of that error path.
    plat::do2rur::Throw(plat::do2rur::New<System::ArgumentException>(System::String::New("no default")));
}

} // namespace game

// Ties each C++ class to the assembly, namespace and name by which scripts know it. The assembly
// has to agree with the registration function below that lists the class. In "List`1" the ending
// is the usual runtime notation for a generic type with one type parameter.
DO2RUR_DEFINE(ZizavEngine::Object, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Object")
DO2RUR_DEFINE(ZizavEngine::Component, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Component")
DO2RUR_DEFINE(ZizavEngine::Behaviour, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Behaviour")
DO2RUR_DEFINE(ZizavEngine::Transform, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Transform")
DO2RUR_DEFINE(ZizavEngine::ZizavException, "ZizavEngine.CoreModule.dll", "ZizavEngine", "ZizavException")
DO2RUR_DEFINE(ZizavEngine::StackTraceUtility, "ZizavEngine.CoreModule.dll", "ZizavEngine", "StackTraceUtility")
DO2RUR_DEFINE(ZizavEngine::ZizavSynchronizationContext, "ZizavEngine.CoreModule.dll", "ZizavEngine",
    "ZizavSynchronizationContext")
DO2RUR_DEFINE(ZizavEngine::AttributeHelperEngine, "ZizavEngine.CoreModule.dll", "ZizavEngine", "AttributeHelperEngine")
DO2RUR_DEFINE(ZizavEngine::Rigidbody, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Rigidbody")
DO2RUR_DEFINE(ZizavEngine::Collision, "ZizavEngine.PhysicsModule.dll", "ZizavEngine", "Collision")
DO2RUR_DEFINE(game::FakeList, "Game.dll", "", "List`1")
DO2RUR_DEFINE(game::Counter, "Game.dll", "", "Counter")
DO2RUR_DEFINE(game::Failing, "Game.dll", "", "Failing")
DO2RUR_DEFINE(game::Disposer, "Game.dll", "", "Disposer", .implements<System::IDisposable>())

namespace game
{

namespace
{

DO2RUR_ASSEMBLY(RegisterCoreModule, "ZizavEngine.CoreModule.dll")
{
    using namespace ZizavEngine;
    a.Reg<ZizavEngine::Object>().Reg<Component>().Reg<Behaviour>().Reg<Transform>().Reg<ZizavException>();
    a.Reg<StackTraceUtility>().Reg<ZizavSynchronizationContext>().Reg<AttributeHelperEngine>();
}

DO2RUR_ASSEMBLY(RegisterPhysicsModule, "ZizavEngine.PhysicsModule.dll")
{
    a.Reg<ZizavEngine::Rigidbody>().Reg<ZizavEngine::Collision>();
}

DO2RUR_ASSEMBLY(RegisterGame, "Game.dll") { a.Reg<FakeList>().Reg<Counter>().Reg<Failing>().Reg<Disposer>(); }

} // namespace

void RegisterTestAssemblies()
{
    RegisterCoreModule();
    RegisterPhysicsModule();
    RegisterGame();
}

} // namespace game

// Holds everything recorded during a test. The install assigns a fresh value to it, so references
// to its entries must not be kept from one test to the next.
FakeEngine& Fake()
{
    static FakeEngine fake;
    return fake;
}

namespace
{

void RecordLogEntry(const LogEntryData& entry, LogType, bool)
{
    // Script exceptions go to records with all their fields, everything else to logs with fewer.
    // Mode 0x20100 goes to the first and mode 1 to the second, so a test can check that a failure
    // was reported in the right way.
    if ((entry.mode & kLogModeException) != 0)
    {
        Fake().records.push_back({entry.message, entry.strippedStackTrace, entry.stackTrace, entry.errorNum, entry.file,
            entry.line, static_cast<std::int32_t>(entry.mode), entry.instanceID,
            static_cast<std::uint8_t>(entry.callLogCallbacks)});
        return;
    }
    Fake().logs.push_back({entry.message, static_cast<std::int32_t>(entry.mode), entry.instanceID, entry.stackTrace});
}

// Keeps every line off the output; plain console lines are recorded.
int RecordConsoleLine(int kind, const char* format, va_list args)
{
    if (kind == kConsoleKindPlain)
    {
        // Lines longer than 4,095 characters are cut here. Only the copy kept for the test is
        // affected.
        char line[4096];
        std::vsnprintf(line, sizeof(line), format, args);
        Fake().console += line;
    }
    return 0;
}

void RegisterTestEngineTypes()
{
    // Shuts the object system down first, so types registered for an earlier test do not remain
    // beside the ones added here.
    Object::ShutdownObjectSystem();
    Object::InitializeObjectSystem();
    // Adds four plain types and six object classes. With the root type Object, which is not
    // registered here, that makes the eleven types the table test counts.
    RegisterPlainRuntimeType(kPlainTypeCollision, &PlainTypes::Collision, "Collision", "");
    RegisterPlainRuntimeType(kPlainTypeBool, &PlainTypes::Bool, "bool", "");
    RegisterPlainRuntimeType(kPlainTypeInt, &PlainTypes::Int, "int", "");
    RegisterPlainRuntimeType(kPlainTypeFloat, &PlainTypes::Float, "float", "");
    RegisterObjectClass<TestComponent>(2, "Component");
    RegisterObjectClass<TestBehaviour>(8, "Behaviour");
    RegisterObjectClass<TestNuboBehaviour>(114, "NuboBehaviour");
    RegisterObjectClass<TestTransform>(4, "Transform");
    RegisterObjectClass<TestRigidbody>(54, "Rigidbody");
    RegisterObjectClass<TestLight>(108, "Light");
    // Fits the script side, where Rigidbody is defined in the assembly
    // ZizavEngine.PhysicsModule.dll and not in the core module.
    SetRuntimeTypeModuleName("Rigidbody", "Physics");
    // Comes last, after all types and the module name have been registered.
    InitializeRuntimeTypes();
}

} // namespace

const RuntimeTypeInfo* FakeEngineType(const char* name) { return FindRuntimeTypeByName(name); }

// Sets up a clean fake engine and can be called again without a removal in between. Recorded
// output, script switches and the seam are reset before the types are registered.
void InstallFakeEngine()
{
    Fake() = FakeEngine();
    ZizavEngine::TestScripts() = ZizavEngine::ScriptBehaviour {false, false, false, "", 0, 0};
    SetScriptingEngineSeam(DefaultScriptingEngineSeam());
    RegisterTestEngineTypes();
    // Removing the callback first keeps it from being registered twice if an earlier install was
    // not undone. Every entry would then be recorded twice, and tests that expect exactly one
    // would fail.
    UnregisterLogCallback(&RecordLogEntry);
    RegisterLogCallback(&RecordLogEntry);
    SetConsoleHook(&RecordConsoleLine);
}

void RemoveFakeEngine()
{
    // Recording stops before the objects are destroyed, so output from that step does not reach
    // Fake().
    SetConsoleHook(nullptr);
    UnregisterLogCallback(&RecordLogEntry);
    SetScriptingEngineSeam(DefaultScriptingEngineSeam());
    // The live objects are gathered into a separate list first, then destroyed one by one. This
    // has to happen while the object system is still running, so the shutdown comes last.
    dynamic_array<Object*> live(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Object>(), live);
    for (Object* object : live)
        DestroySingleObject(object);
    Object::ShutdownObjectSystem();
}

namespace
{

class ScriptingClassTablesTests : public FakeEngineTest
{};

TEST_F(ScriptingClassTablesTests, EngineTypesMapToTheirOwnOrNearestBaseClass)
{
    EngineTypeScriptClassTables tables;
    BuildEngineTypeScriptClassTables(tables);
    ASSERT_EQ(tables.classPerType.size(), 11u);
    EXPECT_EQ(ScriptClassForEngineType(tables, FakeEngineType("Object")), ZizavEngine::Object::StaticClass());
    EXPECT_EQ(ScriptClassForEngineType(tables, FakeEngineType("Component")), ZizavEngine::Component::StaticClass());
    // NuboBehaviour and Light have no script class of their own here, so each gets the class of
    // its nearest base that has one, Behaviour.
    EXPECT_EQ(ScriptClassForEngineType(tables, FakeEngineType("NuboBehaviour")), ZizavEngine::Behaviour::StaticClass());
    EXPECT_EQ(ScriptClassForEngineType(tables, FakeEngineType("Light")), ZizavEngine::Behaviour::StaticClass());
    EXPECT_EQ(ScriptClassForEngineType(tables, FakeEngineType("Rigidbody")), ZizavEngine::Rigidbody::StaticClass());
    EXPECT_TRUE(tables.sorted);
    EXPECT_EQ(FindEngineTypeForClass(tables, ZizavEngine::Transform::StaticClass()), FakeEngineType("Transform"));
    EXPECT_EQ(FindEngineTypeForClass(tables, ZizavEngine::Collision::StaticClass()), FakeEngineType("Collision"));
    EXPECT_EQ(FindEngineTypeForClass(tables, plat::do2rur::ClassOf<std::int32_t>()), FakeEngineType("int"));
    EXPECT_EQ(FindEngineTypeForClass(tables, plat::do2rur::ClassOf<bool>()), FakeEngineType("bool"));
    EXPECT_EQ(FindEngineTypeForClass(tables, plat::do2rur::ClassOf<float>()), FakeEngineType("float"));
    // Counter is a script class with no engine type behind it, so the search must give null and
    // not a neighbouring entry.
    EXPECT_EQ(FindEngineTypeForClass(tables, game::Counter::StaticClass()), nullptr);
    // One pair per class, ascending.
    for (std::size_t i = 1; i < tables.typePerClass.size(); ++i)
        EXPECT_LT(tables.typePerClass[i - 1].first, tables.typePerClass[i].first);
    // Eleven types less NuboBehaviour and Light, which only borrow the Behaviour class, leave nine
    // pairs. Looking up Behaviour therefore has one answer. Strictly ascending order also rules
    // out duplicates.
    EXPECT_EQ(tables.typePerClass.size(), 9u);
}

TEST_F(ScriptingClassTablesTests, RootTypeWithoutAClassMapsToNull)
{
    ScriptingEngineSeam seam = GetScriptingEngineSeam();
    // The lambda has to become a plain function pointer, so it cannot capture the old seam and
    // asks for the default one again on each call. The names are compared as std::string, by
    // content and not by address.
    seam.findClassInAssembly = [](const char* assembly, const char* nameSpace, const char* name) -> ScriptingClassPtr {
        if (std::string(name) == "Object" && std::string(assembly) != "ZizavEngine.dll")
            return nullptr;
        return DefaultScriptingEngineSeam().findClassInAssembly(assembly, nameSpace, name);
    };
    // Must come before the tables are built, since the class lookups happen during the build.
    SetScriptingEngineSeam(seam);
    EngineTypeScriptClassTables tables;
    BuildEngineTypeScriptClassTables(tables);
    // Object has no base type to fall back on, so its entry stays null. Transform is found by its
    // own name and is not affected.
    EXPECT_EQ(ScriptClassForEngineType(tables, FakeEngineType("Object")), nullptr);
    EXPECT_EQ(ScriptClassForEngineType(tables, FakeEngineType("Transform")), ZizavEngine::Transform::StaticClass());
}

TEST_F(ScriptingClassTablesTests, AttributeQueriesCallTheCoreModule)
{
    CreateManagedAttributeManager();
    ManagedAttributeManager* manager = GetManagedAttributeManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetParentTypeDisallowingMultipleInclusion(ZizavEngine::Behaviour::StaticClass()),
        ZizavEngine::Component::StaticClass());
    EXPECT_EQ(manager->GetParentTypeDisallowingMultipleInclusion(ZizavEngine::Component::StaticClass()), nullptr);
    ScriptingArrayPtr required = manager->GetRequiredComponents(ZizavEngine::Behaviour::StaticClass());
    // The length is asserted first, because reading element 0 of an empty result would be invalid.
    ASSERT_EQ(scripting_array_length_safe(required), 1u);
    EXPECT_EQ(scripting_class_from_system_type(scripting_array_get_ref(required, 0)), ZizavEngine::Transform::StaticClass());
    EXPECT_EQ(manager->GetRequiredComponents(ZizavEngine::Transform::StaticClass()), nullptr);
    ZizavEngine::TestScripts().executionOrder = -50;
    EXPECT_EQ(manager->GetDefaultExecutionOrderFor(ZizavEngine::Behaviour::StaticClass()), -50);
    // The script throws for Transform, so the result is 0 and not the -50 set above. The one
    // record checked next is that exception, which also shows that the successful queries before
    // it logged nothing.
    EXPECT_EQ(manager->GetDefaultExecutionOrderFor(ZizavEngine::Transform::StaticClass()), 0);
    ASSERT_EQ(Fake().records.size(), 1u);
    EXPECT_EQ(Fake().records[0].mode, 0x20100);
    DestroyManagedAttributeManager();
    EXPECT_EQ(GetManagedAttributeManager(), nullptr);
}

TEST_F(ScriptingClassTablesTests, SynchronizationContextIsInitializedThroughTheCoreModule)
{
    InitializeSynchronizationContext();
    EXPECT_EQ(ZizavEngine::TestScripts().synchronizationContextCalls, 1);
    // No record means the script call ended without an exception, which the call count alone would
    // not show.
    EXPECT_TRUE(Fake().records.empty());
}

} // namespace
