/*
 * Keeps a material whose textures are generated from a Substance archive, and hands the generation
 * itself to SubstanceSystem. Loading binds the texture list and package into m_Data, which holds
 * the inputs, texture records and flags that the system works from. Setting an input changes only
 * this state; RequestGeneration queues the work, and ApplyRequestData merges a data block back
 * without losing current input values. A clone shares its source's textures until its first
 * generation request gives it its own.
 */
#include "Modules/Substance/ProceduralMaterial.h"

#include "Modules/Substance/ProceduralTexture.h"
#include "Modules/Substance/SubstanceArchive.h"
#include "Modules/Substance/SubstanceSystem.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(ProceduralMaterial)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)

void ProceduralMaterial::RegisterClass()
{
    RegisterObjectClass<ProceduralMaterial>(kClassID, "ProceduralMaterial");
}

// Takes the system's construction counter at creation; without a running system the field keeps
// its default.
ProceduralMaterial::ProceduralMaterial(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode), m_Textures(kMemSubstance)
{
    if (SubstanceSystem* system = SubstanceSystem::Get())
        systemGeneration = system->GetConstructionCounter();
}

ProceduralMaterial::~ProceduralMaterial() = default;

void ProceduralMaterial::PreDestroyCleanup()
{
    Super::PreDestroyCleanup();
    // Has to run while the linked data still exists, because it reports that data's handle to the
    // system together with this instance ID.
    ReleaseLinkedData();
    if ((m_Data.flags & kMaterialAnimated) != 0)
        if (SubstanceSystem* system = SubstanceSystem::Get())
            system->RemoveAnimated(GetInstanceID());
}

// The order matters: BindTextures fills the records that ResolveAlphaSources searches, and it may
// mark the material broken, which has to be known before a generation is queued.
void ProceduralMaterial::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    m_Data.ownerID = GetInstanceID();
    BindTextures();
    m_Data.flags |= kMaterialInputsChanged;
    ResolveAlphaSources();
    const int32_t behavior = m_Data.loadingBehavior;
    // The manual, baked, bake-and-discard and manual-and-cache modes do not generate on load; the
    // other modes queue one generation unless the material is broken.
    if (behavior != kLoadingManual && behavior != kLoadingBaked && behavior != kLoadingBakeAndDiscard && behavior != kLoadingManualAndCache && !m_Data.IsBroken())
    {
        // Set to one rather than incremented, so a repeated load does not add to an older count.
        pendingGenerations = 1;
        if (SubstanceSystem* system = SubstanceSystem::Get())
            system->QueueSubstance(*this, 0);
    }
    // Registration is by instance ID and is undone in PreDestroyCleanup under the same flag.
    if ((m_Data.flags & kMaterialAnimated) != 0)
        if (SubstanceSystem* system = SubstanceSystem::Get())
            system->AddAnimated(GetInstanceID());
}

// Rebuilds m_Data's view of the package, image inputs and textures, with records[i] describing
// m_Textures[i]. A missing part sets kMaterialBroken and ends the binding early. It has to run
// again whenever the entries of m_Textures are replaced, as SetUpClone does.
void ProceduralMaterial::BindTextures()
{
    if (m_Textures.empty())
    {
        m_Data.flags |= kMaterialBroken;
        return;
    }
    SubstanceArchive* package = m_SubstancePackage;
    if (package == nullptr)
    {
        m_SubstancePackage.SetInstanceID(0);
        // Bake-and-discard materials can do without the package and continue with null package
        // data; in the other modes a missing package breaks the material.
        if (m_Data.loadingBehavior != kLoadingBakeAndDiscard)
        {
            m_Data.flags |= kMaterialBroken;
            return;
        }
    }
    m_Data.packageData = package != nullptr ? package->GetPackageData() : nullptr;

    size_t image = 0;
    for (SubstanceInput& input : m_Data.inputs)
    {
        // Image inputs take slots in input order, other inputs being skipped: internal types 5, 1,
        // 5 use slots 0 and 1. SetInputValue counts the same way, so the two must stay in step.
        if (input.internalType != 5)
            continue;
        Texture2D* texture = input.value.texture;
        if (texture == nullptr)
            input.value.texture.SetInstanceID(0);
        if (m_Data.imageSlots.size() <= image)
            m_Data.imageSlots.resize(image + 1);
        // A missing texture still takes its slot, with ID 0, so that the later image inputs keep
        // their positions.
        m_Data.imageSlots[image].textureID = texture != nullptr ? texture->GetInstanceID() : 0;
        ++image;
    }

    m_Data.records.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i];
        if (texture == nullptr)
        {
            m_Textures[i].SetInstanceID(0);
            m_Data.records[i] = ProceduralTextureRecord();
            m_Data.flags |= kMaterialBroken;
            return;
        }
        // Works on a copy: the usage and content state are refreshed in the material's record, not
        // in the texture's own.
        ProceduralTextureRecord record = texture->GetRecord();
        record.usage = texture->GetUsageMode();
        record.hasContent = texture->HasContent() && texture->GetTextureParameters().width != 0;
        m_Data.records[i] = record;
        // Takes over a texture only when its recorded owner no longer exists. A clone that still
        // shares its source's textures therefore leaves them with the source.
        if (Object::IDToPointer(texture->GetOwnerMaterialID()) == nullptr)
            texture->SetOwnerMaterialID(GetInstanceID());
    }
}

