/*
 * Turns the serialized variants of a shader stage into GPU programs and picks the variant that
 * best fits a set of keywords. CreateProgram passes each variant through CreateSubProgram, which
 * drops those the device cannot run and fills the parameter tables. The first kept variant gets
 * its GPU program at once, the others when GetMatchingSubProgram first selects them. Keyword sets
 * that fail are recorded in the Program under a lock; a pass merges them when the program is
 * installed and can later strip the matching variants. Programs are reference counted and own
 * their sub-programs.
 */
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/BinaryProgramData.h"
#include "Runtime/Shaders/ShaderLab/PassState.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <xxhash.h>

namespace ShaderLab
{
namespace
{
int CurrentRenderer()
{
    // Without a device this gives 4, the value that callers below exempt from refusing variants
    // and from the missing data warning.
    return IsGfxDevice() ? GetGfxDevice().GetRenderer() : 4;
}

const char* ShaderNameOf(const Shader* owner)
{
    return owner != nullptr ? owner->GetName() : "<unknown shader>";
}

int InstanceIDOf(const Shader* owner)
{
    return owner != nullptr ? owner->GetInstanceID() : 0;
}

// Keeps the list free of duplicates, of the invalid id -1 and of built-in properties. A null list
// is allowed and means that nobody collects names.
void AddUnique(std::vector<int>* names, int id)
{
    if (names == nullptr || id == -1 || IsBuiltinPropertyId(id))
        return;
    if (std::find(names->begin(), names->end(), id) == names->end())
        names->push_back(id);
}

struct StereoBuffer
{
    const char* name;
    int size;
};
const StereoBuffer kStereoBuffers[] = {
    {"ZizavStereoGlobals", 1088}, {"ZizavStereoEyeIndex", 16}, {"ZizavStereoEyeIndices", 32}, {"ZizavDrawCallInfo", 16}};

// Gives 1 for a name that starts with the instancing prefix, 2 for a stereo buffer of the expected
// size and 0 for the rest. The size must already be rounded up to 16, as the table holds rounded
// sizes: a 4-byte ZizavStereoEyeIndex arrives as 16 and matches.
int ConstantBufferKind(const EngineString& name, int size, const Shader* owner)
{
    // The length test comes first because memcmp reads 15 bytes.
    if (name.size() >= 15 && std::memcmp(name.c_str(), "ZizavInstancing", 15) == 0)
        return 1;
    const int renderer = CurrentRenderer();
    if (renderer != 2 && renderer != 13 && renderer != 16)
        return 0;
    for (const StereoBuffer& stereo : kStereoBuffers)
        if (name == stereo.name)
        {
            if (size == stereo.size)
                return 2;
            // A stereo name with another size is only warned about and then treated as an ordinary
            // buffer.
            const EngineString message = Format("Expected size of %s constant buffer is %i, but found %i in shader '%s'. Stereo rendering may not work.",
                stereo.name, stereo.size, size, ShaderNameOf(owner));
            LogString(message.c_str(), 0, "", 0, kLogModeWarning, InstanceIDOf(owner));
            return 0;
        }
    return 0;
}

int ConstantBufferBindIndex(const SerializedSubProgram& serialized, const EngineString& name)
{
    for (const BufferBinding& binding : serialized.m_ConstantBufferBindings)
        if (binding.m_Name == name)
            return binding.m_Index;
    // A buffer without a binding of its own name gets -1.
    return -1;
}

// A buffer or struct index of -1 marks values that sit outside any constant buffer or struct.
void AddVectors(GpuProgramParameters& parameters, const dynamic_array<VectorParameter>& vectors, int buffer, int structIndex,
    std::vector<int>* names)
{
    for (const VectorParameter& vector : vectors)
        parameters.AddValueParam(vector.m_Name.c_str(), vector.m_Index, vector.m_ArraySize, vector.m_Type, vector.m_Dim, buffer, structIndex, names);
}

void AddMatrices(GpuProgramParameters& parameters, const dynamic_array<MatrixParameter>& matrices, int buffer, int structIndex,
    std::vector<int>* names)
{
    for (const MatrixParameter& matrix : matrices)
        parameters.AddMatrixParam(matrix.m_Name.c_str(), matrix.m_Index, matrix.m_ArraySize, matrix.m_Type, matrix.m_RowCount, 4, buffer,
            structIndex, 1, names);
}
}

size_t KeywordSetHash::operator()(const ShaderKeywordSet& set) const
{
    // Hashes the raw words, so sets with equal words get equal hashes.
    return XXH32(set.words, sizeof(set.words), kKeywordSetHashSeed);
}

bool IsGpuProgramTypeSupported(int programType)
{
    return GetGpuProgramTypeUnusable(programType) == 0;
}

// The name list is kept as a pointer and written to again when the GPU program is made, so it must
// live at least until then.
SubProgram::SubProgram(const char* shaderName, int programType, const uint8_t* code, size_t codeLength, std::vector<int>* stateNames,
    const ShaderKeywordSet& keywords)
    : m_Keywords(keywords)
    , m_ProgramType(programType)
    , m_Code(codeLength != 0 ? reinterpret_cast<const char*>(code) : "", codeLength, kMemShader)
    , m_Name(shaderName, kMemShader)
    , m_StateNames(stateNames)
{
    // In both tables -1 means unassigned; CreateSubProgram overwrites only the channels that it
    // accepts.
    std::fill(std::begin(channelMap), std::end(channelMap), -1);
    std::fill(std::begin(bindingSlots), std::end(bindingSlots), -1);
}

SubProgram::~SubProgram()
{
    ReleaseGpuProgram();
}

// Makes the GPU program on the first call; later calls return at once, even if that attempt failed
// or ReleaseGpuProgram has run since.
void SubProgram::EnsureGpuProgram()
{
    if (m_Created)
        return;
    // Set before the device check, so a call without a device also uses up the single attempt.
    m_Created = true;
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    CreateGpuProgramOutput output;
    // The device gets a copy of the parameters and may change it or supply a separate set;
    // whichever comes back replaces the member.
    output.parameters = m_Parameters;
    std::copy(std::begin(bindingSlots), std::end(bindingSlots), output.bindingSlots);
    GpuProgramSource source;
    source.text.assign(m_Code.c_str(), m_Code.size());
    source.shaderName = m_Name.c_str();
    GpuProgram* program = device.CreateGpuProgram(m_ProgramType, source, output);
    if (program != nullptr && program->IsSupported())
        device.SetGpuProgramName(program, m_Name.c_str());
    m_GpuProgram = program;
    m_Parameters = output.extraParameters != nullptr ? *output.extraParameters : output.parameters;
    m_VertexInputChannels = int(output.channelMask);
    // Names are collected only now because the device may have added parameters that the
    // serialized data did not list.
    for (const GpuProgramParameters::ValueParameter& value : m_Parameters.GetValueParams())
        AddUnique(m_StateNames, value.nameID);
    for (const GpuProgramParameters::TextureParameter& texture : m_Parameters.GetTextureParams())
        AddUnique(m_StateNames, texture.nameID);
    for (const GpuProgramParameters::ConstantBuffer& buffer : m_Parameters.GetConstantBuffers())
        for (const GpuProgramParameters::ValueParameter& value : buffer.values)
            AddUnique(m_StateNames, value.nameID);
    // The source is needed for the one attempt only, so its memory is given up here.
    m_Code = EngineString();
    m_Name = EngineString();
}

void SubProgram::ReleaseGpuProgram()
{
    // A program goes back through the device while there is one; otherwise it is deleted directly,
    // which is harmless for null.
    if (m_GpuProgram != nullptr && IsGfxDevice())
        GetGfxDevice().DestroyGpuProgram(m_GpuProgram);
    else
        delete m_GpuProgram;
    m_GpuProgram = nullptr;
}

Program::Program(int expectedVariantCount, int stage)
    : m_Cache(32)
    , m_Stage(stage)
{
    m_SubPrograms.reserve(size_t(expectedVariantCount));
    m_KeywordSets.reserve(size_t(expectedVariantCount));
}

Program::~Program()
{
    for (SubProgram* subProgram : m_SubPrograms)
        delete subProgram;
}

// The object may be gone after this call, so the caller must not use its pointer again.
void Program::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

// Takes ownership: the sub-program is either stored or deleted here, so the caller must not touch
// it afterwards. Add all variants before the first lookup, because cached matches are not
// revisited when one is added.
void Program::AddSubProgram(SubProgram* subProgram)
{
    // Set even for a refused variant, so it tells that the stage had variants, not that one is
    // left.
    m_HasVariants = true;
    if (!subProgram->IsRefused() || CurrentRenderer() == 4)
    {
        const ShaderKeywordSet& keywords = subProgram->GetKeywords();
        if (keywords.IsEnabled(kKeywordShadowsDepth) || keywords.IsEnabled(kKeywordShadowsScreen) || keywords.IsEnabled(kKeywordShadowsCube))
            m_HasShadowVariants = true;
        // The two arrays run in parallel: index i in one belongs to index i in the other.
        m_SubPrograms.push_back(subProgram);
        m_KeywordSets.push_back(keywords);
        return;
    }
    // The keywords are read before the delete, since they live in the sub-program.
    RecordUnsupported(subProgram->GetKeywords());
    delete subProgram;
}

// Takes no lock itself; the caller must hold m_UnsupportedLock for reading or writing.
bool Program::IsUnsupportedLocked(const ShaderKeywordSet& keywords) const
{
    return std::find(m_Unsupported.begin(), m_Unsupported.end(), keywords) != m_Unsupported.end();
}

// Returns the index of the best variant not recorded as unsupported, or -1 if there is none. Each
// shared keyword adds 1 and each keyword the variant has beyond the request costs 16. For a
// request of A and B, a variant with A scores 1, one with no keywords 0, and one with A, B and C
// scores 2 - 16 = -14, so the first wins.
int Program::FindBestMatch(const ShaderKeywordSet& requested) const
{
    ReadLockScope read(m_UnsupportedLock);
    int bestScore = INT_MIN;
    int result = -1;
    for (size_t i = 0; i < m_KeywordSets.size(); ++i)
    {
        const ShaderKeywordSet& variant = m_KeywordSets[i];
        int matched = 0, extra = 0;
        for (int w = 0; w < ShaderKeywordSet::kWordCount; ++w)
        {
            matched += std::popcount(requested.words[w] & variant.words[w]);
            extra += std::popcount(variant.words[w] & ~requested.words[w]);
        }
        const int score = matched - 16 * extra;
        // The strict comparison lets the earlier variant win a tie, so the order of the variants
        // matters.
        if (score > bestScore && !IsUnsupportedLocked(variant))
        {
            bestScore = score;
            result = int(i);
        }
    }
    return result;
}

SubProgram* Program::GetMatchingSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet* failing, int* status)
{
    if (status != nullptr)
        *status = kMatchFine;
    if (gpuProgramID == -1 && m_SubPrograms.empty())
        return nullptr;
    auto cached = m_Cache.find(requested);
    if (cached != m_Cache.end())
        return cached->second;
    // The read lock is released when this returns, which lets RecordUnsupported below take the
    // write lock.
    const int best = FindBestMatch(requested);
    SubProgram* result = best >= 0 ? m_SubPrograms[size_t(best)] : nullptr;
    if (result != nullptr)
    {
        result->EnsureGpuProgram();
        if (result->IsUnusable() && CurrentRenderer() != 4)
        {
            // A failed match is left out of the cache, so the next request searches again. When
            // the caller passes failing, the variant's own keywords are recorded too and that
            // search skips it.
            RecordUnsupported(requested);
            if (failing != nullptr)
            {
                RecordUnsupported(result->GetKeywords());
                *failing = result->GetKeywords();
            }
            if (status != nullptr)
                *status = kMatchUnsupported;
            // The unusable sub-program is still returned, so callers need the status to tell it
            // from a good match.
            return result;
        }
    }
    // A null result is cached as well, which spares repeated searches for a request that nothing
    // fits.
    m_Cache.emplace(requested, result);
    return result;
}

