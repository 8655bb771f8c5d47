#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Misc/Hash128.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Texture2D;
namespace plat::substance
{
struct EngineHandle;
}

// Procedural state shared by counted reference between the material and its request copies;
// the last release frees it on whichever thread drops it.
struct SubstanceBlob
{
    std::vector<uint8_t> bytes;
};
using SubstanceBlobRef = std::shared_ptr<SubstanceBlob>;

// Run-time data of a package: its assemblies, the linked binaries saved by prototype name, and
// the push bookkeeping of one link.
struct SubstancePackageData
{
    std::vector<uint8_t> assembly;
    std::map<std::string, SubstanceBlobRef> savedBinaries;
    bool pushed = false;
    std::set<std::string> pushedNames;
};
using SubstancePackageRef = std::shared_ptr<SubstancePackageData>;

// One link result shared by every material linked with it. Its destruction releases the kit
// handle (through the system).
struct SubstanceLinkedData
{
    SubstanceBlobRef binary;
    plat::substance::EngineHandle* handle = nullptr;
    // Materials that have not yet integrated the results of this link.
    std::atomic<int32_t> userCount {0};
    int32_t activeLevel = 0;
    int32_t inactiveLevel = 4;

    ~SubstanceLinkedData();
};
using SubstanceLinkedRef = std::shared_ptr<SubstanceLinkedData>;

struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;
    EngineString stringvalue;

    DECLARE_SERIALIZE(SubstanceValue)
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    EngineString text;

    DECLARE_SERIALIZE(SubstanceEnumItem)
};

// Input flag bits.
enum SubstanceInputFlags : uint32_t
{
    kInputNeverHint = 0x1,
    kInputValueChanged = 0x2,
    kInputHandAsHint = 0x4,
    kInputReapply = 0x8,
    kInputClamp = 0x10,
};

struct SubstanceInput
{
    EngineString name;
    EngineString label;
    EngineString group;
    EngineString visibleIf;
    int32_t type = 1;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    // The UID in the current link; not serialized.
    uint32_t workingUid = 0;
    // The zero-terminated value handed to the kit for string inputs; not serialized.
    std::shared_ptr<std::string> stringHolder;
    dynamic_array<EngineString> componentLabels;
    float minimum = -3.4028235e38f;
    float maximum = 3.4028235e38f;
    float step = 0;
    dynamic_array<SubstanceEnumItem> enumValues;
    uint32_t flags = kInputReapply;
    std::set<uint32_t> alteredTexturesUID;

    DECLARE_SERIALIZE(SubstanceInput)
};

// Component counts by internal type 0..10; 0 where the type has none.
int SubstanceComponentCount(int32_t internalType);
bool IsIntegerInternalType(int32_t internalType);

struct ImageInputSlot
{
    int32_t textureID = 0;
    uint8_t description[24] = {};
    // The texture's pixels as RGBA bytes, decoded on the main thread at the first generation
    // that needs them (opaque red when the texture cannot be read).
    std::vector<uint8_t> decoded;
    int32_t width = 0;
    int32_t height = 0;
};

struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 66;

    DECLARE_SERIALIZE(TextureParameters)
};

// Texture record flags.
enum ProceduralRecordFlags : uint32_t
{
    kRecordUploaded = 0x2,
    kRecordRebindProperties = 0x4,
    kRecordCloneMark = 0x8,
};

// Texture states.
enum ProceduralTextureState : int32_t
{
    kTextureStateNothing = 0,
    kTextureStatePlaceholder = 1,
    kTextureStateBaked = 3,
    kTextureStateGenerated = 4,
};

// The description of one output; the material keeps one copy per output.
struct ProceduralTextureRecord
{
    int32_t textureID = 0;
    int32_t type = 0;
    uint32_t flags = 0;
    int32_t alphaSource = 0;
    uint32_t shuffleSourceUid = 0;
    int32_t outputTextureFormat = 0;
    int32_t format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    // Low word: working output UID; high word: the output's UID in the graph.
    uint64_t substanceTextureUID = 0;
    uint64_t alphaSourceUID = 0;
    int32_t state = kTextureStateNothing;
    bool hasContent = false;
    int32_t usage = 0;

    uint32_t OutputUid() const { return uint32_t(substanceTextureUID >> 32); }
    uint32_t WorkingUid() const { return uint32_t(substanceTextureUID); }
    void SetWorkingUid(uint32_t uid) { substanceTextureUID = (substanceTextureUID & 0xFFFFFFFF00000000ull) | uid; }
    uint32_t AlphaOutputUid() const { return uint32_t(alphaSourceUID >> 32); }
    void SetAlphaOutputUid(uint32_t uid) { alphaSourceUID = (alphaSourceUID & 0xFFFFFFFFull) | (uint64_t(uid) << 32); }
    uint32_t WorkingAlphaUid() const { return uint32_t(alphaSourceUID); }
    void SetWorkingAlphaUid(uint32_t uid) { alphaSourceUID = (alphaSourceUID & 0xFFFFFFFF00000000ull) | uid; }
};

// Material flag bits.
enum ProceduralMaterialFlags : uint32_t
{
    kMaterialOldData = 0x1,
    kMaterialAnimated = 0x4,
    kMaterialPendingClone = 0x8,
    kMaterialFixedSizeAndSeed = 0x20,
    kMaterialGenerateAfterLink = 0x40,
    kMaterialSaveLinkedBinary = 0x80,
    kMaterialRebuilt = 0x200,
    kMaterialBroken = 0x800,
    kMaterialReadable = 0x1000,
    kMaterialHoldsLinkUser = 0x8000,
    kMaterialCacheWritten = 0x10000,
    kMaterialCacheBlocked = 0x20000,
    kMaterialFrozen = 0x40000,
    kMaterialInputsChanged = 0x80000,
};

enum ProceduralLoadingBehavior : int32_t
{
    kLoadingManual = 0,
    kLoadingGenerateAtLoad = 1,
    kLoadingBaked = 2,
    kLoadingBakeAndDiscard = 3,
    kLoadingGenerateAndCache = 4,
    kLoadingManualAndCache = 5,
};

// All state that travels with a request.
struct ProceduralMaterialData
{
    int32_t ownerID = 0;
    SubstanceLinkedRef linkedData;
    SubstancePackageRef packageData;
    EngineString prototypeName;
    uint32_t flags = 0;
    std::vector<SubstanceInput> inputs;
    std::vector<ImageInputSlot> imageSlots;
    std::vector<ProceduralTextureRecord> records;
    std::map<std::string, SubstanceBlobRef> blobs;
    Hash128 hash {};
    int32_t loadingBehavior = kLoadingGenerateAtLoad;

    bool IsBroken() const { return (flags & kMaterialBroken) != 0; }
    bool IsLinked() const { return linkedData != nullptr && linkedData->handle != nullptr; }
    bool UsesCache() const { return loadingBehavior == kLoadingGenerateAndCache || loadingBehavior == kLoadingManualAndCache; }
    // Shares the counted members, deep-copies the rest.
    void CopyFrom(const ProceduralMaterialData& source);
};

// Whether the input is "$outputsize" or "$randomseed".
bool IsSizeOrSeedInput(const SubstanceInput& input);
