/*
 * Stores a package's assembly bytes as serialized data and hands out one shared run-time copy,
 * built on first request and dropped whenever the bytes are replaced.
 */
#include "Modules/Substance/SubstanceArchive.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(SubstanceArchive)
IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)

void SubstanceArchive::RegisterClass()
{
    RegisterObjectClass<SubstanceArchive>(kClassID, "SubstanceArchive");
}

SubstanceArchive::SubstanceArchive(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode), m_PackageData(kMemSubstance)
{
}

const SubstancePackageRef& SubstanceArchive::GetPackageData()
{
    if (m_RuntimeData == nullptr)
    {
        m_RuntimeData = std::make_shared<SubstancePackageData>();
        m_RuntimeData->assembly.assign(m_PackageData.begin(), m_PackageData.end());
    }
    return m_RuntimeData;
}

void SubstanceArchive::SetAssembly(const std::string& bytes)
{
    m_PackageData.resize_uninitialized(bytes.size());
    std::copy(bytes.begin(), bytes.end(), m_PackageData.begin());
    // Materials that still hold the old reference keep the old bytes; the next GetPackageData call
    // copies the new ones.
    m_RuntimeData.reset();
}

template<class TransferFunction>
void SubstanceArchive::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_PackageData, "m_PackageData");
    // A write leaves the bytes as they are, so the shared copy stays in place too.
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead || TransferFunction::kKind == TransferKind::kCheckedRead)
        m_RuntimeData.reset();
}
