/*
 * Compiles shader variants ahead of use by drawing a tiny triangle with them, so the cost doesn't
 * fall on the first real draw. Variants are held in memory as keyword sets grouped by shader
 * instance ID, and Transfer converts them to and from a form that names keywords as text. WarmUp
 * runs at most once per collection: it opens a frame if none is open, fills one vertex chunk, and
 * hands it to ForEachVariantPass, which finds the matching passes and calls
 * ShaderLab::WarmUpPassVariant on them. That function applies the pass and issues the draws. The
 * chunk and one keyword state are shared by the whole walk.
 */
#include "Runtime/Shaders/ShaderLab/ShaderVariantCollection.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/InstancedDraw.h"
#include "Runtime/GfxDevice/InstancingCaps.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

IMPLEMENT_OBJECT_CLASS(ShaderVariantCollection)
IMPLEMENT_OBJECT_SERIALIZE(ShaderVariantCollection)

namespace
{
// The warm-up triangle: three zeroed vertices of position, normal, colour, two texture
// coordinates and tangent.
constexpr uint32_t kWarmUpChannels = 159;
// Bytes per vertex. It has to agree with the layout that kWarmUpChannels selects, since the chunk
// is allocated with this stride but drawn with that declaration.
constexpr uint32_t kWarmUpStride = 60;
constexpr int kWarmUpTopology = 1;
constexpr int kNullRenderer = 4;
// Instanced warm-up draws grow by this many instances up to the layout's maximum.
constexpr int64_t kWarmUpInstanceStep = 32;

// A variant as stored: its keywords by name, so they survive the keyword numbering of another run.
struct StoredVariant
{
    EngineString keywords;
    // Signed here but unsigned in the record, so a stored -1 loads as 4294967295 and is then
    // dropped by the range check in ForEachVariantPass.
    int32_t passType = 0;
    DECLARE_SERIALIZE(ShaderVariant)
};

struct StoredShaderInfo
{
    dynamic_array<StoredVariant> variants;
    DECLARE_SERIALIZE(ShaderInfo)
};

// Takes the place of one map element: the type string, the pair flag and the names "first" and
// "second" let an array of these serialize as a map.
struct StoredShaderEntry
{
    PPtr<Shader> first;
    StoredShaderInfo second;
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool kIsMapPair = true;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

template<class TransferFunction>
void StoredVariant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(keywords, "keywords");
    transfer.Transfer(passType, "passType");
}

template<class TransferFunction>
void StoredShaderInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(variants, "variants");
}

// Draws the chunk once with the given instance count. An invalid handle, a negative render mode or
// a chunk without vertices (or without indices when it is indexed) results in no draw and no
// error.
void DrawWarmUpInstances(DynamicVBO& vbo, const DynamicVBOChunkHandle& chunk, uint32_t channels, VertexDeclaration* declaration, uint32_t instances)
{
    DynamicVBOChunkDesc* desc = vbo.IsHandleValid(chunk) ? vbo.GetChunkDesc(chunk, false) : nullptr;
    if (desc == nullptr || desc->renderMode < 0 || desc->vertexCount == 0 || (desc->hasIndices && desc->indexCount == 0))
        return;
    DrawBuffersRange range;
    range.topology = desc->renderMode;
    range.vertexCount = desc->vertexCount;
    range.indexCount = desc->hasIndices ? desc->indexCount : 0;
    range.instanceCount = instances;
    vbo.DrawChunkRanges(chunk, channels, kWarmUpChannels, declaration, &range, 1, desc->vertexStride, desc->indexStride);
}
}

void ShaderVariantCollection::RegisterClass()
{
    RegisterObjectClass<ShaderVariantCollection>(kClassID, "ShaderVariantCollection");
}