// Gives each record that names an alpha source the output UID of the first record of that type.
// With alphaSource 3, for instance, the first record whose type is 3 supplies it. Records that
// already have a UID are left alone, so repeated calls are harmless, and without a match the UID
// stays 0.
void ProceduralMaterial::ResolveAlphaSources()
{
    for (ProceduralTextureRecord& record : m_Data.records)
    {
        if (record.alphaSource == 0 || record.AlphaOutputUid() != 0)
            continue;
        for (const ProceduralTextureRecord& other : m_Data.records)
            if (other.type == record.alphaSource)
            {
                record.SetAlphaOutputUid(other.OutputUid());
                break;
            }
    }
}

// Names are searched through the whole list before labels, so an input whose name matches wins
// over an earlier one that matches only by label. The result points into m_Data.inputs and does
// not outlive a reassignment of that list.
SubstanceInput* ProceduralMaterial::FindInput(const char* name)
{
    for (SubstanceInput& input : m_Data.inputs)
        if (input.name == name)
            return &input;
    for (SubstanceInput& input : m_Data.inputs)
        if (input.label == name)
            return &input;
    return nullptr;
}

// Refuses with a warning only while playing; outside play mode, bake-and-discard materials still
// accept new inputs.
bool ProceduralMaterial::CheckInputsSettable()
{
    if (IsPlaying() && m_Data.loadingBehavior == kLoadingBakeAndDiscard)
    {
        LogString(Format("ProceduralMaterial %s is in 'BakeAndDiscard' mode and its inputs cannot be set.", GetName()).c_str(), 0, __FILE__, __LINE__,
            kLogModeWarning, GetInstanceID());
        return false;
    }
    return true;
}

// The operation is put in front of "()" in the message, so callers pass the bare method name.
void ProceduralMaterial::CheckNotFrozen(const char* operation)
{
    if ((m_Data.flags & kMaterialFrozen) != 0)
        Scripting::RaiseInvalidOperationException("ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.", GetName(),
            operation);
}

// Reads four floats whatever the input's size, so the array must hold that many. Unknown names and
// broken materials are ignored without a message. Nothing is queued here; a caller that wants new
// textures follows up with RequestGeneration, as UpdateAnimation does.
void ProceduralMaterial::SetInputByName(const char* name, const float values[4])
{
    if (!CheckInputsSettable())
        return;
    SubstanceInput* input = FindInput(name);
    if (input == nullptr || m_Data.IsBroken())
        return;
    SubstanceValue value;
    std::copy(values, values + 4, value.scalar);
    SetInputValue(*input, value);
}

void ProceduralMaterial::ClampInputValue(const SubstanceInput& input, SubstanceValue& value) const
{
    const int count = SubstanceComponentCount(input.internalType);
    const bool integer = IsIntegerInternalType(input.internalType);
    // Enumerated inputs accept only listed values and fall back to the first item: with items 1, 2
    // and 4, a 3 becomes 1. An empty list is treated like a plain number below.
    if (input.type == 7 && !input.enumValues.empty())
    {
        const int32_t chosen = int32_t(value.scalar[0]);
        for (const SubstanceEnumItem& item : input.enumValues)
            if (item.value == chosen)
                return;
        value.scalar[0] = float(input.enumValues[0].value);
        return;
    }
    for (int c = 0; c < count; ++c)
    {
        float& scalar = value.scalar[c];
        if (integer)
        {
            // Adding a half before the cast rounds to the nearest whole number instead of cutting
            // off: 2.6 becomes int(3.1) = 3.
            scalar = float(int32_t(scalar + 0.5f));
            if ((input.flags & kInputClamp) != 0)
            {
                // The bounds are cut to whole numbers as well, so clamping cannot bring a fraction
                // back: with a maximum of 7.9, a 9 becomes 7.
                const float maximum = float(int32_t(input.maximum)), minimum = float(int32_t(input.minimum));
                scalar = std::max(std::min(scalar, maximum), minimum);
            }
        }
        else if ((input.flags & kInputClamp) != 0)
        {
            if (scalar < input.minimum)
                scalar = input.minimum;
            else if (scalar > input.maximum)
                scalar = input.maximum;
        }
    }
}

