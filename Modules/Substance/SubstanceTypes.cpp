/*
 * Answers questions about input types and names, and copies material state so that a request can
 * share the link, package and blobs.
 */
#include "Modules/Substance/SubstanceTypes.h"

int SubstanceComponentCount(int32_t internalType)
{
    // Types 8 to 10 are the integer counterparts of 1 to 3, and 4 is the single integer. Types 5
    // to 7 have no scalar components.
    static constexpr int kCounts[11] = {1, 2, 3, 4, 1, 0, 0, 0, 2, 3, 4};
    return internalType >= 0 && internalType < 11 ? kCounts[internalType] : 0;
}

bool IsIntegerInternalType(int32_t internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

bool IsSizeOrSeedInput(const SubstanceInput& input)
{
    return input.name == "$outputsize" || input.name == "$randomseed";
}

void ProceduralMaterialData::CopyFrom(const ProceduralMaterialData& source)
{
    // Copying onto itself changes nothing.
    if (this == &source)
        return;
    // The source's reference is taken before ours is dropped, so a shared link survives.
    SubstanceLinkedRef linked = source.linkedData;
    linkedData = std::move(linked);
    ownerID = source.ownerID;
    flags = source.flags;
    inputs = source.inputs;
    imageSlots = source.imageSlots;
    records = source.records;
    prototypeName = source.prototypeName;
    loadingBehavior = source.loadingBehavior;
    hash = source.hash;
    packageData = source.packageData;
    blobs = source.blobs;
}