ShaderVariantCollection::ShaderVariantCollection(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

template<class TransferFunction>
void ShaderVariantCollection::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The kind is known at compile time, so each instantiation keeps just the half it needs.
    // Writing fills the temporary array from the map, reading fills the map from the array, and
    // pointer remapping does both.
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool reads = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    dynamic_array<StoredShaderEntry> stored(kMemTempAlloc);
    if constexpr (!reads)
        for (const auto& [shaderID, variants] : m_Variants)
        {
            StoredShaderEntry& entry = stored.emplace_back();
            entry.first = PPtr<Shader>::FromInstanceID(shaderID);
            for (const ShaderVariantRecord& variant : variants)
            {
                StoredVariant& out = entry.second.variants.emplace_back();
                ShaderKeywordSetToString(variant.keywords, out.keywords);
                out.passType = int32_t(variant.passType);
            }
        }
    transfer.Transfer(stored, "m_Shaders");
    if constexpr (reads || kind == TransferKind::kRemapPPtr)
    {
        // Remapping changes the shader references in the temporary array only, so the map is
        // rebuilt when the transfer asks for write-back and is otherwise left as it was.
        if constexpr (kind == TransferKind::kRemapPPtr)
            if (!transfer.IsWriteBack())
                return;
        // Built aside and swapped in, so loading replaces the old contents rather than adding to
        // them. Entries that share a shader merge into one list, and a shader with no variants
        // gets no key.
        std::map<int32_t, std::vector<ShaderVariantRecord>> variants;
        for (const StoredShaderEntry& entry : stored)
            for (const StoredVariant& in : entry.second.variants)
            {
                ShaderVariantRecord& record = variants[entry.first.GetInstanceID()].emplace_back();
                ParseShaderKeywords(in.keywords, record.keywords);
                record.passType = uint32_t(in.passType);
            }
        m_Variants.swap(variants);
    }
}

// Duplicates are kept and would be drawn again. A variant added after WarmUp has run is not warmed
// by calling it again.
void ShaderVariantCollection::AddVariant(const Shader& shader, const ShaderVariantRecord& variant)
{
    m_Variants[shader.GetInstanceID()].push_back(variant);
}

