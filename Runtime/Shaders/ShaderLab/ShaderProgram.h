#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/ReadWriteSpinLock.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class Shader;

namespace ShaderLab
{
struct SerializedProgram;
struct SerializedSubProgram;

// Variant-cache keys hash their 32 bytes with XXH32 under this seed.
constexpr uint32_t kKeywordSetHashSeed = 0x8f37154b;

struct KeywordSetHash
{
    size_t operator()(const ShaderKeywordSet& set) const;
};

// One compiled variant of one program stage: its code until the device program exists, its
// parameters, vertex channel map and keyword set.
class SubProgram
{
public:
    static constexpr int kChannelCount = 8;

    SubProgram(const char* shaderName, int programType, const uint8_t* code, size_t codeLength, std::vector<int>* stateNames,
        const ShaderKeywordSet& keywords);
    ~SubProgram();
    SubProgram(const SubProgram&) = delete;
    SubProgram& operator=(const SubProgram&) = delete;

    // Creates the device program on first use (the code and name are then freed).
    void EnsureGpuProgram();
    void ReleaseGpuProgram();

    GpuProgram* GetGpuProgram() const { return m_GpuProgram; }
    // The device made a program and reports it unsupported.
    bool IsRefused() const { return m_GpuProgram != nullptr && !m_GpuProgram->IsSupported(); }
    // Asked for and not usable: refused, or not made at all.
    bool IsUnusable() const { return m_Created && (m_GpuProgram == nullptr || !m_GpuProgram->IsSupported()); }
    GpuProgramParameters& GetParameters() { return m_Parameters; }
    const GpuProgramParameters& GetParameters() const { return m_Parameters; }
    const ShaderKeywordSet& GetKeywords() const { return m_Keywords; }
    int GetProgramType() const { return m_ProgramType; }
    int GetVertexInputChannels() const { return m_VertexInputChannels; }
    const EngineString& GetCode() const { return m_Code; }

    // Vertex attribute slot of each shader channel, -1 when unused.
    int channelMap[kChannelCount];
    int sourceMap = 1;
    int bindingSlots[8];

private:
    GpuProgramParameters m_Parameters;
    int m_VertexInputChannels = -1;
    GpuProgram* m_GpuProgram = nullptr;
    bool m_Created = false;
    ShaderKeywordSet m_Keywords;
    int m_ProgramType;
    EngineString m_Code;
    EngineString m_Name;
    std::vector<int>* m_StateNames;
};

// The variants of one stage of one pass, chosen by the enabled keywords.
class Program
{
public:
    enum MatchStatus
    {
        kMatchFine = 0,
        kMatchUnsupported = 2,
    };

    Program(int expectedVariantCount, int stage);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    void AddRef() { ++m_RefCount; }
    void Release();

    void AddSubProgram(SubProgram* subProgram);
    bool IsUsable() const { return m_HasVariants && !m_SubPrograms.empty(); }
    // The best variant for the requested keywords (null when none fits), cached per request.
    SubProgram* GetMatchingSubProgram(const ShaderKeywordSet& requested, ShaderKeywordSet* failing, int* status);
    void RecordUnsupported(const ShaderKeywordSet& keywords);
    bool HasVariantIn(const std::vector<ShaderKeywordSet>& sets) const;
    // Drops the variants whose keyword sets are listed, and the cached answers.
    void RemoveVariantsIn(const std::vector<ShaderKeywordSet>& sets);
    std::vector<ShaderKeywordSet> GetUnsupported() const;

    int GetSubProgramCount() const { return int(m_SubPrograms.size()); }
    SubProgram* GetSubProgram(int index) const { return m_SubPrograms[size_t(index)]; }
    int GetStage() const { return m_Stage; }
    int gpuProgramID = -1;
    bool HasShadowVariants() const { return m_HasShadowVariants; }

private:
    int FindBestMatch(const ShaderKeywordSet& requested) const;
    bool IsUnsupportedLocked(const ShaderKeywordSet& keywords) const;

    int m_RefCount = 1;
    std::vector<SubProgram*> m_SubPrograms;
    std::vector<ShaderKeywordSet> m_KeywordSets;
    std::unordered_map<ShaderKeywordSet, SubProgram*, KeywordSetHash> m_Cache;
    mutable ReadWriteSpinLock m_UnsupportedLock;
    std::vector<ShaderKeywordSet> m_Unsupported;
    int m_Stage;
    bool m_HasVariants = false;
    bool m_HasShadowVariants = false;
};

// Whether the current device can use programs of the type.
bool IsGpuProgramTypeSupported(int programType);

// A stage's program from its serialized variants: every usable variant becomes a subprogram;
// the first one gets its device program at once.
Program* CreateProgram(const SerializedProgram& program, int stage, int gpuProgramID, std::vector<int>* stateNames, Shader* owner);
// One variant, or null when this device cannot use it.
SubProgram* CreateSubProgram(const SerializedSubProgram& program, std::vector<int>* stateNames, Shader* owner);
}
