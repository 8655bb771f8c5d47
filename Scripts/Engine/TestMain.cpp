#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineTestClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

#include <gtest/gtest.h>

// The script runtime keeps its metadata and handle pages for the whole process on purpose.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:/Platform/ScriptRuntime/\nleak:do2rur\n";
}

namespace eventtest
{
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void Listener::Take(ZizavEngine::Object* object)
{
    auto* other = plat::do2rur::As<Listener>(object);
    Note("Take:" + (other != nullptr ? other->name->ToUtf8() : std::string("<null>")));
}

void Listener::Fail()
{
    Note("Fail");
    plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "InvalidOperationException", "failing listener"));
}

void Listener::RemoveSelfAndAdd()
{
    Note("RemoveSelfAndAdd");
    event->RemoveListener(self);
    event->AddListener(added);
}

namespace
{
DO2RUR_ASSEMBLY(RegisterEngineTests, "EngineTests.dll")
{
    a.Reg<Listener>();
}
}

void RegisterEngineTestAssembly()
{
    RegisterEngineTests();
}
}

DO2RUR_DEFINE(eventtest::Listener, "EngineTests.dll", "EngineTests", "Listener")

// The collector starts on the main thread before any test allocates.
int main(int argc, char** argv)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterZizavEngineCoreModule();
    eventtest::RegisterEngineTestAssembly();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