// Clamps a copy of the given value and stores it by input type, then marks what has to be redone.
// The input must be an element of m_Data.inputs, because its image slot is found by comparing
// addresses.
void ProceduralMaterial::SetInputValue(SubstanceInput& input, const SubstanceValue& given)
{
    SubstanceValue value = given;
    ClampInputValue(input, value);
    bool changed = false;
    if (input.type == 9)
    {
        changed = !(input.value.stringvalue == value.stringvalue);
        if (changed)
            input.value.stringvalue = value.stringvalue;
    }
    else if (input.type == 8)
    {
        input.value.texture = value.texture;
        // Setting the same texture again counts as a change too, which also makes its slot decode
        // the pixels anew.
        changed = true;
        // The image slot follows the texture; the next generation decodes the new pixels.
        size_t image = 0;
        for (const SubstanceInput& other : m_Data.inputs)
        {
            if (&other == &input)
                break;
            if (other.internalType == 5)
                ++image;
        }
        // The slots are sized in BindTextures; before that has run, the index can lie past the end
        // and only the input itself is updated.
        if (input.internalType == 5 && image < m_Data.imageSlots.size())
        {
            m_Data.imageSlots[image].textureID = value.texture.GetInstanceID();
            m_Data.imageSlots[image].decoded.clear();
        }
    }
    else
    {
        const int count = SubstanceComponentCount(input.internalType);
        // Only the components that the input type uses are compared and copied; a type with no
        // components never counts as changed.
        changed = count > 0 && std::memcmp(input.value.scalar, value.scalar, sizeof(float) * size_t(count)) != 0;
        if (changed)
            std::copy(value.scalar, value.scalar + count, input.value.scalar);
    }
    if (changed)
    {
        input.flags |= kInputValueChanged;
        // Once an input differs, cached results no longer match. Use of the cache is blocked, and
        // all inputs are marked for reapplying, not just the changed one.
        if (m_Data.UsesCache())
        {
            m_Data.flags |= kMaterialCacheBlocked | kMaterialInputsChanged;
            for (SubstanceInput& other : m_Data.inputs)
                other.flags |= kInputReapply;
        }
    }
    // The linked data relies on a fixed size and seed, so setting either input gives up that
    // assumption and drops the data.
    if ((m_Data.flags & kMaterialFixedSizeAndSeed) != 0 && IsSizeOrSeedInput(input))
    {
        m_Data.flags &= ~kMaterialFixedSizeAndSeed;
        ReleaseLinkedData();
        SubstanceArchive* package = m_SubstancePackage;
        // Fetched again after the release, because ReleaseLinkedData clears the package data along
        // with the linked data.
        m_Data.packageData = package != nullptr ? package->GetPackageData() : nullptr;
    }
}

// Feeds the time to the "$time" input at most once per interval. The rate is in milliseconds: at
// 40, an update follows once more than 0.04 seconds have passed. A rate below 1 turns animation
// off.
void ProceduralMaterial::UpdateAnimation(float time)
{
    if (m_AnimationUpdateRate < 1)
        return;
    // A time earlier than the last update, as after a clock restart, updates at once instead of
    // waiting for the clock to catch up.
    if (time < m_AnimationTime || time > m_AnimationTime + float(m_AnimationUpdateRate) / 1000.0f)
    {
        m_AnimationTime = time;
        const float values[4] = {time, 0, 0, 0};
        SetInputByName("$time", values);
        RequestGeneration();
    }
}

void ProceduralMaterial::RequestGeneration()
{
    // The first request on a fresh clone sets up its own textures instead of queueing; SetUpClone
    // then asks for the link or counts the pending generation itself.
    if ((m_Data.flags & kMaterialPendingClone) != 0)
    {
        SetUpClone(true);
        return;
    }
    if (IsPlaying() && m_Data.loadingBehavior == kLoadingBakeAndDiscard)
        return;
    ++pendingGenerations;
    if (SubstanceSystem* system = SubstanceSystem::Get())
        system->QueueSubstance(*this, 0);
}

