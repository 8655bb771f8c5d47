#pragma once

#include "Runtime/Misc/HashMap.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"

class Object;

// Maps an instance ID (with the meta flags of the reference) to its replacement.
class GenerateIDFunctor
{
public:
    virtual int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) = 0;
    virtual ~GenerateIDFunctor() = default;
};

// Visits every persistent reference of an object and passes its instance ID through the
// functor; with write-back the new IDs are stored into the object.
class RemapPPtrTransfer : public TransferBase
{
public:
    static constexpr TransferKind kKind = TransferKind::kRemapPPtr;

    RemapPPtrTransfer(uint32_t options, bool writeBack, GenerateIDFunctor* functor);

    // Makes (flags | current flags) current until the matching PopMetaFlag. Inline: every
    // flagged field of every object walked passes through here, nearly always within the
    // first levels.
    void PushMetaFlag(uint32_t flags)
    {
        m_MetaFlags |= flags;
        if (m_Depth < kInlineDepth)
            m_InlineStack[m_Depth++] = m_MetaFlags;
        else
            PushDeep();
    }
    void PopMetaFlag()
    {
        if (m_Depth > 1 && m_Depth <= kInlineDepth)
            m_MetaFlags = m_InlineStack[--m_Depth - 1];
        else
            PopDeep();
    }
    uint32_t GetMetaFlags() const { return m_MetaFlags; }

    bool IsWriteBack() const { return m_WriteBack; }
    int32_t GenerateInstanceID(int32_t instanceID) { return m_Functor->GenerateInstanceID(instanceID, m_MetaFlags); }

    void Align() {}
    void SetVersion(int) {}

    template<class T>
    void Transfer(T& data, const char* name, uint32_t metaFlags = 0);
    void TransferTypelessData(uint32_t, const void*, uint32_t = 0) {}

private:
    // Nesting rarely goes deeper than a few fields: the first levels live in the transfer, so a
    // pass over one object (the collectors make one per object) allocates nothing.
    static constexpr uint32_t kInlineDepth = 8;

    void PushDeep();
    void PopDeep();

    GenerateIDFunctor* m_Functor;
    bool m_WriteBack;
    uint32_t m_Depth;
    uint32_t m_InlineStack[kInlineDepth];
    dynamic_array<uint32_t> m_DeepStack;
    uint32_t m_MetaFlags;
};

template<class T>
void RemapPPtrTransfer::Transfer(T& data, const char*, uint32_t metaFlags)
{
    if constexpr (IsPlainBlockType<T>() || kIsEngineString<T>)
        (void)data;
    else
    {
        if (metaFlags != 0)
            PushMetaFlag(metaFlags);
        if constexpr (kIsDynamicArray<T>)
        {
            if constexpr (!IsPlainBlockType<typename T::value_type>())
                for (auto& element : data)
                    Transfer(element, "data");
        }
        else
            SerializeTraits<T>::Transfer(data, *this);
        if (metaFlags != 0)
            PopMetaFlag();
    }
}

// Collects the objects reachable through references flagged kStrongReferenceMetaFlag,
// loading them when needed. Each object is visited once, so cycles end.
class IDCollectorFunctor : public GenerateIDFunctor
{
public:
    explicit IDCollectorFunctor(InstanceIDSet& ids)
        : m_IDs(ids) {}
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;

private:
    InstanceIDSet& m_IDs;
};

// The object and everything it reaches through strong references.
void CollectReferencedObjects(Object& object, InstanceIDSet& ids);
