/*
 * Turns a pass's stored render state into device state objects and keeps the results by key.
 * BuildFromSerialized copies and normalises the stored state, Describe then resolves constants and
 * properties into plain descriptions, and AddStateEntry keeps these without touching a device.
 * GetEntryStates creates the device objects on first use and again once the device or its
 * generation has changed. ComputeStateKey reads properties through the same LookUp as Describe, so
 * a key reflects the numbers the descriptions are made from. ComputeShadowCasterHash stands apart
 * and hashes a pass, its keywords and the material values its programs read.
 */
#include "Runtime/Shaders/ShaderLab/PassState.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertyValueLookup.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>

namespace ShaderLab
{
namespace
{
constexpr uint32_t kStateHashSeed = 0x8f37154b;

// Bumped whenever a device goes, so no entry hands out the objects the old device freed even
// when a new device lands at the same address.
std::atomic<uint32_t> s_DeviceGeneration {1};

// Leaves the entries as they are; each one finds its stamp out of date at its next GetEntryStates
// and makes its objects again.
void ForgetDeviceStates()
{
    s_DeviceGeneration.fetch_add(1, std::memory_order_relaxed);
}

void WatchDeviceCleanup()
{
    CallbackArray& cleanup = GetGfxDeviceCleanupCallbacks();
    if (!cleanup.Contains(reinterpret_cast<void*>(&ForgetDeviceStates), nullptr))
        cleanup.Register(&ForgetDeviceStates, nullptr, nullptr);
}

bool IsOrdinaryProperty(int nameID)
{
    return nameID != -1 && !IsBuiltinPropertyId(nameID);
}

// A named value reads as a float, or as a vector's first component; 0 when neither sheet has it.
float LookUp(int nameID, const ShaderPropertySheet& material, const ShaderPropertySheet& global)
{
    PropertyValueRef found;
    // The test relies on material, global and built-in sources ordering at or below
    // kValueFromBuiltin, and on the failure codes ordering above it. A float wins over a vector of
    // the same name, even a float in the global sheet over a vector in the material.
    if (FindFloatValue(found, material, global, nameID) <= kValueFromBuiltin || FindVectorValue(found, material, global, nameID) <= kValueFromBuiltin)
        return *static_cast<const float*>(found.value);
    return 0.0f;
}

float Resolve(const SerializedShaderFloatValue& value, const ShaderPropertySheet& material, const ShaderPropertySheet& global)
{
    return value.nameID == -1 ? value.val : LookUp(value.nameID, material, global);
}

// A state value as an int, truncated toward zero, then clamped to its range.
int ResolveClamped(const SerializedShaderFloatValue& value, const ShaderPropertySheet& material, const ShaderPropertySheet& global, int low, int high)
{
    const float resolved = Resolve(value, material, global);
    // The negated comparison also holds for NaN, which therefore gives low. The upper test comes
    // before the cast because float(INT_MAX) rounds up to 2147483648, which an int cannot hold.
    // With a range of 0 to 10, 3.7 gives 3, 12.5 gives 10 and -0.5 gives 0.
    if (!(resolved > float(low)))
        return low;
    return resolved >= float(high) ? high : std::clamp(int(resolved), low, high);
}

uint8_t ResolveLowByte(const SerializedShaderFloatValue& value, const ShaderPropertySheet& material, const ShaderPropertySheet& global)
{
    const float resolved = Resolve(value, material, global);
    // Wraps instead of clamping: 255 stays 255, 256 becomes 0 and -1 becomes 255. NaN, infinities
    // and magnitudes of 2^31 or more give 0 and never reach the integer cast.
    return std::isfinite(resolved) && std::fabs(resolved) < 2147483648.0f ? uint8_t(int64_t(resolved) & 0xFF) : 0;
}

// Constant, always passing and keeping: the block of a shader that does not use the stencil.
bool IsDefaultStencilBlock(const SerializedStencilOp& op)
{
    // A block with a property-driven value counts as used, since the property may resolve to
    // something else for the next material.
    for (const SerializedShaderFloatValue* value : {&op.pass, &op.fail, &op.zFail, &op.comp})
        if (value->nameID != -1)
            return false;
    return op.comp.val == 8.0f && op.pass.val == 0.0f && op.fail.val == 0.0f && op.zFail.val == 0.0f;
}

// Without separate blending only the first target's values count.
int UsedBlendTargets(const SerializedShaderState& state)
{
    return state.rtSeparateBlend ? SerializedShaderState::kBlendStateCount : 1;
}

void Describe(const SerializedShaderState& state, const ShaderPropertySheet& material, const ShaderPropertySheet& global, PassStateEntry& out)
{
    out.blend = GfxBlendState();
    for (int i = 0; i < UsedBlendTargets(state); ++i)
    {
        const SerializedShaderRTBlendState& source = state.rtBlend[i];
        GfxBlendTargetState& target = out.blend.renderTargets[i];
        target.srcBlend = uint8_t(ResolveClamped(source.srcBlend, material, global, 0, 10));
        target.dstBlend = uint8_t(ResolveClamped(source.destBlend, material, global, 0, 10));
        target.srcBlendAlpha = uint8_t(ResolveClamped(source.srcBlendAlpha, material, global, 0, 10));
        target.dstBlendAlpha = uint8_t(ResolveClamped(source.destBlendAlpha, material, global, 0, 10));
        target.blendOp = uint8_t(ResolveClamped(source.blendOp, material, global, 0, 35));
        target.blendOpAlpha = uint8_t(ResolveClamped(source.blendOpAlpha, material, global, 0, 35));
        target.writeMask = uint8_t(ResolveClamped(source.colMask, material, global, 0, 15));
    }
    out.blend.separateMRTBlend = state.rtSeparateBlend ? 1 : 0;
    out.blend.alphaToMask = Resolve(state.alphaToMask, material, global) != 0.0f ? 1 : 0;

    out.depth.depthWrite = Resolve(state.zWrite, material, global) != 0.0f ? 1 : 0;
    out.depth.depthFunc = uint8_t(ResolveClamped(state.zTest, material, global, 0, 8));

    out.raster = GfxRasterState();
    // Resolved before the stencil part, which picks its faces by this value.
    out.raster.cullMode = ResolveClamped(state.culling, material, global, 0, 2);
    out.raster.depthBias = ResolveClamped(state.offsetUnits, material, global, INT_MIN, INT_MAX);
    out.raster.slopeScaledDepthBias = Resolve(state.offsetFactor, material, global);
    out.raster.depthClip = uint8_t(ResolveClamped(state.zClip, material, global, 0, 1));

    GfxStencilState& stencil = out.stencil = GfxStencilState();
    stencil.readMask = ResolveLowByte(state.stencilReadMask, material, global);
    stencil.writeMask = ResolveLowByte(state.stencilWriteMask, material, global);
    // The both-faces block stands for the face that is drawn: the back one when front faces
    // are culled, the front one when back faces are, both without culling.
    const SerializedStencilOp* front = &state.stencilOpFront;
    const SerializedStencilOp* back = &state.stencilOpBack;
    // With cullMode 1 a non-default both-faces block replaces back, while front still reads
    // stencilOpFront. Without culling it replaces both, and the separate front and back blocks are
    // ignored.
    if (!IsDefaultStencilBlock(state.stencilOp))
    {
        if (out.raster.cullMode == 1)
            back = &state.stencilOp;
        else if (out.raster.cullMode == 2)
            front = &state.stencilOp;
        else
            front = back = &state.stencilOp;
    }
    // A face whose block is default keeps the values GfxStencilState was constructed with; one
    // non-default face is enough to set stencilEnable.
    if (!IsDefaultStencilBlock(*front))
    {
        stencil.stencilFuncFront = uint8_t(ResolveClamped(front->comp, material, global, 0, 8));
        stencil.stencilPassOpFront = uint8_t(ResolveClamped(front->pass, material, global, 0, 7));
        stencil.stencilFailOpFront = uint8_t(ResolveClamped(front->fail, material, global, 0, 7));
        stencil.stencilZFailOpFront = uint8_t(ResolveClamped(front->zFail, material, global, 0, 7));
        stencil.stencilEnable = 1;
    }
    if (!IsDefaultStencilBlock(*back))
    {
        stencil.stencilFuncBack = uint8_t(ResolveClamped(back->comp, material, global, 0, 8));
        stencil.stencilPassOpBack = uint8_t(ResolveClamped(back->pass, material, global, 0, 7));
        stencil.stencilFailOpBack = uint8_t(ResolveClamped(back->fail, material, global, 0, 7));
        stencil.stencilZFailOpBack = uint8_t(ResolveClamped(back->zFail, material, global, 0, 7));
        stencil.stencilEnable = 1;
    }
}

PassDeviceStates Intern(GfxDevice& device, const PassStateEntry& entry)
{
    PassDeviceStates states;
    states.blend = device.CreateBlendState(entry.blend);
    states.depth = device.CreateDepthState(entry.depth);
    states.raster = device.CreateRasterState(entry.raster);
    states.stencil = device.CreateStencilState(entry.stencil);
    return states;
}

// Every value the render state may read from a property, the stencil reference aside.
template<class Visit>
void ForEachPropertyValue(SerializedShaderState& state, Visit visit)
{
    // Blend targets beyond the used count are skipped, so their properties do not enter the name
    // lists. A value that Describe reads must be visited here too, or its property would be
    // missing from the collected names.
    for (int i = 0; i < UsedBlendTargets(state); ++i)
    {
        SerializedShaderRTBlendState& blend = state.rtBlend[i];
        for (SerializedShaderFloatValue* value : {&blend.srcBlend, &blend.destBlend, &blend.srcBlendAlpha, &blend.destBlendAlpha, &blend.blendOp,
                 &blend.blendOpAlpha, &blend.colMask})
            visit(*value);
    }
    for (SerializedShaderFloatValue* value : {&state.alphaToMask, &state.zWrite, &state.zTest, &state.culling, &state.offsetUnits,
             &state.offsetFactor, &state.zClip, &state.stencilReadMask, &state.stencilWriteMask})
        visit(*value);
    for (SerializedStencilOp* op : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
        for (SerializedShaderFloatValue* value : {&op->comp, &op->pass, &op->fail, &op->zFail})
            visit(*value);
}
}

void PassState::BuildFromSerialized(const SerializedShaderState& serialized)
{
    state = serialized;
    auto keepOnlyTheProperty = [](SerializedShaderFloatValue& value) {
        if (value.nameID != -1)
            value.val = 0.0f;
    };
    // Goes over all targets because ForEachPropertyValue skips the ones unused without separate
    // blending. Visiting the used ones twice changes nothing.
    for (SerializedShaderRTBlendState& blend : state.rtBlend)
        for (SerializedShaderFloatValue* value : {&blend.srcBlend, &blend.destBlend, &blend.srcBlendAlpha, &blend.destBlendAlpha, &blend.blendOp,
                 &blend.blendOpAlpha, &blend.colMask})
            keepOnlyTheProperty(*value);
    ForEachPropertyValue(state, keepOnlyTheProperty);
    // The stencil reference is outside both ForEachPropertyValue and Describe, so it affects
    // neither the entries nor the collected names.
    keepOnlyTheProperty(state.stencilRef);
    // Shadow casters get their depth bias elsewhere.
    const bool constantUnitBias = state.offsetFactor.nameID == -1 && state.offsetUnits.nameID == -1 && state.offsetFactor.val == 1.0f &&
                                  state.offsetUnits.val == 1.0f;
    // Only a constant bias of exactly 1, 1 is cleared; an offset of 1, 2 or one read from a
    // property is kept. This has to precede AddStateEntry, which bakes the offsets into the entry.
    if (constantUnitBias && state.m_Tags.Find(kTagLightMode) == LightModeTagIDs[kLightModeShadowCaster])
        state.offsetFactor.val = state.offsetUnits.val = 0.0f;
    // Without this, AddStateEntry would find an old key 0 and keep its description.
    m_Entries.clear();
    const ShaderPropertySheet& global = GetGlobalShaderProperties();
    AddStateEntry(0, global, global);
}

void PassState::CollectPropertyNames(const ShaderPropertySheet& shaderDefaults, std::vector<int>& shaderStateNames)
{
    m_PropertyNames.clear();
    m_PerDrawEvaluation = false;
    // Names are kept in first-visit order, which matters because ComputeStateKey hashes values in
    // the order of its list.
    ForEachPropertyValue(state, [&](const SerializedShaderFloatValue& value) {
        // Constants and built-in ids are left out, so a state value read from a built-in neither
        // adds a name nor turns on per-draw evaluation.
        if (!IsOrdinaryProperty(value.nameID))
            return;
        if (std::find(m_PropertyNames.begin(), m_PropertyNames.end(), value.nameID) == m_PropertyNames.end())
            m_PropertyNames.push_back(value.nameID);
        if (!shaderDefaults.HasProperty(value.nameID))
            m_PerDrawEvaluation = true;
    });
    for (int nameID : m_PropertyNames)
        if (std::find(shaderStateNames.begin(), shaderStateNames.end(), nameID) == shaderStateNames.end())
            shaderStateNames.push_back(nameID);
}

bool PassState::AddStateEntry(int key, const ShaderPropertySheet& material, const ShaderPropertySheet& global)
{
    // The first description stored for a key stands: a second call with other values returns false
    // and does not refresh it.
    for (const PassStateEntry& entry : m_Entries)
        if (entry.key == key)
            return false;
    PassStateEntry entry;
    entry.key = key;
    Describe(state, material, global, entry);
    // Stored without device objects, which GetEntryStates makes later. Growing the vector can move
    // the entries, so a pointer from an earlier GetEntryStates call must not be used after this.
    m_Entries.push_back(entry);
    return true;
}

PassDeviceStates PassState::CreateDeviceStates(GfxDevice& device, const ShaderPropertySheet& material, const ShaderPropertySheet& global) const
{
    PassStateEntry entry;
    Describe(state, material, global, entry);
    return Intern(device, entry);
}

const PassDeviceStates* PassState::GetEntryStates(GfxDevice& device, int key)
{
    for (PassStateEntry& entry : m_Entries)
    {
        if (entry.key != key)
            continue;
        const uint32_t generation = s_DeviceGeneration.load(std::memory_order_relaxed);
        // The address alone cannot tell a new device from a freed one. An entry stamped with
        // generation 1 is rebuilt once the counter reads 2, even for an equal address. A fresh
        // entry has a null device and generation 0, so it takes this path too.
        if (entry.device != &device || entry.deviceGeneration != generation)
        {
            // Before objects are kept: the device's end must reach the generation.
            WatchDeviceCleanup();
            entry.states = Intern(device, entry);
            entry.device = &device;
            entry.deviceGeneration = generation;
        }
        return &entry.states;
    }
    return nullptr;
}

int ComputeStateKey(const std::vector<int>& names, const ShaderPropertySheet& material, const ShaderPropertySheet& global)
{
    // 500 floats fit on the stack; a list of 501 names goes to the heap.
    constexpr size_t kStackValues = 2000 / sizeof(float);
    float stackValues[kStackValues];
    std::vector<float> heapValues;
    float* values = stackValues;
    if (names.size() > kStackValues)
    {
        heapValues.resize(names.size());
        values = heapValues.data();
    }
    // Only a vector's first component counts, as in Describe, so materials that differ in the
    // other components share a key. A missing property hashes like one set to 0.
    for (size_t i = 0; i < names.size(); ++i)
        values[i] = LookUp(names[i], material, global);
    return int(XXH32(values, names.size() * sizeof(float), kStateHashSeed));
}

int ComputeShadowCasterHash(Pass& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet& material, Shader*)
{
    std::vector<uint8_t> bytes;
    // The low 32 bits of the address stand for the pass, so the hash has meaning only within one
    // run and while the pass lives.
    const uint32_t identity = uint32_t(reinterpret_cast<uintptr_t>(&pass));
    bytes.resize(sizeof(identity) + sizeof(keywords.words));
    std::memcpy(bytes.data(), &identity, sizeof(identity));
    std::memcpy(bytes.data() + sizeof(identity), keywords.words, sizeof(keywords.words));
    std::vector<uint8_t> stageValues;
    for (int stage = 0; stage < kProgramStageCount; ++stage)
    {
        Program* program = pass.GetState().GetProgram(stage);
        if (program == nullptr)
            continue;
        int status = Program::kMatchFine;
        ShaderKeywordSet failing;
        SubProgram* subProgram = program->GetMatchingSubProgram(keywords, &failing, &status);
        // A stage without a program, or without a subprogram for these keywords, adds no bytes to
        // the hash.
        if (subProgram == nullptr)
            continue;
        // Without a device the program is not made yet (and must not be marked made).
        if (IsGfxDevice())
            subProgram->EnsureGpuProgram();
        subProgram->GetParameters().PrepareOverridingValues(material, stageValues);
        bytes.insert(bytes.end(), stageValues.begin(), stageValues.end());
    }
    return int(XXH32(bytes.data(), bytes.size(), kStateHashSeed));
}
}
