#include "Runtime/Serialize/RemapPPtrTransfer.h"

#include "Runtime/BaseClasses/Object.h"

RemapPPtrTransfer::RemapPPtrTransfer(uint32_t options, bool writeBack, GenerateIDFunctor* functor)
    : TransferBase(options)
    , m_Functor(functor)
    , m_WriteBack(writeBack)
    , m_Depth(1)
    , m_InlineStack {}
    , m_DeepStack(kMemSerialization)
    , m_MetaFlags(0)
{
}

void RemapPPtrTransfer::PushDeep()
{
    m_DeepStack.push_back(m_MetaFlags);
    ++m_Depth;
}

void RemapPPtrTransfer::PopDeep()
{
    if (m_Depth > 1)
    {
        --m_Depth;
        if (m_Depth >= kInlineDepth)
            m_DeepStack.pop_back();
    }
    m_MetaFlags = m_Depth > kInlineDepth ? m_DeepStack.back() : m_InlineStack[m_Depth - 1];
}

int32_t IDCollectorFunctor::GenerateInstanceID(int32_t instanceID, uint32_t metaFlags)
{
    // An ID in the set was resolved when it was added: the many references back to objects
    // already collected are answered without another lookup.
    if ((metaFlags & kStrongReferenceMetaFlag) == 0 || m_IDs.Contains(instanceID))
        return instanceID;
    Object* object = FindObjectOrLoad(instanceID);
    if (object == nullptr)
        return instanceID;
    m_IDs.Insert(instanceID, true);
    RemapPPtrTransfer transfer(0, false, this);
    object->TransferRemapPPtr(transfer);
    return instanceID;
}

void CollectReferencedObjects(Object& object, InstanceIDSet& ids)
{
    IDCollectorFunctor collector(ids);
    collector.GenerateInstanceID(object.GetInstanceID(), kStrongReferenceMetaFlag);
}