void Program::RecordUnsupported(const ShaderKeywordSet& keywords)
{
    WriteLockScope write(m_UnsupportedLock);
    // The check and the insertion share one write lock, so two threads that report the same set
    // leave a single entry.
    if (!IsUnsupportedLocked(keywords))
        m_Unsupported.push_back(keywords);
}

bool Program::HasVariantIn(const std::vector<ShaderKeywordSet>& sets) const
{
    for (const ShaderKeywordSet& keywords : m_KeywordSets)
        if (std::find(sets.begin(), sets.end(), keywords) != sets.end())
            return true;
    return false;
}

void Program::RemoveVariantsIn(const std::vector<ShaderKeywordSet>& sets)
{
    // Cleared first because the cache holds pointers to sub-programs that may be deleted below.
    m_Cache.clear();
    for (size_t i = 0; i < m_KeywordSets.size();)
    {
        // Only an exact keyword set counts; a variant that merely contains a listed set stays.
        if (std::find(sets.begin(), sets.end(), m_KeywordSets[i]) == sets.end())
        {
            ++i;
            continue;
        }
        delete m_SubPrograms[i];
        // The last variant fills the gap, and i stays put so that the moved one is checked too.
        // Removing A from A, B, C gives C, B with i still 0. The changed order can also change
        // which variant wins a tie in FindBestMatch.
        m_SubPrograms[i] = m_SubPrograms.back();
        m_KeywordSets[i] = m_KeywordSets.back();
        m_SubPrograms.pop_back();
        m_KeywordSets.pop_back();
    }
}

