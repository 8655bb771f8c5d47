/*
 * Declares sample script classes that cover many member shapes: structs by value and by pointer,
 * strings, arrays, a small enum, static and virtual methods, and internal calls. Part is the broad
 * case with WheelPart below it, while Behaviour and Mover cover engine messages that have no
 * DO2RUR_METHOD line. The test main calls RegisterGameAssembly after do2rur_init and before the
 * tests run.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

// Script classes of the runtime's own tests, in the assembly "Game.dll".
namespace game
{

struct Vec3
{
    DO2RUR_STRUCT(Vec3)
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, float, z)
    float Sum() { return x + y + z; }
    DO2RUR_METHOD(Sum)
    DO2RUR_END
};

// One byte wide, with a gap from 1 to 7, so neither a four-byte read nor a dense index by value
// suits it.
enum class Mode : std::uint8_t
{
    Idle = 0,
    Rolling = 1,
    Broken = 7
};

class Part : public System::Object, public System::IDisposable
{
    DO2RUR_CLASS(Part, System::Object)
public:
    DO2RUR_FIELD(Public, float, radius)
    DO2RUR_FIELD(Private, Vec3, centre)
    DO2RUR_FIELD(Public, System::String*, label)
    DO2RUR_FIELD(Public, plat::do2rur::Array<std::int32_t>*, counts)
    DO2RUR_FIELD(Public, plat::do2rur::Ref<Part>, next)
    DO2RUR_FIELD(Public, bool, broken)
    DO2RUR_FIELD(Public | NotSerialized, std::int32_t, cached)
    DO2RUR_FIELD(Public, Mode, mode)
    DO2RUR_FIELD(Public, std::int64_t, ticks)
    DO2RUR_FIELD(Public, System::Object*, payload)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    float Scale(float factor, Vec3 offset);
    DO2RUR_METHOD(Scale)
    Vec3 GetCentre();
    DO2RUR_METHOD(GetCentre)
    void MoveCentre(Vec3* by);
    DO2RUR_METHOD(MoveCentre)
    static std::int32_t Add(std::int32_t a, std::int32_t b);
    DO2RUR_METHOD(Add)
    void Fail(System::String* message);
    DO2RUR_METHOD(Fail)
    void TakeLabel(System::String** out);
    DO2RUR_METHOD(TakeLabel)
    bool IsBroken() const { return broken; }
    DO2RUR_METHOD(IsBroken)
    std::int32_t Twice(std::int32_t value); // internal call by bare name
    DO2RUR_METHOD(Twice)
    std::int32_t Thrice(std::int32_t value); // internal call by full signature
    DO2RUR_METHOD(Thrice)
    std::int32_t Missing(std::int32_t value); // internal call that nobody registers
    DO2RUR_METHOD(Missing)
    void Dispose() override;
    DO2RUR_METHOD(Dispose)
    virtual System::String* Describe();
    DO2RUR_METHOD(Describe)
    Vec3* CentreAddress() { return &centre; }
    // CentreAddress has no DO2RUR_METHOD line, and its result points inside the Part, so it is
    // usable only while that object lives.
    DO2RUR_END
};

class WheelPart : public Part
{
    DO2RUR_CLASS(WheelPart, Part)
public:
    DO2RUR_FIELD(Public, float, grip)
    System::String* Describe() override;
    DO2RUR_METHOD(Describe)
    DO2RUR_END
};

// A behaviour base: classes derived from it have their engine messages registered on sight.
class Behaviour : public System::Object
{
    DO2RUR_CLASS(Behaviour, System::Object)
public:
    static constexpr bool kDo2rurReceivesMessages = true;
    void Update() {} // declared in the base: registered for the base only
    DO2RUR_END
};

class Mover : public Behaviour
{
    DO2RUR_CLASS(Mover, Behaviour)
public:
    void Start() { ++started; }
    void OnCollisionStay(System::Object*) {}
    void OnTriggerEnter(System::Object*) {}
    void OnTriggerEnter(std::int32_t) {} // overloaded: not seen
    // Counts Start calls, so a test can see that the message arrived; it has no DO2RUR_FIELD line.
    std::int32_t started;
    DO2RUR_END

private:
    // Hides Behaviour::Update rather than overriding it, as the base method is not virtual: a
    // direct call through a Behaviour pointer runs the empty base body and leaves the counter
    // alone.
    void Update() { ++updated; }
    void LateUpdate() {}

public:
    std::int32_t updated;
};

void RegisterGameAssembly();

} // namespace game
