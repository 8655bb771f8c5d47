#include "Runtime/Serialize/RemapPPtrTransfer.h"

#include "Runtime/BaseClasses/Object.h"

RemapPPtrTransfer::RemapPPtrTransfer(uint32_t options, bool writeBack, GenerateIDFunctor* functor)
    : TransferBase(options)
    , m_Functor(functor)
    , m_WriteBack(writeBack)
    , m_MetaFlagStack(kMemSerialization)
    , m_MetaFlags(0)
{
    m_MetaFlagStack.reserve(4);
    m_MetaFlagStack.push_back(0);
}

void RemapPPtrTransfer::PushMetaFlag(uint32_t flags)
{
    m_MetaFlags |= flags;
    m_MetaFlagStack.push_back(m_MetaFlags);
}

void RemapPPtrTransfer::PopMetaFlag()
{
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.pop_back();
    m_MetaFlags = m_MetaFlagStack.back();
}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, uint32_t metaFlags)
{
    if ((metaFlags & kStrongReferenceMetaFlag) == 0)
        return instanceID;
    Object* object = FindObjectOrLoad(instanceID);
    if (object == nullptr || !m_IDs.Insert(instanceID, true).second)
        return instanceID;
    RemapPPtrTransfer transfer(0, false, this);
    object->TransferRemapPPtr(transfer);
    return instanceID;
}

void CollectReferencedObjects(Object& object, InstanceIDSet& ids)
{
    IDCollectorFunctor collector(ids);
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongReferenceMetaFlag);
}
