#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

namespace ShaderLab
{
class RuntimeShader;
class Pass;
struct SerializedShader;
}
class ShaderPropertySheet;

// Compressed program chunks, one per shader compiler platform, as a shader asset stores them.
struct ShaderPackedPrograms
{
    dynamic_array<uint32_t> platforms;
    dynamic_array<uint32_t> offsets;
    dynamic_array<uint32_t> compressedLengths;
    dynamic_array<uint32_t> decompressedLengths;
    dynamic_array<uint8_t> compressedBlob;
};

// The shader asset: read with its parsed description and the decompressed program chunk of
// the running device, it builds its runtime shader when first needed. A shader that cannot
// build one renders with the error shader's runtime shader.
class Shader : public NamedObject
{
    DECLARE_OBJECT_CLASS(Shader, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 48;

    Shader(MemLabelId label, ObjectCreationMode mode);
    ~Shader() override;

    void PreDestroyCleanup() override;
    void OnLoaded(int mode) override;
    const char* GetName() const override { return m_ShaderName.c_str(); }
    void SetName(const char* name) override { m_ShaderName = name; }
    const EngineString& GetNameString() const { return m_ShaderName; }

    // Right after the data was read: a shader on the default runtime shader waits for a parse.
    void OnDataRead();
    ShaderLab::RuntimeShader* GetShaderLabShader() const { return m_RuntimeShader; }
    ShaderLab::RuntimeShader* ParseIfNeeded();
    bool NeedsParse() const { return m_NeedsParse; }
    bool IsSupported() const;
    // A new sheet (the caller owns it) with the runtime shader's default property values; an
    // empty one while there is no runtime shader, so callers never meet a null sheet.
    ShaderPropertySheet* CreatePropertySheet(MemLabelId label) const;
    int GetActiveSubShaderIndex() const;
    int FindSubShaderWithTag(int tag, int value) const;
    ShaderLab::Pass* GetShadowCasterPassToUse(int subShaderIndex, int* passIndex) const;
    // The first pass with the shadow-caster light mode, or null.
    ShaderLab::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }

    // Entry i of the program blob; false when the blob is empty or i is past its entries.
    bool GetProgramBlobEntry(uint32_t index, const uint8_t** data, uint32_t* length) const;
    const dynamic_array<uint8_t>& GetProgramBlob() const { return m_ProgramBlob; }
    ShaderLab::SerializedShader* GetParsedForm() { return m_ParsedForm; }
    dynamic_array<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    // Authoring: the chunks the next binary write stores (a loaded shader writes none).
    void SetPackedPrograms(const ShaderPackedPrograms& programs);

    static Shader* GetErrorShader();
    static Shader* GetErrorShaderIfLoaded();
    static Shader* GetClearShader();
    static ShaderLab::RuntimeShader* GetDefaultRuntimeShader();
    static int GetGlobalMaximumLOD();

    static void QueueForRevalidation(Shader* shader);
    static void QueueForErrorShader(Shader* shader);
    static void ProcessQueuedShaders();
    static void UnloadDefaultRuntimeShader();
    // Drops the runtime shader without destroying it (it belongs to another shader).
    void ForgetRuntimeShader();
    static void Cleanup();

private:
    void Parse();
    void PostParseUpdate();
    void FindShadowCasterPass();
    void ReleaseRuntimeShader();

    ShaderLab::RuntimeShader* m_RuntimeShader;
    ShaderLab::Pass* m_ShadowCasterPass;
    int m_ShadowCasterPassIndex;
    EngineString m_ShaderName;
    dynamic_array<uint8_t> m_ProgramBlob;
    dynamic_array<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked;
    bool m_NeedsParse;
    ShaderLab::SerializedShader* m_ParsedForm;
    ShaderPackedPrograms* m_PackedPrograms = nullptr;
};

// The renderer kind's shader compiler platform; 21 for none.
uint32_t GetShaderCompilerPlatform(int renderer);
// The chunk to decompress for the running device.
uint32_t FindDesiredPlatformIndex(const dynamic_array<uint32_t>& platforms);
// Fills the blob from one raw LZ4 block of the compressed bytes. A chunk that does not
// decompress to exactly its length, or that lies outside the bytes, leaves the blob empty.
void DecompressProgramBlob(const dynamic_array<uint8_t>& compressed, dynamic_array<uint8_t>& blob,
    uint32_t decompressedLength, uint32_t compressedLength, uint32_t offset);
