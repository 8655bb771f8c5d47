/*
 * Brings a material's outputs up to date, from the cache if possible and through the kit
 * otherwise. Generate first tries LoadFromCache, then runs two passes over the linked handle, each
 * applying inputs and then requesting outputs, before it starts the computation and saves the
 * result. ApplyInputs gathers the uids of affected outputs in changedSet, and ApplyTextureOutputs
 * turns that set into a request, leaving out what the cache delivered. The passes depend on their
 * order, because input flags read in the first are cleared in the second.
 */
#include "Modules/Substance/SubstanceCache.h"
#include "Modules/Substance/SubstanceSystem.h"

#include "Platform/Substance/SubstanceKit.h"

#include <cstring>

namespace kit = plat::substance;

void SubstanceSystem::PostError(const ProceduralMaterialData& copy, uint32_t code, const char* text)
{
    SubstanceMessage message;
    message.kind = 2;
    message.materialID = copy.ownerID;
    message.code = code;
    message.text = text;
    PostMessage(std::move(message), true);
}

// True means there is nothing left to wait for: the material is broken, was loaded whole, or went
// through a computation. False means it is not linked or no output needed work.
bool SubstanceSystem::Generate(ProceduralMaterialData& copy)
{
    if (copy.IsBroken())
        return true;
    std::set<uint32_t> loaded;
    if (LoadFromCache(copy, loaded, m_CurrentOutputs))
    {
        // The outputs are already there, so pending input changes must not trigger a computation
        // next time.
        for (SubstanceInput& input : copy.inputs)
            input.flags &= ~kInputReapply;
        copy.flags &= ~kMaterialInputsChanged;
        return true;
    }
    if (!copy.IsLinked())
        return false;
    MakeCurrentHandle(copy.linkedData);
    kit::EngineHandle* handle = copy.linkedData->handle;
    // Remembered before the flag is cleared, as it decides further down whether all outputs are
    // requested.
    const bool forced = (copy.flags & kMaterialInputsChanged) != 0;
    copy.flags &= ~kMaterialInputsChanged;
    bool changed = false;
    std::set<uint32_t> changedSet;
    ApplyInputs(copy, changed, 0, changedSet);
    const bool all = forced || (copy.flags & kMaterialReadable) != 0;
    if (all)
        for (const ProceduralTextureRecord& record : copy.records)
            changedSet.insert(record.OutputUid());
    ApplyTextureOutputs(copy, changed, 0, changedSet, loaded);
    ApplyInputs(copy, changed, 1, changedSet);
    ApplyTextureOutputs(copy, changed, 1, changedSet, loaded);
    // ApplyTextureOutputs resets changed when it finds nothing to request, so it is set again here
    // for a forced or readable material.
    if (all)
        changed = true;
    if (!changed)
    {
        kit::HandleComplete(handle);
        return false;
    }
    if (const int result = kit::HandleStart(handle, 0))
        PostError(copy, uint32_t(result), "Failed to start substance computation");
    kit::HandleComplete(handle);
    SaveToCache(copy, m_CurrentOutputs, loaded);
    return true;
}