void ShaderVariantCollection::WarmUp()
{
    if (m_WarmedUp)
        return;
    // Set before the checks below, so a call on an empty collection or without a device also uses
    // up the single attempt.
    m_WarmedUp = true;
    if (m_Variants.empty() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    bool begunHere = false;
    // A frame that is already open belongs to the caller and is left open; begunHere records
    // whether this call must end it.
    if (!device.IsInsideFrame())
    {
        device.BeginFrame();
        if (!device.IsValidState())
        {
            device.EndFrame();
            return;
        }
        begunHere = true;
    }
    DynamicVBO* vbo = device.GetRenderer() != kNullRenderer ? device.GetDynamicVBOIfAny() : nullptr;
    DynamicVBOChunkHandle chunk;
    if (vbo != nullptr && vbo->GetChunk(kWarmUpStride, 3, 2, 0, kWarmUpTopology, &chunk))
    {
        // Clears 3 * 60 = 180 bytes. With identical corners the triangle normally covers no
        // pixels, yet the draw still makes the driver prepare the shader.
        std::memset(chunk.vertexAddress, 0, 3 * kWarmUpStride);
        vbo->ReleaseChunk(chunk, 3, 0);
        // The projection as it was set: setting it again adjusts it for the device once more.
        const Matrix4x4f world = device.GetWorldMatrix(), view = device.GetViewMatrix(), projection = device.GetProjectionMatrix();
        Matrix4x4f ortho;
        ortho.SetOrtho(0, 1, 0, 1, -1, 100);
        device.SetProjectionMatrix(ortho);
        device.SetViewMatrix(Matrix4x4f::identity);
        ForEachVariantPass(&ShaderLab::WarmUpPassVariant, *vbo, chunk);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
    }
    if (begunHere)
        device.EndFrame();
}

// Calls back for normal passes whose light mode equals the variant's pass type, in every subshader
// within the global LOD limit, not just the first. With a limit of 200, subshaders of LOD 200 and
// 100 are walked and one of 300 is skipped. Shaders that don't resolve are passed over, and the
// callback's result is ignored.
void ShaderVariantCollection::ForEachVariantPass(VariantPassCallback callback, DynamicVBO& vbo, DynamicVBOChunkHandle& chunk) const
{
    // One private keyword state for the walk; each variant overwrites it.
    ShaderKeywordSet state = ShaderLab::GetGlobalShaderKeywords();
    for (const auto& [shaderID, variants] : m_Variants)
    {
        Shader* shader = PPtr<Shader>::FromInstanceID(shaderID);
        ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
        if (runtime == nullptr)
            continue;
        for (const ShaderVariantRecord& variant : variants)
        {
            if (variant.passType >= uint32_t(ShaderLab::kLightModeCount))
                continue;
            std::vector<std::pair<int, ShaderLab::Pass*>> matches;
            for (int index = 0; index < runtime->GetSubShaderCount(); ++index)
            {
                ShaderLab::SubShader& subShader = runtime->GetSubShader(index);
                if (subShader.GetLOD() > Shader::GetGlobalMaximumLOD())
                    continue;
                for (int p = 0; p < subShader.GetPassCount(); ++p)
                    if (subShader.GetPass(p)->GetLightMode() == int(variant.passType))
                        matches.emplace_back(index, subShader.GetPass(p));
            }
            for (const auto& [index, pass] : matches)
                if (pass->GetKind() == ShaderLab::kPassNormal)
                    callback(*shader, index, *pass, variant, vbo, chunk, state);
        }
    }
}

namespace ShaderLab
{
// Returns false if the shader has no runtime data or the pass can't be applied.
bool WarmUpPassVariant(Shader& shader, int, Pass& pass, const ShaderVariantRecord& variant, DynamicVBO& vbo, DynamicVBOChunkHandle& chunk,
    ShaderKeywordSet& state)
{
    // Replaces the whole set, so the global keywords the walk started with don't affect which
    // variant is chosen here.
    state = variant.keywords;
    RuntimeShader* runtime = shader.GetShaderLabShader();
    if (runtime == nullptr)
        return false;
    const GpuProgramParameters* stages[6];
    const int loadKey = 0;
    // A negative result means failure; otherwise it is the channel mask for the draws. The call
    // also fills stages, which the instancing path reads below.
    const int channels = ApplyPassWithKeywords(pass, runtime->GetDefaultProperties(), state, &shader, nullptr, stages, &loadKey);
    if (channels < 0)
        return false;
    GfxDevice& device = GetGfxDevice();
    VertexDeclaration* declaration = GetInterleavedVertexDeclaration(device, kWarmUpChannels);
    // Instancing needs the keyword, a pass that has such a variant and device support. Without any
    // one of these, a single plain draw is enough.
    if (!state.IsEnabled(kKeywordInstancingOn) || !pass.HasInstancingVariant() || !IsInstancingSupported())
    {
        vbo.DrawChunk(chunk, uint32_t(channels), kWarmUpChannels, declaration);
        return true;
    }
    // Instanced variants draw at every batch size in steps, up to the layout's maximum.
    InstancingProps props;
    props.Build(stages);
    if (!props.CanInstance())
        return true;
    PrepareDefaultInstanceData(props, device);
    const int64_t maximum = props.GetMaxInstances();
    // With a maximum of 100, n runs 32, 64, 96, 128 and the draws use 32, 64, 96 and 100
    // instances. A maximum of 64 gives 32 and 64 with no repeat, 20 gives one draw of 20, and 0
    // gives none.
    for (int64_t n = kWarmUpInstanceStep; n < maximum + kWarmUpInstanceStep; n += kWarmUpInstanceStep)
        DrawWarmUpInstances(vbo, chunk, uint32_t(channels), declaration, uint32_t(std::min(maximum, n)));
    return true;
}
}
