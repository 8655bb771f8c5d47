/*
 * Links the graphs of several procedural materials into one Substance binary and hands that binary
 * to all of them. PackSubstances drives it: it pushes packages and shuffled outputs into a linker
 * handle, selects outputs, links, copies the bytes out, releases the linker and then matches
 * inputs against the new engine handle. Materials are matched by UID, and the linker may rename
 * UIDs when graphs collide, so records and inputs carry a working UID beside their original one. A
 * file-level pointer tells the collision callback whose working UIDs to change. A failure sets
 * kMaterialBroken on the material concerned, or on the whole group when the step was shared.
 */
#include "Modules/Substance/SubstanceSystem.h"

#include "Platform/Substance/SubstanceKit.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"

#include <algorithm>

namespace kit = plat::substance;

namespace
{
// The discovery link and the real link both open their context with this version and platform.
constexpr uint32_t kLinkerVersion = 0x10001;
constexpr uint32_t kLinkerPlatform = 27;
constexpr uint32_t kShuffleMode = 2;

// The material whose graph the linker is working on, for the UID-collision callback.
ProceduralMaterialData* gLinkingMaterial = nullptr;

void LogLink(const EngineString& message, uint32_t mode, int32_t context)
{
    // File and line are those of this call for all messages, so the text has to name the step that
    // failed. The context is a material's ownerID, or 0 when the failure belongs to no single
    // material.
    LogString(message.c_str(), 0, __FILE__, __LINE__, mode, context);
}

void OnUidCollision(uint32_t kind, uint32_t oldUid, uint32_t newUid)
{
    // Null once PackSubstances has pushed its whole list; a collision reported then changes
    // nothing.
    ProceduralMaterialData* material = gLinkingMaterial;
    if (material == nullptr)
        return;
    if (kind == kit::kCollisionOutput)
    {
        for (ProceduralTextureRecord& record : material->records)
        {
            // Compares the original UID, which stays fixed, and writes the working one. The loop
            // runs on after a match because one output can be the colour of one record and the
            // alpha source of another.
            if (record.OutputUid() == oldUid)
                record.SetWorkingUid(newUid);
            if (record.AlphaOutputUid() == oldUid)
                record.SetWorkingAlphaUid(newUid);
        }
    }
    else if (kind == kit::kCollisionInput)
    {
        for (SubstanceInput& input : material->inputs)
            if (input.internalIdentifier == oldUid)
            {
                input.workingUid = newUid;
                break;
            }
    }
}

uint32_t KitFormatOfOutputFormat(int32_t format)
{
    // An unlisted format gives 0. Format 5 is one of these: its alpha-first order comes from the
    // rotation in ShuffleOutputs, not from this code.
    switch (format)
    {
    case 10:
        return 1;
    case 12:
        return 17;
    case 19:
        return 80;
    case 20:
        return 64;
    case 32:
    case 33:
        return 7;
    case 34:
        return 11;
    default:
        return 0;
    }
}

// Gives each record a new linker output that rearranges the channels of its graph output, then
// makes that the record's working UID. Stops at the first kit error and returns its code; records
// handled before it keep their new UIDs, and the caller marks the material broken.
int ShuffleOutputs(kit::LinkerHandle* handle, ProceduralMaterialData& copy)
{
    for (ProceduralTextureRecord& record : copy.records)
    {
        const uint32_t u = record.WorkingUid();
        // Kept because the working UID is overwritten below, while SelectLinkedOutputs still needs
        // the UID the shuffle reads from.
        record.shuffleSourceUid = u;
        kit::ShuffleDescription description {};
        if (record.usage == 3)
        {
            // Equal ends of a level range make a channel constant, and swapped ends invert it.
            // Here red and blue become 1, green is inverted and alpha takes the source's red: a
            // texel with red 0.2 and green 0.7 comes out as (1, 0.3, 1, 0.2).
            description.levels = 1;
            description.channels[0] = {u, 1, 1.0f, 1.0f};
            description.channels[1] = {u, 1, 1.0f, 0.0f};
            description.channels[2] = {u, 1, 1.0f, 1.0f};
            description.channels[3] = {u, 0, 0.0f, 1.0f};
        }
        else if (record.usage == 4)
        {
            // Keeps the four channels in place and inverts green alone, so green 0.7 becomes 0.3.
            description.levels = 1;
            description.channels[0] = {u, 0, 0.0f, 1.0f};
            description.channels[1] = {u, 1, 1.0f, 0.0f};
            description.channels[2] = {u, 2, 0.0f, 1.0f};
            description.channels[3] = {u, 3, 0.0f, 1.0f};
        }
        else
        {
            // Alpha comes from the separate alpha output when the record names one and it has a
            // UID, otherwise from the colour output itself. A grayscale source is read from
            // channel 0, any other from channel 3.
            const uint32_t alphaUid = record.alphaSource != 0 && record.WorkingAlphaUid() != 0 ? record.WorkingAlphaUid() : u;
            description.channels[0] = {u, 0, 0.0f, 0.0f};
            description.channels[1] = {u, 1, 0.0f, 0.0f};
            description.channels[2] = {u, 2, 0.0f, 0.0f};
            description.channels[3] = {alphaUid, record.alphaSourceIsGrayscale ? 0u : 3u, 0.0f, 0.0f};
            if (record.alphaSourceIsInverted)
            {
                // Turning levels on applies the ranges of all four channels, so the colours need
                // an explicit 0 to 1 to pass unchanged; left at 0 to 0 they would turn black.
                // Alpha runs 1 to 0, so 0.25 becomes 0.75.
                description.levels = 1;
                for (int c = 0; c < 3; ++c)
                {
                    description.channels[c].levelLow = 0.0f;
                    description.channels[c].levelHigh = 1.0f;
                }
                description.channels[3].levelLow = 1.0f;
                description.channels[3].levelHigh = 0.0f;
            }
        }
        // Format 5 stores alpha first.
        if (record.outputTextureFormat == 5)
            std::rotate(description.channels, description.channels + 3, description.channels + 4);
        uint32_t newUid = 0;
        const int result = kit::LinkerHandleCreateShuffledOutput(handle, &newUid, KitFormatOfOutputFormat(record.outputTextureFormat), record.mipmaps, kShuffleMode,
            description);
        if (result != 0)
            return result;
        record.SetWorkingUid(newUid);
        // The alpha is now part of this output, so an input that alters the alpha output must also
        // count as altering this one, or changing it would leave the texture stale. The sets hold
        // original UIDs, not working ones.
        if (record.alphaSource != 0)
            for (SubstanceInput& input : copy.inputs)
                if (input.alteredTexturesUID.count(record.AlphaOutputUid()) != 0)
                    input.alteredTexturesUID.insert(record.OutputUid());
    }
    return 0;
}

// Reads the input UIDs from a temporary link of the package alone.
bool DiscoverIdentifiers(ProceduralMaterialData& copy, kit::EngineContext* engine)
{
    kit::LinkerContext* context = nullptr;
    kit::LinkerHandle* handle = nullptr;
    const uint8_t* data = nullptr;
    size_t size = 0;
    // The chain stops at the first failure, leaving later pointers null, which the releases below
    // test for.
    bool linked = kit::LinkerContextInit(&context, kLinkerVersion, kLinkerPlatform) == 0 && kit::LinkerHandleInit(&handle, context) == 0 && kit::LinkerHandlePushAssemblyMemory(handle, copy.packageData->assembly.data(), copy.packageData->assembly.size()) == 0 && kit::LinkerHandleLink(handle, &data, &size) == 0;
    if (linked)
    {
        kit::EngineHandle* engineHandle = nullptr;
        // The data belongs to the linker, so the engine handle is opened and released before the
        // linker handle goes.
        if (kit::HandleInit(&engineHandle, engine, data, size, nullptr) == 0)
        {
            for (SubstanceInput& input : copy.inputs)
            {
                kit::InputDescription description {};
                // Here internalIndex still counts inputs in the package alone; ShareLinkedData
                // later replaces it with the index in the linked binary.
                if (kit::HandleGetInputDescription(engineHandle, input.internalIndex, &description) == 0)
                    input.internalIdentifier = description.uid;
            }
            kit::HandleRelease(engineHandle);
        }
    }
    if (handle != nullptr)
        kit::LinkerHandleRelease(handle);
    if (context != nullptr)
        kit::LinkerContextRelease(context);
    return linked;
}

void BreakAll(const std::vector<ProceduralMaterialData*>& list)
{
    for (ProceduralMaterialData* copy : list)
        copy->flags |= kMaterialBroken;
}

bool CopyBinary(SubstanceLinkedData& linked, const uint8_t* bytes, size_t size)
{
    auto blob = std::make_shared<SubstanceBlob>();
    blob->bytes.assign(bytes, bytes + size);
    linked.binary = std::move(blob);
    return true;
}

bool SaveLinkedBinary(SubstancePackageData& package, const std::string& name, const uint8_t* bytes, size_t size)
{
    // An existing entry is not replaced; false tells the caller to keep a copy of its own.
    if (package.savedBinaries.count(name) != 0)
    {
        LogLink("Trying to save linked substance data to a package that already has it", kLogModeWarning, 0);
        return false;
    }
    auto blob = std::make_shared<SubstanceBlob>();
    blob->bytes.assign(bytes, bytes + size);
    package.savedBinaries[name] = std::move(blob);
    return true;
}

// The materials' packages may be pushed again by the next link.
void ForgetPushedPackages(const std::vector<ProceduralMaterialData*>& list)
{
    // Takes the full list, not just the packed materials, because one can fail after its package
    // was pushed. A flag left set would make the next link skip the push into its new, empty
    // handle.
    for (ProceduralMaterialData* copy : list)
        if (copy->packageData != nullptr)
        {
            copy->packageData->pushed = false;
            copy->packageData->pushedNames.clear();
        }
}

// The linked binary keeps every packed material's outputs; a material one of whose outputs the
// linker refuses is broken and left out. Returns whether any material is left.
bool SelectLinkedOutputs(kit::LinkerHandle* handle, std::vector<ProceduralMaterialData*>& packed)
{
    if (kit::LinkerHandleSelectOutputs(handle, 2, 0) != 0)
    {
        LogLink("Failed to pack substances (substanceLinkerHandleSelectOutputs)", kLogModeError, 0);
        BreakAll(packed);
        return false;
    }
    // Walks backwards so that erasing entry i leaves the lower indices valid. The break is needed
    // because packed[i] is another material, or past the end, after the erase.
    for (size_t i = packed.size(); i-- > 0;)
        for (const ProceduralTextureRecord& record : packed[i]->records)
            if (const int result = kit::LinkerHandleSelect(handle, 1, record.shuffleSourceUid))
            {
                LogLink(Format("Failed to pack substance (Substance_Linker_Select_Select, %d)", result), kLogModeError, packed[i]->ownerID);
                packed[i]->flags |= kMaterialBroken;
                packed.erase(packed.begin() + std::ptrdiff_t(i));
                break;
            }
    return !packed.empty();
}

// The binary linked from the packed materials, copied out of the linker; a single material that
// saves its binary reuses the one it saved or saves this one. Null when the link fails.
std::shared_ptr<SubstanceLinkedData> LinkPacked(kit::LinkerHandle* handle, const std::vector<ProceduralMaterialData*>& packed)
{
    auto linked = std::make_shared<SubstanceLinkedData>();
    const uint8_t* data = nullptr;
    size_t size = 0;
    ProceduralMaterialData& first = *packed[0];
    const std::string firstName(first.prototypeName.c_str(), first.prototypeName.size());
    // A binary is saved under one prototype name, so saving and reuse apply just to a pack of one;
    // a binary linked from several materials would not match that name.
    const bool single = packed.size() == 1 && (first.flags & kMaterialSaveLinkedBinary) != 0;
    if (single && first.packageData->savedBinaries.count(firstName) != 0)
        linked->binary = first.packageData->savedBinaries[firstName];
    else if (kit::LinkerHandleLink(handle, &data, &size) != 0)
    {
        LogLink("Failed to pack substances (substanceLinkerHandleLink)", kLogModeError, first.ownerID);
        BreakAll(packed);
        return nullptr;
    }
    else if (single && SaveLinkedBinary(*first.packageData, firstName, data, size))
        linked->binary = first.packageData->savedBinaries[firstName];
    else
    {
        if (single)
            LogLink(Format("Failed to save SBSBIN data for material %s", firstName.c_str()), kLogModeWarning, first.ownerID);
        CopyBinary(*linked, data, size);
    }
    return linked;
}

// Each packed material finds its inputs in the linked binary's engine handle and then shares the
// linked data; one with an input the binary lacks (other than a fixed size or seed) is broken.
void ShareLinkedData(kit::EngineContext* engine, const std::shared_ptr<SubstanceLinkedData>& linked, const std::vector<ProceduralMaterialData*>& packed)
{
    kit::EngineHandle* engineHandle = nullptr;
    if (kit::HandleInit(&engineHandle, engine, linked->binary->bytes.data(), linked->binary->bytes.size(), nullptr) != 0)
    {
        LogLink("Failed to pack substances (substanceHandleInit)", kLogModeError, packed[0]->ownerID);
        BreakAll(packed);
        return;
    }
    // Opened on the bytes linked->binary holds, not on the linker's memory, which PackSubstances
    // has already released.
    linked->handle = engineHandle;
    for (ProceduralMaterialData* copy : packed)
    {
        bool missing = false;
        for (SubstanceInput& input : copy->inputs)
        {
            input.internalIndex = uint32_t(-1);
            kit::InputDescription description {};
            // Indices are tried from 0 until the kit refuses one. If the binary's inputs have UIDs
            // 7, 9 and 12, a workingUid of 9 gives index 1.
            for (uint32_t index = 0; kit::HandleGetInputDescription(engineHandle, index, &description) == 0; ++index)
                if (description.uid == input.workingUid)
                {
                    input.internalIndex = index;
                    break;
                }
            // PushForLinking turns size and seed inputs into constants for such materials, so the
            // binary may lack them; they keep index -1 without breaking the material.
            if (input.internalIndex == uint32_t(-1) && !((copy->flags & kMaterialFixedSizeAndSeed) != 0 && IsSizeOrSeedInput(input)))
                missing = true;
        }
        if (missing)
        {
            LogLink("Failed to pack substances (SubstanceInputDesc)", kLogModeError, copy->ownerID);
            copy->flags |= kMaterialBroken;
            continue;
        }
        // The flag records that this material holds one count, so the two must change together.
        linked->userCount.fetch_add(1);
        copy->flags |= kMaterialHoldsLinkUser;
        copy->linkedData = linked;
    }
}
}

