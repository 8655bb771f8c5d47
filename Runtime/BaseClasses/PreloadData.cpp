#include "Runtime/BaseClasses/PreloadData.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(PreloadData)
IMPLEMENT_OBJECT_SERIALIZE(PreloadData)

void PreloadData::RegisterClass()
{
    RegisterObjectClass<PreloadData>(150, "PreloadData");
}

PreloadData::PreloadData(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Assets(kMemDynamicArray)
    , m_Dependencies(kMemString)
{
}

template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
    transfer.Align();
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Align();
}
