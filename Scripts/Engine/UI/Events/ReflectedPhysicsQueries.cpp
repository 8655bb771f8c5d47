/*
 * Binds physics ray queries to static script methods found by name, so that nothing here calls the
 * physics modules directly. Ctor asks Bound for each query; Bound uses ReflectedQuery::Find to
 * locate the method and wraps it in a typed query object, or leaves null. A caller takes the
 * shared object from get_instance, tests the query it wants for null, and calls its typed Invoke,
 * which packs the arguments for the base Invoke and unpacks the result.
 */
#include "Scripts/Engine/UI/Events/ReflectedPhysicsQueries.h"

#include "Platform/ScriptRuntime/ManagedException.h"

#include <cstring>
#include <string>

namespace ZizavEngine::EventSystems
{
ReflectedPhysicsQueries* ReflectedPhysicsQueries::s_Instance = nullptr;

namespace
{
constexpr const char* kPhysics = "ZizavEngine.PhysicsModule.dll";
constexpr const char* kPhysics2D = "ZizavEngine.Physics2DModule.dll";

bool SameParameters(Do2rurMethod* method, const char* const* parameterTypes, std::uint32_t count)
{
    // Overloads share a name, so staticness and parameter count are compared first; the loop may
    // then index both lists up to count.
    if (do2rur_method_is_instance(method) || do2rur_method_get_param_count(method) != count)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The runtime allocates the name, so it is freed before either way out and only the
        // comparison result is kept.
        char* name = do2rur_type_get_name(do2rur_method_get_param(method, i));
        const bool same = std::strcmp(name, parameterTypes[i]) == 0;
        do2rur_free(name);
        if (!same)
            return false;
    }
    return true;
}

template<class Q, std::uint32_t N>
Q* Bound(const char* assembly, const char* className, const char* method, const char* const (&parameterTypes)[N])
{
    // N is deduced from the brace list at the call, so the count passed on cannot disagree with
    // the number of type names.
    Do2rurMethod* found = ReflectedQuery::Find(assembly, className, method, parameterTypes, N);
    if (found == nullptr)
        return nullptr;
    Q* query = plat::do2rur::New<Q>();
    query->m_Method = System::IntPtr {found};
    return query;
}
}

Do2rurMethod* ReflectedQuery::Find(const char* assembly, const char* className, const char* method, const char* const* parameterTypes, std::uint32_t count)
{
    // Each step runs only if the one before gave a result, so a missing module, image or class
    // ends in null.
    Do2rurAssembly* opened = do2rur_domain_assembly_open(do2rur_domain_get(), assembly);
    Do2rurImage* image = opened != nullptr ? do2rur_assembly_get_image(opened) : nullptr;
    Do2rurClass* klass = image != nullptr ? do2rur_class_from_name(image, "ZizavEngine", className) : nullptr;
    if (klass == nullptr)
        return nullptr;
    void* iterator = nullptr;
    while (Do2rurMethod* candidate = do2rur_class_get_methods(klass, &iterator))
        if (std::strcmp(do2rur_method_get_name(candidate), method) == 0 && SameParameters(candidate, parameterTypes, count))
            return candidate;
    return nullptr;
}

System::Object* ReflectedQuery::Invoke(void** arguments)
{
    // The null second argument is the target object: Find accepts static methods only, so there is
    // none.
    return do2rur_runtime_invoke(static_cast<Do2rurMethod*>(m_Method.m_value), nullptr, arguments, nullptr);
}

bool Raycast3DQuery::Invoke(Ray r, RaycastHit& hit, float f, std::int32_t i)
{
    // Value arguments go in as addresses of the locals. The address of hit is the caller's own
    // variable, so the method fills it in place.
    void* arguments[] = {&r, &hit, &f, &i};
    // A value result comes back boxed; unboxing gives a pointer to it, and the return copies it
    // out.
    return *static_cast<bool*>(do2rur_object_unbox(ReflectedQuery::Invoke(arguments)));
}

