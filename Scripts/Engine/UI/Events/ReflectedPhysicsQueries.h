#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/modules/Physics2DModule.h"

namespace ZizavEngine
{
struct RaycastHit;
} // namespace ZizavEngine

// The physics ray queries as the canvas toolkit reaches them: looked up once by name and
// parameter types in the physics modules' script classes, so the toolkit runs with either
// module missing (its queries then stay empty and nothing is hit).
namespace ZizavEngine::EventSystems
{
// A static script method found by its signature; invoked synchronously with the arguments
// unchanged.
class ReflectedQuery : public System::Object
{
    DO2RUR_CLASS(ReflectedQuery, System::Object)
public:
    // Null when the module's class or the method is not registered.
    static Do2rurMethod* Find(const char* assembly, const char* className, const char* method, const char* const* parameterTypes, std::uint32_t count);

    DO2RUR_FIELD(Protected, System::IntPtr, m_Method)
    DO2RUR_END

protected:
    System::Object* Invoke(void** arguments);
};

class Raycast3DQuery : public ReflectedQuery
{
    DO2RUR_CLASS(Raycast3DQuery, ReflectedQuery)
public:
    bool Invoke(Ray r, RaycastHit& hit, float f, std::int32_t i);
    DO2RUR_END
};

class RaycastAll3DQuery : public ReflectedQuery
{
    DO2RUR_CLASS(RaycastAll3DQuery, ReflectedQuery)
public:
    plat::do2rur::Array<RaycastHit>* Invoke(Ray r, float f, std::int32_t i);
    DO2RUR_END
};

class Raycast2DQuery : public ReflectedQuery
{
    DO2RUR_CLASS(Raycast2DQuery, ReflectedQuery)
public:
    RaycastHit2D Invoke(Vector2 p1, Vector2 p2, float f, std::int32_t i);
    DO2RUR_END
};

class RayIntersectionAll2DQuery : public ReflectedQuery
{
    DO2RUR_CLASS(RayIntersectionAll2DQuery, ReflectedQuery)
public:
    plat::do2rur::Array<RaycastHit2D>* Invoke(Ray r, float f, std::int32_t i);
    DO2RUR_END
};

class RayIntersectionNonAlloc2DQuery : public ReflectedQuery
{
    DO2RUR_CLASS(RayIntersectionNonAlloc2DQuery, ReflectedQuery)
public:
    std::int32_t Invoke(Ray r, plat::do2rur::Array<RaycastHit2D>* results, float f, std::int32_t i);
    DO2RUR_END
};

class RaycastNonAlloc3DQuery : public ReflectedQuery
{
    DO2RUR_CLASS(RaycastNonAlloc3DQuery, ReflectedQuery)
public:
    std::int32_t Invoke(Ray r, plat::do2rur::Array<RaycastHit>* results, float f, std::int32_t i);
    DO2RUR_END
};

class ReflectedPhysicsQueries : public System::Object
{
    DO2RUR_CLASS(ReflectedPhysicsQueries, System::Object)
public:
    // Runs the six lookups.
    void Ctor();
    DO2RUR_METHOD(Ctor)
    // Made on the first call, then the same for the life of the process.
    static ReflectedPhysicsQueries* get_instance();
    DO2RUR_METHOD(get_instance)

    DO2RUR_FIELD(Public | ReadOnly, Raycast3DQuery*, raycast3D)
    DO2RUR_FIELD(Public | ReadOnly, RaycastAll3DQuery*, raycastAll3D)
    DO2RUR_FIELD(Public | ReadOnly, Raycast2DQuery*, raycast2D)
    DO2RUR_FIELD(Public | ReadOnly, RayIntersectionAll2DQuery*, rayIntersectionAll2D)
    DO2RUR_FIELD(Public | ReadOnly, RayIntersectionNonAlloc2DQuery*, rayIntersectionNonAlloc2D)
    DO2RUR_FIELD(Public | ReadOnly, RaycastNonAlloc3DQuery*, raycastNonAlloc3D)
    DO2RUR_END

    static ReflectedPhysicsQueries* s_Instance;
};
}
