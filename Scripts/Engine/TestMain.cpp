#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/playables/AnimationPlayables.h"
#include "Scripts/Engine/EngineTestClasses.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/Transform.h"

#include <gtest/gtest.h>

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

void Listener::AddAndInvokeAgain()
{
    Note("AddAndInvokeAgain");
    if (reinvoked)
        return;
    reinvoked = true;
    event->AddListener(added);
    event->Invoke();
}

namespace
{
DO2RUR_ASSEMBLY(RegisterEngineTests, "EngineTests.dll")
{
    a.Reg<Listener>().Reg<ByteStream>();
}
}

std::int32_t ByteStream::Read(plat::do2rur::Array<std::uint8_t>* buffer, std::int32_t offset, std::int32_t count)
{
    std::int32_t read = 0;
    while (read < count && position < bytes->Length())
        (*buffer)[offset + read++] = (*bytes)[static_cast<std::int32_t>(position++)];
    return read;
}

std::int64_t ByteStream::Seek(std::int64_t offset, System::IO::SeekOrigin origin)
{
    const std::int64_t base = origin == System::IO::SeekOrigin::Begin ? 0 : origin == System::IO::SeekOrigin::Current ? position
                                                                                                                      : bytes->Length();
    position = base + offset;
    return position;
}

void RegisterEngineTestAssembly()
{
    RegisterEngineTests();
}
}

DO2RUR_DEFINE(eventtest::Listener, "EngineTests.dll", "EngineTests", "Listener")
DO2RUR_DEFINE(eventtest::ByteStream, "EngineTests.dll", "EngineTests", "ByteStream")

// The collector starts on the main thread before any test allocates.
int main(int argc, char** argv)
{
    do2rur_init("DO2RUR Root Domain");
    RegisterZizavEngineCoreModule();
    RegisterZizavEngineIMGUIModule();
    RegisterZizavEngineAnimationModule();
    eventtest::RegisterEngineTestAssembly();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