bool SubstanceSystem::PushForLinking(kit::LinkerHandle* handle, ProceduralMaterialData& copy)
{
    // A bake-and-discard material is left out without being marked broken.
    if (copy.IsBroken() || copy.loadingBehavior == kLoadingBakeAndDiscard)
        return false;
    if (copy.packageData == nullptr)
    {
        copy.flags |= kMaterialBroken;
        return false;
    }
    // Must be set before the push below, during which the callback looks up the material to
    // rename.
    gLinkingMaterial = &copy;
    m_CurrentLinkMaterial = &copy;
    // Working UIDs start as the originals and must be set before the push; resetting them
    // afterwards would wipe out what the collision callback wrote.
    for (ProceduralTextureRecord& record : copy.records)
        record.SetWorkingUid(record.OutputUid());
    // A zero identifier on the first input means that the UIDs were not read yet; once they are,
    // later links skip the temporary link.
    if (!copy.inputs.empty() && copy.inputs[0].internalIdentifier == 0 && !DiscoverIdentifiers(copy, m_KitContext))
    {
        LogLink("Failed to initialize substance linker", kLogModeError, copy.ownerID);
        copy.flags |= kMaterialBroken;
        return false;
    }
    for (SubstanceInput& input : copy.inputs)
        input.workingUid = input.internalIdentifier;
    for (ProceduralTextureRecord& record : copy.records)
        record.SetWorkingAlphaUid(record.AlphaOutputUid());

    SubstancePackageData& package = *copy.packageData;
    const std::string prototype(copy.prototypeName.c_str(), copy.prototypeName.size());
    // One push brings in the package's graphs, so materials with different prototypes share it. A
    // repeated prototype needs another copy with UIDs of its own: for materials A, B, A of one
    // package, the first and third push and the second does not.
    if (!package.pushed || package.pushedNames.count(prototype) != 0)
    {
        if (kit::LinkerHandlePushAssemblyMemory(handle, package.assembly.data(), package.assembly.size()) != 0)
        {
            LogLink("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", kLogModeError, copy.ownerID);
            copy.flags |= kMaterialBroken;
            return false;
        }
        package.pushed = true;
    }
    package.pushedNames.insert(prototype);
    // Follows the push because the shuffles read the graph's outputs by the working UIDs the push
    // may have changed.
    if (const int result = ShuffleOutputs(handle, copy))
    {
        LogLink(Format("Failed to pack substance (ShuffleOutputs, %d)", result), kLogModeError, copy.ownerID);
        copy.flags |= kMaterialBroken;
        return false;
    }
    if ((copy.flags & kMaterialFixedSizeAndSeed) != 0)
        for (const SubstanceInput& input : copy.inputs)
            if (IsSizeOrSeedInput(input))
            {
                const int32_t values[4] = {
                    int32_t(input.value.scalar[0]), int32_t(input.value.scalar[1]), int32_t(input.value.scalar[2]), int32_t(input.value.scalar[3])};
                // Uses the working UID, since a collision may have renamed the input. A refused
                // constant ends the loop but does not fail the material.
                if (kit::LinkerHandleSetConstant(handle, input.workingUid, values) != 0)
                    break;
            }
    return true;
}