void SubstanceSystem::ApplyInputs(ProceduralMaterialData& copy, bool& changed, int pass, std::set<uint32_t>& changedSet)
{
    kit::EngineHandle* handle = copy.linkedData->handle;
    // Counts image inputs, since imageSlots is indexed by position among them: types 5, 0, 5 use
    // slots 0 and 1. Each path through the loop has to advance it, also for a skipped input.
    size_t image = 0;
    for (SubstanceInput& input : copy.inputs)
    {
        const bool fixed = (copy.flags & kMaterialFixedSizeAndSeed) != 0 && IsSizeOrSeedInput(input);
        const bool reapply = (input.flags & kInputReapply) != 0;
        // Tested before fixed, so a fixed size or seed input marked for reapplying still has its
        // outputs computed, though its value is not handed over.
        if (reapply)
            changed = true;
        else if (fixed)
        {
            if (input.internalType == 5)
                ++image;
            continue;
        }
        if (pass == 1)
        {
            // The second pass tells the kit which inputs to treat as hints. It clears the value
            // flag, which the first pass had to leave set for this test; the hint flag stays.
            if ((input.flags & (kInputValueChanged | kInputHandAsHint)) != 0)
            {
                if ((input.flags & kInputNeverHint) == 0)
                    if (const int result = kit::HandleSetInput(handle, kit::kInputHint, input.internalIndex, uint32_t(input.internalType), nullptr, nullptr))
                        PostError(copy, uint32_t(result), "Failed to apply substance input as hint");
                changed = true;
                input.flags &= ~kInputValueChanged;
            }
            if (reapply)
            {
                changed = true;
                input.flags &= ~kInputReapply;
            }
        }
        else
        {
            // Image inputs are handed over each time, but that alone does not set changed.
            const bool handed = (input.flags & (kInputReapply | kInputValueChanged)) != 0 || input.internalType == 5;
            if (handed && !fixed)
            {
                const char* failure = nullptr;
                int result = 0;
                const int32_t type = input.internalType;
                if (type >= 0 && type <= 3)
                    result = kit::HandleSetInput(handle, 0, input.internalIndex, uint32_t(type), input.value.scalar, nullptr);
                else if (type == 4 || (type >= 8 && type <= 10))
                {
                    // These types take whole numbers, and the cast cuts off any fraction: 2.9
                    // becomes 2.
                    const int32_t ints[4] = {int32_t(input.value.scalar[0]), int32_t(input.value.scalar[1]), int32_t(input.value.scalar[2]),
                        int32_t(input.value.scalar[3])};
                    result = kit::HandleSetInput(handle, 0, input.internalIndex, uint32_t(type), ints, nullptr);
                }
                else if (type == 5)
                {
                    // With fewer slots than image inputs an error is posted instead of reading
                    // past the end.
                    if (image < copy.imageSlots.size())
                    {
                        RequestImage(copy, copy.imageSlots[image]);
                        result = kit::HandleSetInput(handle, 0, input.internalIndex, 5, copy.imageSlots[image].description, nullptr);
                    }
                    else
                        failure = "Failed to apply substance input image";
                }
                else if (type == 6)
                {
                    // The kit receives a bare pointer, so the input keeps the string alive beyond
                    // this call.
                    input.stringHolder = std::make_shared<std::string>(input.value.stringvalue.c_str(), input.value.stringvalue.size());
                    result = kit::HandleSetInput(handle, 0, input.internalIndex, 6, input.stringHolder->c_str(), nullptr);
                }
                else
                    failure = "Unsupported substance input type";
                if (failure == nullptr && result != 0)
                    failure = "Failed to apply substance input";
                if (failure != nullptr)
                    PostError(copy, 0, failure);
            }
            // The outputs of a handed input are computed, also when its value is fixed.
            if (handed)
                changedSet.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
        if (input.internalType == 5)
            ++image;
    }
}

void SubstanceSystem::ApplyTextureOutputs(ProceduralMaterialData& copy, bool& changed, int pass, std::set<uint32_t>& changedSet,
    const std::set<uint32_t>& loadedSet)
{
    // Textures without content are requested even when no input affecting them changed.
    if (pass == 0)
        for (const ProceduralTextureRecord& record : copy.records)
            if (record.textureID != 0 && !record.hasContent)
            {
                changedSet.insert(record.OutputUid());
                changed = true;
            }
    m_OutputRecords.clear();
    std::vector<uint32_t> uids;
    for (const ProceduralTextureRecord& record : copy.records)
        if (record.textureID != 0 && changedSet.count(record.OutputUid()) != 0 && loadedSet.count(record.OutputUid()) == 0)
        {
            // Selection goes by output uid, but the kit is given the working uid, so the records
            // are kept under the latter. The map is rebuilt in each pass.
            m_OutputRecords[record.WorkingUid()] = record;
            uids.push_back(record.WorkingUid());
        }
    if (uids.empty())
    {
        // An empty set after the first pass also leaves the second with nothing to request, as
        // ApplyInputs adds uids only in the first.
        changedSet.clear();
        changed = false;
        return;
    }
    if (const int result = kit::HandleRequestOutputs(copy.linkedData->handle, pass == 0 ? 2 : 0x802, uids.data(), uint32_t(uids.size()), nullptr))
        PostError(copy, uint32_t(result), "Failed to apply substance texture outputs");
}
