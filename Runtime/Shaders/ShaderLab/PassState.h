#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/ReadWriteSpinLock.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"

#include <cstdint>
#include <vector>

class GfxDevice;
class Shader;
class ShaderPropertySheet;

namespace ShaderLab
{
class Pass;
class Program;
class SubProgram;

// The four device states of one render-state evaluation.
struct PassDeviceStates
{
    const DeviceBlendState* blend = nullptr;
    const DeviceDepthState* depth = nullptr;
    const DeviceRasterState* raster = nullptr;
    const DeviceStencilState* stencil = nullptr;
};

// The render state evaluated for one state key. The descriptions are kept so that another
// device (the old one's objects die with it) gets its own objects for them.
struct PassStateEntry
{
    int key = 0;
    GfxBlendState blend;
    GfxDepthState depth;
    GfxRasterState raster;
    GfxStencilState stencil;
    PassDeviceStates states;
    const GfxDevice* device = nullptr;
    uint32_t deviceGeneration = 0;
};

// The render state of a normal pass and its programs, one slot per stage, with the keyword
// sets any of its programs could not run.
class PassState
{
public:
    // Past this many keys (a script animating a state property through many values) the states
    // are made per application instead of kept.
    static constexpr size_t kMaxStateEntries = 256;

    PassState() = default;
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    // Takes the stored render state (a value read from a property keeps only the property) and
    // makes the entry of key 0 from the global sheet.
    void BuildFromSerialized(const SerializedShaderState& serialized);
    // The ordinary properties the render-state values read, each added once to the shader's
    // list too; per-draw evaluation when one of them is not declared by the shader.
    void CollectPropertyNames(const ShaderPropertySheet& shaderDefaults, std::vector<int>& shaderStateNames);
    // Appends the entry of the key from the current values; false when the key has one.
    bool AddStateEntry(int key, const ShaderPropertySheet& material, const ShaderPropertySheet& global);
    // The render-state values evaluated now (material sheet first, then the global one).
    PassDeviceStates CreateDeviceStates(GfxDevice& device, const ShaderPropertySheet& material, const ShaderPropertySheet& global) const;
    // The device states of the key's entry on this device; null when the key has no entry.
    const PassDeviceStates* GetEntryStates(GfxDevice& device, int key);
    size_t GetStateEntryCount() const { return m_Entries.size(); }
    const std::vector<int>& GetPropertyNames() const { return m_PropertyNames; }
    bool IsPerDrawEvaluation() const { return m_PerDrawEvaluation; }

    // A usable program is kept (one more reference); an unusable one marks the state unusable.
    void InstallProgram(int stage, Program* program);
    void MergeUnsupported(const Program& program);
    bool HasUnsupportedVariants() const;
    void RemoveUnsupportedVariants();

    // Each stage's subprogram for the requested keywords into `slots`; variants the device cannot
    // create are dropped and the choice made again. When no choice stands the error shader's
    // programs fill the slots and the shader is queued for revalidation (something was recorded)
    // or for the error shader.
    void SelectSubPrograms(Shader* shader, const ShaderKeywordSet& requested, SubProgram* slots[kProgramStageCount]);

    Program* GetProgram(int stage) const { return m_Programs[stage]; }
    bool IsUsable() const { return m_Usable; }
    void MarkUnusable() { m_Usable = false; }

    // The stored render state the device states are made from.
    SerializedShaderState state;

private:
    std::vector<PassStateEntry> m_Entries;
    Program* m_Programs[kProgramStageCount] = {};
    mutable ReadWriteSpinLock m_Lock;
    std::vector<ShaderKeywordSet> m_Unsupported;
    std::vector<int> m_PropertyNames;
    bool m_Usable = true;
    bool m_PerDrawEvaluation = false;
};

// XXH32 of the listed properties' values as floats, in list order (material sheet first, then
// the global one; 0 where neither has one): materials whose render-state values are equal share
// their pass state entries.
int ComputeStateKey(const std::vector<int>& names, const ShaderPropertySheet& material, const ShaderPropertySheet& global);
// XXH32 of the pass's identity, the keywords and the material values the pass's programs for
// those keywords read, in their parameter order.
int ComputeShadowCasterHash(Pass& pass, const ShaderKeywordSet& keywords, const ShaderPropertySheet& material, Shader* shader);
}
