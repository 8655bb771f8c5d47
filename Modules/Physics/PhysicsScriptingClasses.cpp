#include "Modules/Physics/PhysicsScriptingClasses.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"

#include <cstring>

namespace
{
PhysicsScriptingClasses* s_Classes = nullptr;
constexpr const char* kAssembly = "ZizavEngine.PhysicsModule.dll";
constexpr const char* kEngine = "ZizavEngine";

}

PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    if (s_Classes == nullptr)
    {
        BuildPhysicsScriptingClasses();
        RegisterScriptingClassTable(&BuildPhysicsScriptingClasses, &ClearPhysicsScriptingClasses);
    }
    return *s_Classes;
}

void BuildPhysicsScriptingClasses()
{
    // A rebuild over a live table would lose its block.
    ClearPhysicsScriptingClasses();
    void* memory = MemAlloc(sizeof(PhysicsScriptingClasses), 16, kMemScriptManager, kAllocateOptionNone, __FILE__, __LINE__);
    std::memset(memory, 0, sizeof(PhysicsScriptingClasses));
    // Stored before the lookups, so that one which comes back here sees the partial table.
    s_Classes = static_cast<PhysicsScriptingClasses*>(memory);
    FillPhysicsScriptingClasses(*s_Classes, kAssembly);
}

void ClearPhysicsScriptingClasses()
{
    if (s_Classes == nullptr)
        return;
    MemFree(s_Classes, kMemScriptManager);
    s_Classes = nullptr;
}

void FillPhysicsScriptingClasses(PhysicsScriptingClasses& c, const char* assembly)
{
    c.boxCollider = GetClassOrLog(assembly, kEngine, "BoxCollider");
    c.capsuleCollider = GetClassOrLog(assembly, kEngine, "CapsuleCollider");
    c.collider = GetClassOrLog(assembly, kEngine, "Collider");
    c.collision = GetClassOrLog(assembly, kEngine, "Collision");
    c.contactPoint = FindClass(assembly, kEngine, "ContactPoint");
    c.controllerColliderHit = GetClassOrLog(assembly, kEngine, "ControllerColliderHit");
    c.meshCollider = GetClassOrLog(assembly, kEngine, "MeshCollider");
    c.raycast = GetMethodOrLog(assembly, kEngine, "Physics", "Raycast");
    c.raycastAll = GetMethodOrLog(assembly, kEngine, "Physics", "RaycastAll");
    c.raycastHit = FindClass(assembly, kEngine, "RaycastHit");
    c.sphereCollider = GetClassOrLog(assembly, kEngine, "SphereCollider");
}
