/*
 * Builds the vertex format that billboard meshes share and keeps a pointer to it from runtime
 * initialization until clean-up. The static entry runs the two hooks, and the getter returns the
 * pointer without building anything.
 */
#include "Runtime/Graphics/Mesh/BillboardVertexFormat.h"

#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// Position, texture coordinates 0 and 1.
constexpr uint32_t kBillboardChannels = 25;

MeshVertexFormat* s_BillboardFormat = nullptr;

void Initialize(void*)
{
    InitializeBillboardStartupState();
}

void Cleanup(void*)
{
    CleanupBillboardStartupState();
}

// After the format manager (order 0) exists.
RegisterRuntimeInitializeAndCleanup s_BillboardEntry(&Initialize, &Cleanup, 1);
}

ChannelLayout BuildBillboardChannelLayout()
{
    ChannelFormat formats[kShaderChannelCount];
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        formats[channel] = kDefaultChannelFormats[channel];
    // Widened after the defaults are copied, so this is the one channel that differs from them.
    formats[kShaderChannelTexCoord1].dimension = 4;
    ChannelLayout layout;
    // The mask 25 is binary 11001, so channels 0, 3 and 4 are packed in that order: 12 bytes, then
    // 8, then 16, or 36 bytes per vertex.
    BuildSingleStreamChannels(kBillboardChannels, formats, layout.channels);
    return layout;
}

MeshVertexFormat* GetBillboardVertexFormat()
{
    return s_BillboardFormat;
}

void InitializeBillboardStartupState()
{
    GetShaderKeywordIndex("BILLBOARD_FACE_CAMERA_POS");
    // The billboard renderer's values; registered with the camera's billboard vectors.
    for (const char* name : {"zizav_BillboardInfo", "zizav_BillboardSize", "zizav_BillboardImageTexCoords"})
        ShaderLab::GetPropertyID(name);
    s_BillboardFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(BuildBillboardChannelLayout());
}

void CleanupBillboardStartupState()
{
    // The format belongs to the manager, which frees it.
    s_BillboardFormat = nullptr;
}