std::vector<ShaderKeywordSet> Program::GetUnsupported() const
{
    ReadLockScope read(m_UnsupportedLock);
    // Returned as a copy, so the caller can read it after the lock is released.
    return m_Unsupported;
}

PassState::~PassState()
{
    for (Program*& program : m_Programs)
        if (program != nullptr)
        {
            program->Release();
            program = nullptr;
        }
}

// A null or unusable program marks the whole pass unusable and leaves the stage's present program
// in place.
void PassState::InstallProgram(int stage, Program* program)
{
    if (program == nullptr || !program->IsUsable())
    {
        m_Usable = false;
        return;
    }
    MergeUnsupported(*program);
    // The new reference is taken before the old one is dropped, so installing the same program
    // again cannot delete it in between.
    program->AddRef();
    if (m_Programs[stage] != nullptr)
        m_Programs[stage]->Release();
    m_Programs[stage] = program;
}

void PassState::MergeUnsupported(const Program& program)
{
    // The copy is made before the pass's lock is taken, so this function never holds both locks at
    // once. Sets that the program records later are not picked up by this call.
    const std::vector<ShaderKeywordSet> sets = program.GetUnsupported();
    WriteLockScope write(m_Lock);
    for (const ShaderKeywordSet& keywords : sets)
        if (std::find(m_Unsupported.begin(), m_Unsupported.end(), keywords) == m_Unsupported.end())
            m_Unsupported.push_back(keywords);
}