plat::do2rur::Array<RaycastHit>* RaycastAll3DQuery::Invoke(Ray r, float f, std::int32_t i)
{
    void* arguments[] = {&r, &f, &i};
    // An array is already an object, so it is cast and not unboxed.
    return plat::do2rur::Array<RaycastHit>::Of(static_cast<System::Array*>(ReflectedQuery::Invoke(arguments)));
}

RaycastHit2D Raycast2DQuery::Invoke(Vector2 p1, Vector2 p2, float f, std::int32_t i)
{
    void* arguments[] = {&p1, &p2, &f, &i};
    return *static_cast<RaycastHit2D*>(do2rur_object_unbox(ReflectedQuery::Invoke(arguments)));
}

plat::do2rur::Array<RaycastHit2D>* RayIntersectionAll2DQuery::Invoke(Ray r, float f, std::int32_t i)
{
    void* arguments[] = {&r, &f, &i};
    return plat::do2rur::Array<RaycastHit2D>::Of(static_cast<System::Array*>(ReflectedQuery::Invoke(arguments)));
}

std::int32_t RayIntersectionNonAlloc2DQuery::Invoke(Ray r, plat::do2rur::Array<RaycastHit2D>* results, float f, std::int32_t i)
{
    // The results array is passed as the object pointer itself, unlike the values beside it, which
    // are passed by address.
    void* arguments[] = {&r, results, &f, &i};
    return *static_cast<std::int32_t*>(do2rur_object_unbox(ReflectedQuery::Invoke(arguments)));
}

std::int32_t RaycastNonAlloc3DQuery::Invoke(Ray r, plat::do2rur::Array<RaycastHit>* results, float f, std::int32_t i)
{
    void* arguments[] = {&r, results, &f, &i};
    return *static_cast<std::int32_t*>(do2rur_object_unbox(ReflectedQuery::Invoke(arguments)));
}

void ReflectedPhysicsQueries::Ctor()
{
    // The type names must match the runtime's spelling exactly: a trailing & marks a by-reference
    // parameter and [] an array.
    raycast3D = Bound<Raycast3DQuery>(kPhysics, "Physics", "Raycast", {"ZizavEngine.Ray", "ZizavEngine.RaycastHit&", "System.Single", "System.Int32"});
    raycast2D = Bound<Raycast2DQuery>(kPhysics2D, "Physics2D", "Raycast", {"ZizavEngine.Vector2", "ZizavEngine.Vector2", "System.Single", "System.Int32"});
    raycastAll3D = Bound<RaycastAll3DQuery>(kPhysics, "Physics", "RaycastAll", {"ZizavEngine.Ray", "System.Single", "System.Int32"});
    rayIntersectionAll2D = Bound<RayIntersectionAll2DQuery>(kPhysics2D, "Physics2D", "GetRayIntersectionAll", {"ZizavEngine.Ray", "System.Single", "System.Int32"});
    rayIntersectionNonAlloc2D = Bound<RayIntersectionNonAlloc2DQuery>(kPhysics2D, "Physics2D", "GetRayIntersectionNonAlloc", {"ZizavEngine.Ray", "ZizavEngine.RaycastHit2D[]", "System.Single", "System.Int32"});
    raycastNonAlloc3D = Bound<RaycastNonAlloc3DQuery>(kPhysics, "Physics", "RaycastNonAlloc", {"ZizavEngine.Ray", "ZizavEngine.RaycastHit[]", "System.Single", "System.Int32"});
}

ReflectedPhysicsQueries* ReflectedPhysicsQueries::get_instance()
{
    // The lookups are not repeated later, so a physics module has to be registered before the
    // first call here.
    if (s_Instance == nullptr)
        s_Instance = plat::do2rur::New<ReflectedPhysicsQueries>();
    return s_Instance;
}
}