void SubstanceSystem::PackSubstances(std::vector<ProceduralMaterialData*>& list)
{
    if (list.empty())
        return;
    kit::LinkerContext* context = nullptr;
    kit::LinkerHandle* handle = nullptr;
    if (kit::LinkerContextInit(&context, kLinkerVersion, kLinkerPlatform) != 0 || kit::LinkerContextSetCallback(context, 4, &OnUidCollision) != 0 || kit::LinkerHandleInit(&handle, context) != 0)
    {
        LogLink("Failed to initialize substance linker", kLogModeError, 0);
        BreakAll(list);
        // The context can exist even though a later call of the chain failed.
        if (context != nullptr)
            kit::LinkerContextRelease(context);
        return;
    }

    std::vector<ProceduralMaterialData*> packed;
    // A material that is refused drops out alone; the rest are still linked together.
    for (ProceduralMaterialData* copy : list)
        if (PushForLinking(handle, *copy))
            packed.push_back(copy);
    gLinkingMaterial = nullptr;
    std::shared_ptr<SubstanceLinkedData> linked;
    if (!packed.empty() && SelectLinkedOutputs(handle, packed))
        linked = LinkPacked(handle, packed);
    // Runs whether or not the link succeeded. The linker may go now because LinkPacked has copied
    // the bytes or taken a saved binary.
    ForgetPushedPackages(list);
    kit::LinkerHandleRelease(handle);
    kit::LinkerContextRelease(context);
    m_CurrentLinkMaterial = nullptr;
    // Null when no material was left to link or the link failed; the materials then keep the
    // linkedData they had.
    if (linked != nullptr)
        ShareLinkedData(m_KitContext, linked, packed);
}
