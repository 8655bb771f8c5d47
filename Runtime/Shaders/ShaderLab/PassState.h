#pragma once

#include "Runtime/Shaders/ReadWriteSpinLock.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"

#include <vector>

namespace ShaderLab
{
class Program;

// The render state of a normal pass and its programs, one slot per stage, with the keyword
// sets any of its programs could not run.
class PassState
{
public:
    PassState() = default;
    ~PassState();
    PassState(const PassState&) = delete;
    PassState& operator=(const PassState&) = delete;

    // A usable program is kept (one more reference); an unusable one marks the state unusable.
    void InstallProgram(int stage, Program* program);
    void MergeUnsupported(const Program& program);
    bool HasUnsupportedVariants() const;
    void RemoveUnsupportedVariants();

    Program* GetProgram(int stage) const { return m_Programs[stage]; }
    bool IsUsable() const { return m_Usable; }
    void MarkUnusable() { m_Usable = false; }

    // The stored render state the device states are made from.
    SerializedShaderState state;

private:
    Program* m_Programs[kProgramStageCount] = {};
    mutable ReadWriteSpinLock m_Lock;
    std::vector<ShaderKeywordSet> m_Unsupported;
    bool m_Usable = true;
};
}