bool PassState::HasUnsupportedVariants() const
{
    ReadLockScope read(m_Lock);
    for (Program* program : m_Programs)
        if (program != nullptr && program->HasVariantIn(m_Unsupported))
            return true;
    return false;
}

void PassState::RemoveUnsupportedVariants()
{
    // The list is copied so that the lock is not held while variants are deleted.
    std::vector<ShaderKeywordSet> sets;
    {
        ReadLockScope read(m_Lock);
        sets = m_Unsupported;
    }
    for (Program* program : m_Programs)
        if (program != nullptr)
        {
            program->RemoveVariantsIn(sets);
            // One stage left without a usable program is enough to make the pass unusable.
            if (!program->IsUsable())
                m_Usable = false;
        }
}

// Builds the sub-program that one serialized variant describes, or returns null if the variant
// does not suit this device. The caller owns the result. The owner may be null; messages then use
// a placeholder name.
SubProgram* CreateSubProgram(const SerializedSubProgram& serialized, std::vector<int>* stateNames, Shader* owner)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Tiers up to 2 must equal the active tier, while higher values fit any tier.
    if (serialized.m_ShaderHardwareTier <= 2 && serialized.m_ShaderHardwareTier != caps.activeTier)
        return nullptr;
    // Any required bit that the device lacks rejects the variant: needing 0b101 with 0b001
    // available leaves 0b100.
    if ((uint32_t(serialized.m_ShaderRequirements) & ~caps.shaderRequirements) != 0)
        return nullptr;
    if (serialized.m_BlobIndex != SerializedSubProgram::kNoBlobIndex)
    {
        if (serialized.m_GpuProgramType != 0 && !IsGpuProgramTypeSupported(serialized.m_GpuProgramType))
            return nullptr;
        const uint8_t* data = nullptr;
        uint32_t length = 0;
        if (owner != nullptr && owner->GetProgramBlobEntry(serialized.m_BlobIndex, &data, &length))
        {
            // The type is read on its own first, so an unsupported program is dropped before the
            // full parse.
            const uint32_t type = GetBinaryProgramType(data, data + length);
            if (type != 0 && !IsGpuProgramTypeSupported(int(type)))
                return nullptr;
            std::unique_ptr<SerializedSubProgram> parsed(ParseBinaryProgramData(data, data + length, nullptr));
            if (parsed != nullptr)
            {
                // The tier and requirements are taken from the outer entry, so the recursive call
                // repeats the checks that have just passed.
                parsed->m_ShaderHardwareTier = serialized.m_ShaderHardwareTier;
                parsed->m_ShaderRequirements = serialized.m_ShaderRequirements;
                return CreateSubProgram(*parsed, stateNames, owner);
            }
            // After a failed parse or a missing entry, the code falls through and builds from the
            // data stored directly in the serialized variant.
            const EngineString message = Format("Failed to load GpuProgram from binary shader data in '%s'.", ShaderNameOf(owner));
            LogString(message.c_str(), 0, "", 0, kLogModeWarning, InstanceIDOf(owner));
        }
        else if (CurrentRenderer() != 4)
        {
            const EngineString message = Format("Failed to find expected binary shader data in '%s'.", ShaderNameOf(owner));
            LogString(message.c_str(), 0, "", 0, kLogModeWarning, InstanceIDOf(owner));
        }
    }
    if (serialized.m_GpuProgramType != 0 && !IsGpuProgramTypeSupported(serialized.m_GpuProgramType))
        return nullptr;

    // Held by a unique_ptr so that the early returns below free it.
    std::unique_ptr<SubProgram> program(new SubProgram(ShaderNameOf(owner), serialized.m_GpuProgramType, serialized.m_Code.data(),
        serialized.m_Code.size(), stateNames, serialized.m_KeywordSet));
    // Targets 12 to 27 become 0 to 15, so target 14 is stored as 2. Channels outside either range
    // are skipped and keep -1.
    for (const ShaderBindChannel& channel : serialized.m_Channels.m_Channels)
        if (channel.source >= 0 && channel.source < SubProgram::kChannelCount && channel.target >= 12 && channel.target <= 27)
            program->channelMap[channel.source] = channel.target - 12;
    program->sourceMap = serialized.m_Channels.m_SourceMap != 0 ? serialized.m_Channels.m_SourceMap : 1;

    GpuProgramParameters& parameters = program->GetParameters();
    AddVectors(parameters, serialized.m_VectorParams, -1, -1, stateNames);
    AddMatrices(parameters, serialized.m_MatrixParams, -1, -1, stateNames);
    for (size_t i = 0; i < serialized.m_ConstantBuffers.size(); ++i)
    {
        const ConstantBuffer& buffer = serialized.m_ConstantBuffers[i];
        // Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32.
        const int size = (buffer.m_Size + 15) & ~15;
        const int kind = ConstantBufferKind(buffer.m_Name, size, owner);
        const int index =
            parameters.AddConstantBuffer(buffer.m_Name.c_str(), size, kind, ConstantBufferBindIndex(serialized, buffer.m_Name));
        if (IsGfxDevice())
            GetGfxDevice().UpdateConstantBuffer(GetPropertyID(buffer.m_Name.c_str()), size, nullptr, 0);
        AddVectors(parameters, buffer.m_VectorParams, index, -1, stateNames);
        AddMatrices(parameters, buffer.m_MatrixParams, index, -1, stateNames);
        for (size_t s = 0; s < buffer.m_StructParams.size(); ++s)
        {
            const StructParameter& structParam = buffer.m_StructParams[s];
            parameters.AddStructParam(index, int(s), structParam.m_Name.c_str(), structParam.m_Index, structParam.m_ArraySize, structParam.m_StructSize);
            // Struct members carry both the buffer index and the struct's position in it, which
            // ties them to the struct added just above.
            AddVectors(parameters, buffer.m_StructParams[s].m_VectorMembers, index, int(s), stateNames);
            AddMatrices(parameters, buffer.m_StructParams[s].m_MatrixMembers, index, int(s), stateNames);
        }
    }
    for (const TextureParameter& texture : serialized.m_TextureParams)
        parameters.AddTextureParam(texture.m_Name.c_str(), texture.m_Index, texture.m_SamplerIndex, texture.m_Dim, texture.m_MultiSampled ? 1 : 0, stateNames,
            texture.m_MultiSampled);
    const int maxTextures = GetGraphicsCaps().maxTextureUnits;
    // Counted after adding, from the built table. Going over the limit drops the variant instead
    // of cutting its texture list.
    if (int(parameters.GetTextureParams().size()) > maxTextures)
    {
        const EngineString message = Format("Shader '%s' uses %d texture parameters, more than the %d supported by the current graphics device.",
            ShaderNameOf(owner), int(parameters.GetTextureParams().size()), maxTextures);
        LogOnce(message.c_str(), kLogModeWarning, InstanceIDOf(owner));
        return nullptr;
    }
    for (const UAVParameter& uav : serialized.m_UAVParams)
        parameters.AddUAVParam(uav.m_Name.c_str(), uav.m_Index, uav.m_OriginalIndex, stateNames);
    const int maxUAVs = GetGraphicsCaps().maxRandomWriteTargets;
    if (int(serialized.m_UAVParams.size()) > maxUAVs)
    {
        const EngineString message = Format("Shader '%s' uses %d random write textures, more than the %d supported by the current graphics device.",
            ShaderNameOf(owner), int(serialized.m_UAVParams.size()), maxUAVs);
        LogOnce(message.c_str(), kLogModeWarning, InstanceIDOf(owner));
        return nullptr;
    }
    for (const SamplerParameter& sampler : serialized.m_Samplers)
        parameters.AddSamplerBinding(int(sampler.sampler), sampler.bindPoint);
    for (const BufferBinding& buffer : serialized.m_BufferParams)
        parameters.AddBufferParam(buffer.m_Name.c_str(), buffer.m_Index, stateNames, 0, 0);
    // Comes after the last parameter is added; a new kind of parameter belongs above this call.
    parameters.MakeReady();
    return program.release();
}

// Variants that do not suit the device are skipped, so the result can hold fewer than were
// serialized, or none. InstallProgram checks whether the program is usable.
Program* CreateProgram(const SerializedProgram& serialized, int stage, int gpuProgramID, std::vector<int>* stateNames, Shader* owner)
{
    Program* program = new Program(int(serialized.m_SubPrograms.size()), stage);
    program->gpuProgramID = gpuProgramID;
    bool first = true;
    for (const SerializedSubProgram& variant : serialized.m_SubPrograms)
    {
        SubProgram* subProgram = CreateSubProgram(variant, stateNames, owner);
        if (subProgram == nullptr)
            continue;
        // Must come before AddSubProgram, which may delete the sub-program. Only the first variant
        // that was kept is made here, not the first in the serialized list.
        if (first)
            subProgram->EnsureGpuProgram();
        first = false;
        program->AddSubProgram(subProgram);
    }
    return program;
}
}
