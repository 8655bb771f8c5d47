#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

struct RuntimeTypeInfo;

// Script classes of the bridge's tests: the few core module classes the bridge calls by name,
// engine-object classes for the class tables, and a game class.
namespace ZizavEngine
{

class Object : public System::Object
{
    DO2RUR_CLASS(Object, System::Object)
public:
    DO2RUR_FIELD(Private, System::IntPtr, m_CachedPtr)
    DO2RUR_END
};

class Component : public Object
{
    DO2RUR_CLASS(Component, Object)
    DO2RUR_END
};

class Behaviour : public Component
{
    DO2RUR_CLASS(Behaviour, Component)
    DO2RUR_END
};

class Transform : public Component
{
    DO2RUR_CLASS(Transform, Component)
    DO2RUR_END
};

class Rigidbody : public Component
{
    DO2RUR_CLASS(Rigidbody, Component)
    DO2RUR_END
};

// Named like an engine type but not an engine object.
class Collision : public System::Object
{
    DO2RUR_CLASS(Collision, System::Object)
    DO2RUR_END
};

class ZizavException : public System::Exception
{
    DO2RUR_CLASS(ZizavException, System::Exception)
    DO2RUR_END
};

// What the test script side does, set by each test.
struct ScriptBehaviour
{
    bool failExtraction;
    bool failPostprocess;
    bool failStackTrace;
    const char* stackTrace;
    std::int32_t synchronizationContextCalls;
    std::int32_t executionOrder;
};
ScriptBehaviour& TestScripts();

class StackTraceUtility : public System::Object
{
    DO2RUR_CLASS(StackTraceUtility, System::Object)
public:
    static System::String* ExtractStringFromExceptionInternal(System::Object* exception, System::String** message,
        System::String** stackTrace);
    DO2RUR_METHOD(ExtractStringFromExceptionInternal)
    static System::String* PostprocessStacktrace(System::String* trace, bool strip);
    DO2RUR_METHOD(PostprocessStacktrace)
    static System::String* ExtractStackTrace();
    DO2RUR_METHOD(ExtractStackTrace)
    DO2RUR_END
};

class ZizavSynchronizationContext : public System::Object
{
    DO2RUR_CLASS(ZizavSynchronizationContext, System::Object)
public:
    static void InitializeSynchronizationContext();
    DO2RUR_METHOD(InitializeSynchronizationContext)
    DO2RUR_END
};

class AttributeHelperEngine : public System::Object
{
    DO2RUR_CLASS(AttributeHelperEngine, System::Object)
public:
    static System::Type* GetParentTypeDisallowingMultipleInclusion(System::Type* type);
    DO2RUR_METHOD(GetParentTypeDisallowingMultipleInclusion)
    static plat::do2rur::Array<System::Type*>* GetRequiredComponents(System::Type* type);
    DO2RUR_METHOD(GetRequiredComponents)
    static std::int32_t GetDefaultExecutionOrderFor(System::Type* type);
    DO2RUR_METHOD(GetDefaultExecutionOrderFor)
    DO2RUR_END
};

} // namespace ZizavEngine

namespace game
{

// A game class named like the core library's list.
class FakeList : public System::Object
{
    DO2RUR_CLASS(FakeList, System::Object)
public:
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, _items)
    DO2RUR_END
};

class Counter : public System::Object
{
    DO2RUR_CLASS(Counter, System::Object)
public:
    std::int32_t Add(std::int32_t a, float b, bool c);
    DO2RUR_METHOD(Add)
    bool Flag(bool value) { return value; }
    DO2RUR_METHOD(Flag)
    std::int32_t Fails();
    DO2RUR_METHOD(Fails)
    System::String* Echo(System::String* text) { return text; }
    DO2RUR_METHOD(Echo)
    void Take(System::String** out) { *out = System::String::New("taken"); }
    DO2RUR_METHOD(Take)
    std::int64_t Wide(std::int64_t value, void* pointer);
    DO2RUR_METHOD(Wide)
    std::int32_t Count(plat::do2rur::Array<std::int32_t>* values) { return values->Length(); }
    DO2RUR_METHOD(Count)
    void Ctor() { total = 100; }
    DO2RUR_METHOD(Ctor)
    DO2RUR_FIELD(Public, std::int32_t, total)
    DO2RUR_END
};

class Failing : public System::Object
{
    DO2RUR_CLASS(Failing, System::Object)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

class Disposer : public System::Object, public System::IDisposable
{
    DO2RUR_CLASS(Disposer, System::Object)
public:
    void Dispose() override {}
    DO2RUR_METHOD(Dispose)
    DO2RUR_END
};

void RegisterTestAssemblies();

} // namespace game

// What the engine logged while the fake was installed, captured through the log's callback
// and the console hook.
struct FakeEngine
{
    struct Log
    {
        std::string message;
        std::int32_t mode;
        std::int32_t instanceID;
        std::string stackTrace;
    };
    struct Record
    {
        std::string message;
        std::string strippedStackTrace;
        std::string stackTrace;
        std::int32_t errorNumber;
        std::string file;
        std::int32_t line;
        std::int32_t mode;
        std::int32_t instanceID;
        std::uint8_t finalFlag;
    };
    // Entries through LogString.
    std::vector<Log> logs;
    // Script exception entries, which go straight to the log record printer.
    std::vector<Record> records;
    // Plain console output.
    std::string console;
};

FakeEngine& Fake();
// Starts capturing (fresh), a fresh object system with the test classes and the plain types,
// the default seam and the default script behaviour.
void InstallFakeEngine();
// Stops capturing, destroys the objects left and shuts the object system down.
void RemoveFakeEngine();
// The registered engine type of that name ("Object", "Transform", "int", ...).
const RuntimeTypeInfo* FakeEngineType(const char* name);

// A test with the fake installed.
class FakeEngineTest : public testing::Test
{
protected:
    void SetUp() override { InstallFakeEngine(); }
    void TearDown() override { RemoveFakeEngine(); }
};