void ProceduralMaterial::ReleaseLinkedData()
{
    // Without linked data nothing is touched, so repeated calls do nothing and the package data
    // stays as it is.
    if (m_Data.linkedData == nullptr)
        return;
    // The handle is read from the linked data, so it must be recorded before the reset below.
    if (SubstanceSystem* system = SubstanceSystem::Get())
        system->RecordHandleUser(m_Data.linkedData->handle, GetInstanceID());
    m_Data.linkedData.reset();
    m_Data.packageData.reset();
    // The input values had been applied to the released data, so all of them must be applied again
    // to whatever is linked next.
    for (SubstanceInput& input : m_Data.inputs)
        input.flags |= kInputReapply;
    m_Data.flags |= kMaterialInputsChanged;
}

ProceduralMaterial* ProceduralMaterial::Clone(ProceduralMaterial& source, MemLabelId label)
{
    ProceduralMaterial* clone = CreateObjectOfType<ProceduralMaterial>(label);
    clone->Reset();
    // Runs before the source's state is copied in. It gives the clone its own ownerID, which the
    // field by field copy below leaves alone, while flags set during this load are replaced by the
    // flags assignment.
    clone->OnLoaded(4);
    clone->m_SubstancePackage = source.m_SubstancePackage;
    clone->m_Data.prototypeName = source.m_Data.prototypeName;
    clone->m_Width = source.m_Width;
    clone->m_Height = source.m_Height;
    clone->m_GenerateMipmaps = source.m_GenerateMipmaps;
    // Copies references, not textures: source and clone share them until SetUpClone replaces the
    // entries.
    clone->m_Textures = source.m_Textures;
    clone->m_AnimationUpdateRate = source.m_AnimationUpdateRate;
    clone->m_Data.inputs = source.m_Data.inputs;
    clone->m_Data.loadingBehavior = source.m_Data.loadingBehavior;
    clone->m_Data.hash = source.m_Data.hash;
    clone->m_Data.packageData = source.m_Data.packageData;
    // Copies the source's flags except the fixed size and seed mark. The pending mark makes the
    // first RequestGeneration call SetUpClone.
    clone->m_Data.flags = (source.m_Data.flags & ~kMaterialFixedSizeAndSeed) | kMaterialPendingClone | kMaterialSaveLinkedBinary;
    clone->SetShader(source.GetShader());
    clone->CopyPropertiesFrom(source);
    // A clone of a frozen material skips the binding and keeps the copied package data and flags
    // as they are.
    if ((source.m_Data.flags & kMaterialFrozen) == 0)
        clone->BindTextures();
    return clone;
}

void ProceduralMaterial::SetUpClone(bool rename)
{
    // Cleared ahead of the early return too, so a bake-and-discard clone in play mode counts as
    // set up and goes on sharing its source's textures.
    m_Data.flags &= ~kMaterialPendingClone;
    if (IsPlaying() && m_Data.loadingBehavior == kLoadingBakeAndDiscard)
        return;
    for (PPtr<ProceduralTexture>& entry : m_Textures)
    {
        ProceduralTexture* source = entry;
        if (source == nullptr)
        {
            entry.SetInstanceID(0);
            continue;
        }
        ProceduralTexture* clone = ProceduralTexture::CreateClone(*source, this);
        if (rename)
            clone->SetName((std::string(source->GetName()) + " (Clone)").c_str());
        // From here on the entry names the clone's own texture, so generating no longer writes to
        // the source's.
        entry.SetInstanceID(clone->GetInstanceID());
    }
    for (SubstanceInput& input : m_Data.inputs)
        input.flags |= kInputReapply;
    m_Data.flags |= kMaterialInputsChanged;
    // Must follow the loop above, so that the records describe the new textures and not the shared
    // ones.
    BindTextures();
    // Manual modes do not generate by themselves, so the request that led here is remembered in a
    // flag until the link is done.
    if (m_Data.loadingBehavior == kLoadingManual || m_Data.loadingBehavior == kLoadingManualAndCache)
        m_Data.flags |= kMaterialGenerateAfterLink;
    SubstanceSystem* system = SubstanceSystem::Get();
    // When there is no system or it does not take the link request, the generation is counted as
    // pending instead.
    if (system == nullptr || !system->RequestLink(*this))
        ++pendingGenerations;
}

