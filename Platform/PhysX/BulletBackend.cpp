// The physics SDK stand-in over Bullet: the foundation, the physics object and what it creates.
// The other parts are in the files beside it (BulletBackendInternal.h).
#include "Platform/PhysX/BulletBackendInternal.h"

namespace physx
{
// Foundation and physics

void PxFoundation::release()
{
    delete this;
}

void PxFoundation::error(PxErrorCode::Enum code, const char* message, const char* file, int line) const
{
    // Codes act as bits in a mask: a message whose bit is missing from the error level is dropped.
    if ((m_ErrorLevel & static_cast<PxU32>(code)) != 0)
        m_Error->reportError(code, message, file, line);
}

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& error)
{
    if (version != PX_PHYSICS_VERSION)
    {
        // No foundation exists yet, so this goes straight to the callback, without the error-level
        // mask.
        error.reportError(PxErrorCode::eINVALID_PARAMETER, "Wrong version: foundation version does not match the header version.", __FILE__, __LINE__);
        return nullptr;
    }
    return new PxFoundation(allocator, error);
}

PxPhysics* PxCreateBasePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool, void*)
{
    if (version != PX_PHYSICS_VERSION)
    {
        foundation.error(PxErrorCode::eINVALID_PARAMETER, "Wrong version: physics version does not match the header version.", __FILE__, __LINE__);
        return nullptr;
    }
    return new PxPhysics(foundation, scale);
}

bool PxInitExtensions(PxPhysics&)
{
    return true;
}

void PxCloseExtensions()
{
}

void PxPhysics::release()
{
    // The back pointer is cleared before the reference is dropped, so a material still held
    // elsewhere does not point to a physics object that may be deleted below.
    for (PxMaterial* material : m_Materials)
    {
        material->m_Physics = nullptr;
        material->releaseReference();
    }
    m_Materials.clear();
    m_Released = true;
    // While actors are still counted the object stays allocated, marked as released, because they
    // were created with a reference to it.
    if (m_ActorCount == 0)
        delete this;
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    return new PxScene(desc);
}

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    return new PxRigidStatic(*this, pose);
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    return new PxRigidDynamic(*this, pose);
}

PxMaterial* PxPhysics::createMaterial(float staticFriction, float dynamicFriction, float restitution)
{
    // The list holds at most 65535 materials; the next request returns null, so callers have to
    // check.
    if (m_Materials.size() >= 0xFFFF)
        return nullptr;
    PxMaterial* material = new PxMaterial();
    material->m_StaticFriction = staticFriction;
    material->m_DynamicFriction = dynamicFriction;
    material->m_Restitution = restitution;
    material->m_Physics = this;
    m_Materials.push_back(material);
    return material;
}

PxU32 PxPhysics::getMaterials(PxMaterial** buffer, PxU32 size, PxU32 start) const
{
    PxU32 written = 0;
    // Copies a window of the list and returns its length: with 5 materials, start 3 and size 4, it
    // writes 2 pointers and returns 2. A start at or past the end gives 0.
    for (PxU32 i = start; i < m_Materials.size() && written < size; ++i)
        buffer[written++] = m_Materials[i];
    return written;
}
}
