#include "Runtime/Serialize/RemapPPtrTransfer.h"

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