// Takes over a data block but keeps the material's current input values, so values set since the
// block was made are not lost. Values are matched by position and only up to the shorter list; the
// other input fields, flags included, come from the block.
void ProceduralMaterial::ApplyRequestData(const ProceduralMaterialData& block)
{
    const std::vector<SubstanceInput> kept = m_Data.inputs;
    m_Data.CopyFrom(block);
    for (size_t i = 0; i < kept.size() && i < m_Data.inputs.size(); ++i)
    {
        std::copy(kept[i].value.scalar, kept[i].value.scalar + 4, m_Data.inputs[i].value.scalar);
        m_Data.inputs[i].value.texture = kept[i].value.texture;
        m_Data.inputs[i].value.stringvalue = kept[i].value.stringvalue;
    }
    for (ProceduralTextureRecord& record : m_Data.records)
    {
        // The block holds instance IDs rather than pointers, so a texture destroyed in the
        // meantime gives null and its record is left as it came.
        ProceduralTexture* texture = dynamic_cast<ProceduralTexture*>(Object::IDToPointer(record.textureID));
        if (texture == nullptr)
            continue;
        ProceduralTextureRecord& own = texture->GetRecord();
        // The texture's own flags and state outrank the block's. The rest is taken from the block,
        // content is checked afresh, and the merged record is written back so that texture and
        // material agree.
        const uint32_t flags = own.flags;
        const int32_t state = own.state;
        own = record;
        own.flags = flags;
        own.state = state;
        own.hasContent = texture->HasContent() && texture->GetTextureParameters().width != 0;
        record = own;
    }
}

void ProceduralMaterial::RebuildAfterTextureLimitChange(bool unloadUploaded, bool regenerate)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<ProceduralMaterial>(), materials, true);
    if (materials.empty())
        return;
    SubstanceSystem* system = SubstanceSystem::Get();
    // Waits for running work before textures and flags are changed under it.
    if (system != nullptr)
        system->WaitUntilIdle();
    for (Object* object : materials)
    {
        ProceduralMaterial& material = *static_cast<ProceduralMaterial*>(object);
        // Decided per material: when unloading, one texture that is neither baked nor generated
        // turns the rebuild off for the whole material. Its other textures are still released.
        bool redo = regenerate;
        if (unloadUploaded)
            for (PPtr<ProceduralTexture>& entry : material.m_Textures)
                if (ProceduralTexture* texture = entry)
                {
                    const int32_t state = texture->GetRecord().state;
                    if (state == kTextureStateBaked || state == kTextureStateGenerated)
                    {
                        texture->ReleaseGpuTexture();
                        texture->GetRecord().hasContent = false;
                    }
                    else
                        redo = false;
                }
        material.m_Data.flags |= kMaterialRebuilt;
        if (!redo)
            continue;
        // Materials that can generate reapply all inputs and queue themselves. Bake-and-discard
        // materials have no generation to fall back on, as RequestGeneration returns early for
        // them in play mode, so they upload their textures again.
        if (material.m_Data.loadingBehavior != kLoadingBakeAndDiscard)
        {
            for (SubstanceInput& input : material.m_Data.inputs)
                input.flags |= kInputReapply;
            material.m_Data.flags |= kMaterialInputsChanged | kMaterialRebuilt;
            material.RequestGeneration();
        }
        else
            for (PPtr<ProceduralTexture>& entry : material.m_Textures)
                if (ProceduralTexture* texture = entry)
                    texture->UploadToGfxDevice();
    }
    // The second wait covers the generations queued in the loop, so the work is finished when the
    // caller continues.
    if (system != nullptr)
        system->WaitUntilIdle();
}

// An empty prototype name becomes the material's own name; one already set is kept. A clone copies
// its source's, so it still names the original after being renamed.
void ProceduralMaterial::ApplyPrototypeNameRule()
{
    if (m_Data.prototypeName.empty())
        m_Data.prototypeName = GetName();
}

template<class TransferFunction>
void SubstanceValue::Transfer(TransferFunction& transfer)
{
    // Every member is stored whatever the input's type, so the layout is the same for numbers,
    // textures and strings. The order is part of the binary format.
    transfer.Transfer(scalar[0], "scalar[0]");
    transfer.Transfer(scalar[1], "scalar[1]");
    transfer.Transfer(scalar[2], "scalar[2]");
    transfer.Transfer(scalar[3], "scalar[3]");
    transfer.Transfer(texture, "texture");
    transfer.Transfer(stringvalue, "stringvalue");
    transfer.Align();
}

template<class TransferFunction>
void SubstanceEnumItem::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(value, "value");
    transfer.Transfer(text, "text");
    transfer.Align();
}

