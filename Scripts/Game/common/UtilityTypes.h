#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"

// Small utility types: a list of three-value records, and the gizmo of an arrow.
namespace Cobblecart
{
class RecordEntry : public System::Object
{
    DO2RUR_CLASS(RecordEntry, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, first)
    DO2RUR_FIELD(Public, System::Object*, second)
    DO2RUR_FIELD(Public, std::int32_t, third)
    DO2RUR_END
};

class RecordList : public System::Object
{
    DO2RUR_CLASS(RecordList, System::Object)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<RecordEntry*>*, records)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    System::Collections::Generic::List<RecordEntry*>* get_Records() { return records; }
    void Add(std::int32_t first, System::Object* second, std::int32_t third);
    DO2RUR_END
};

class GizmoArrow : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(GizmoArrow, ZizavEngine::NuboBehaviour)
public:
    // The shaft from the position along the direction, and two head strokes of the length,
    // turned 210 degrees either way from it. A zero direction draws nothing.
    static void Draw(ZizavEngine::Vector3 position, ZizavEngine::Vector3 direction, float headLength);
    // The strokes Draw draws, as start and end pairs: three, or none for a zero direction.
    static std::int32_t Strokes(ZizavEngine::Vector3 position, ZizavEngine::Vector3 direction, float headLength, ZizavEngine::Vector3 (&strokes)[3][2]);
    DO2RUR_END
};
}
