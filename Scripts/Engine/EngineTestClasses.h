#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/ZizavEvent.h"

namespace ZizavEngine
{
class Transform;
} // namespace ZizavEngine

// Script classes of the core module's tests ("EngineTests.dll").
namespace eventtest
{
// What the listeners heard, in order: "<name>.<method>[argument]".
std::vector<std::string>& Heard();

// An engine-object listener; it counts as live while its native pointer is set.
class Listener : public ZizavEngine::Object
{
    DO2RUR_CLASS(Listener, ZizavEngine::Object)
public:
    void Ping() { Note("Ping"); }
    DO2RUR_METHOD(Ping)
    void Count(std::int32_t n) { Note("Count" + std::to_string(n)); }
    DO2RUR_METHOD(Count)
    void Say(System::String* text) { Note("Say:" + (text != nullptr ? text->ToUtf8() : std::string("<null>"))); }
    DO2RUR_METHOD(Say)
    void Take(ZizavEngine::Object* object);
    DO2RUR_METHOD(Take)
    void Place(ZizavEngine::Transform* transform) { Note(transform != nullptr ? "Place" : "Place:<null>"); }
    DO2RUR_METHOD(Place)
    void Hold(System::Object*) { Note("Hold"); }
    DO2RUR_METHOD(Hold)
    static void Shout() { Heard().push_back("Shout"); }
    DO2RUR_METHOD(Shout)
    // Raises InvalidOperationException.
    void Fail();
    // Removes its own callable from the event and adds another.
    void RemoveSelfAndAdd();
    // The first time only: adds `added` to the event and invokes the event again from inside.
    void AddAndInvokeAgain();

    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavEvent<>*, event)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, self)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<>*, added)
    DO2RUR_FIELD(Public, bool, reinvoked)
    DO2RUR_END

private:
    void Note(const std::string& what) { Heard().push_back(name->ToUtf8() + "." + what); }
};

void RegisterEngineTestAssembly();

// A stream over a byte array whose reading and seeking can be switched off.
class ByteStream : public System::IO::Stream
{
    DO2RUR_CLASS(ByteStream, System::IO::Stream)
public:
    bool get_CanRead() override { return canRead; }
    bool get_CanSeek() override { return canSeek; }
    std::int64_t get_Length() override { return bytes->Length(); }
    std::int32_t Read(plat::do2rur::Array<std::uint8_t>* buffer, std::int32_t offset, std::int32_t count) override;
    std::int64_t Seek(std::int64_t offset, System::IO::SeekOrigin origin) override;

    DO2RUR_FIELD(Public, plat::do2rur::Array<std::uint8_t>*, bytes)
    DO2RUR_FIELD(Public, std::int64_t, position)
    DO2RUR_FIELD(Public, bool, canRead)
    DO2RUR_FIELD(Public, bool, canSeek)
    DO2RUR_END
};
}