template<class TransferFunction>
void SubstanceInput::Transfer(TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool kReading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    transfer.Transfer(name, "name");
    transfer.Align();
    transfer.Transfer(label, "label");
    transfer.Align();
    transfer.Transfer(group, "group");
    transfer.Align();
    transfer.Transfer(visibleIf, "visibleIf");
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(value, "value");
    transfer.Transfer(internalType, "internalType");
    transfer.Transfer(internalIndex, "internalIndex");
    transfer.Transfer(internalIdentifier, "internalIdentifier");
    transfer.Transfer(componentLabels, "componentLabels");
    transfer.Align();
    transfer.Transfer(minimum, "minimum");
    transfer.Transfer(maximum, "maximum");
    transfer.Transfer(step, "step");
    transfer.Transfer(flags, "flags");
    // A read input always ends up marked for reapplying, whatever was stored, since its value has
    // not yet been applied to any linked data. The hint flag is dropped.
    if constexpr (kReading)
        flags = (flags & ~(kInputHandAsHint | kInputReapply)) | kInputReapply;
    // The UIDs pass through a temporary array, filled from the member on writing and copied back
    // on reading, so the stored form is a plain list.
    dynamic_array<uint32_t> altered(kMemTempAlloc);
    if constexpr (!kReading)
        altered.assign(alteredTexturesUID.begin(), alteredTexturesUID.end());
    transfer.Transfer(altered, "alteredTexturesUID");
    if constexpr (kReading)
    {
        alteredTexturesUID.clear();
        alteredTexturesUID.insert(altered.begin(), altered.end());
    }
    transfer.Transfer(enumValues, "enumValues");
    transfer.Align();
}

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool kReading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    Super::Transfer(transfer);
    if constexpr (kind == TransferKind::kCheckedRead)
    {
        // Set before the field is transferred below, so data without m_GenerateMipmaps reads as
        // true.
        m_GenerateMipmaps = true;
        if (transfer.FileVersionAtMost(2))
        {
            // Data up to version 2 stored one size for both sides: 1024 becomes 1024 x 1024. If
            // the field is absent, the current width is used for both.
            int32_t maximumSize = m_Width;
            transfer.Transfer(maximumSize, "m_MaximumSize");
            m_Width = m_Height = maximumSize;
        }
        else
        {
            transfer.Transfer(m_Width, "m_Width");
            transfer.Transfer(m_Height, "m_Height");
        }
    }
    else
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
    }
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    transfer.Align();
    transfer.Transfer(m_Data.flags, "m_Flags");
    if constexpr (kReading)
    {
        // Old data is given a loading behaviour here, ahead of the transfer of that field, so a
        // stored m_LoadingBehavior still overrides it. The old-data mark is then cleared, as is
        // the cache block, which does not carry over between sessions.
        if ((m_Data.flags & kMaterialOldData) != 0)
            m_Data.loadingBehavior = kLoadingGenerateAtLoad;
        m_Data.flags &= ~(kMaterialOldData | kMaterialCacheBlocked);
    }
    else if constexpr (kind == TransferKind::kBinaryWrite || kind == TransferKind::kTypeTreeBuild)
        m_Data.flags &= ~kMaterialCacheBlocked;
    transfer.Transfer(m_Data.loadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    // Inputs travel through a temporary array, so each kind of transfer that changes them has to
    // copy its result back below.
    dynamic_array<SubstanceInput> inputs(kMemSubstance);
    if constexpr (!kReading)
        for (const SubstanceInput& input : m_Data.inputs)
            inputs.push_back(input);
    transfer.Transfer(inputs, "m_Inputs");
    transfer.Align();
    // Reading replaces the whole list. Remapping references changes only the texture references in
    // the temporary copies, so just those go back.
    if constexpr (kReading)
        m_Data.inputs.assign(inputs.begin(), inputs.end());
    else if constexpr (kind == TransferKind::kRemapPPtr)
        for (size_t i = 0; i < inputs.size(); ++i)
            m_Data.inputs[i].value.texture = inputs[i].value.texture;
    transfer.Transfer(m_Data.prototypeName, "m_PrototypeName");
    transfer.Align();
    // Skipped when building a type tree, which describes the layout and needs no values. In the
    // other transfers an empty name is filled in, on writing only after the field itself has been
    // passed.
    if constexpr (kind != TransferKind::kTypeTreeBuild)
        ApplyPrototypeNameRule();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_Data.hash, "m_Hash");
}
