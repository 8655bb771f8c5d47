/*
 * Stores an object's name and carries it through each kind of transfer. SetName changes it in
 * memory. Transfer passes it through a temporary string that the write kinds fill first and the
 * read kinds copy back, while reference remapping stops after the base class, as a name holds no
 * references.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include "Runtime/Serialize/TransferFunctions.h"

#include <cstring>

IMPLEMENT_OBJECT_CLASS(NamedObject)
IMPLEMENT_OBJECT_SERIALIZE(NamedObject)

void NamedObject::RegisterClass()
{
    ObjectClassOptions options;
    // Makes RegisterObjectClass install ProduceNothing as the factory, so CreateFromType returns
    // null for this exact type.
    options.isAbstract = true;
    RegisterObjectClass<NamedObject>(130, "NamedObject", options);
}

NamedObject::NamedObject(MemLabelId label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
{
}

void NamedObject::SetName(const char* name)
{
    // The name must not be null, as strcmp reads it at once.
    if (strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name.Assign(name, GetMemoryLabel());
}

template<class TransferFunction>
void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr TransferKind kind = TransferFunction::kKind;
    if constexpr (kind == TransferKind::kRemapPPtr)
        return;
    else
    {
        // Stays empty for the two read kinds, whose transfer fills it.
        EngineString name(kMemString);
        if constexpr (kind != TransferKind::kBinaryRead && kind != TransferKind::kCheckedRead)
            name.assign(m_Name.c_str(), strlen(m_Name.c_str()));
        transfer.Transfer(name, "m_Name");
        if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kBinaryWrite)
            transfer.Align();
        // When the data has no such property, the current name stays instead of becoming empty.
        if constexpr (kind == TransferKind::kCheckedRead)
            if (!transfer.DidReadLastProperty())
                return;
        if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
            m_Name.Assign(name.c_str(), kMemString);
    }
}

// Subclasses in other libraries call Super::Transfer, so every kind must exist out of line.
template void NamedObject::Transfer(BinaryWriteTransfer&);
template void NamedObject::Transfer(BinaryReadTransfer&);
template void NamedObject::Transfer(RemapPPtrTransfer&);
template void NamedObject::Transfer(TypeTreeBuildTransfer&);
template void NamedObject::Transfer(CheckedReadTransfer&);
