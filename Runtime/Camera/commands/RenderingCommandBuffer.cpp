/*
 * Records rendering commands into one byte stream and plays them back on the graphics device. Each
 * command is a kind word and a block, aligned to 4 bytes; materials, textures and draw entries sit
 * in side tables as instance IDs that blocks refer to by index. Execute turns those IDs into
 * objects, saves the device state, walks the stream and normally puts the state back. What an
 * execution holds on to is let go by a separate CleanupAfterExecute. RenderingEvents keeps lists
 * of such buffers by event and runs those whose flags match a mask.
 */
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxSyncObject.h"
#include "Runtime/GfxDevice/InstancedDraw.h"
#include "Runtime/GfxDevice/InstancingProps.h"
#include "Runtime/Graphics/renderer/GraphicsHelperClear.h"
#include "Runtime/Graphics/Mesh/MeshDrawing.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/textures/TextureCopy.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/TransformScaleType.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace
{
// The size table below lists kinds 0 to 42, so 43 in an error message means that no command ran
// before the bad one.
constexpr uint32_t kPreviousCommandNone = 43;
// Not a size: it tells BlockSize to work the length out from the count stored in the block.
constexpr int kVariableBlock = -1;

// Bytes after the kind word, by kind; the array kinds carry their own counts.
template<class Block>
constexpr int SizeOf()
{
    // Used for blocks such as the compute and plug-in ones, which hold pointers and so change size
    // with the pointer width of the target. Blocks of plain 4-byte fields have their sizes written
    // out.
    return static_cast<int>(sizeof(Block));
}

// Bytes after the kind word, by kind; the array kinds carry their own counts.
constexpr int kBlockSizes[kRenderCommandLast + 1] = {12, 80, 88, SizeOf<DrawProceduralIndirectBlock>(), 16, SizeOf<DrawMeshInstancedIndirectBlock>(),
    kVariableBlock, 24, SizeOf<SetComputeBufferParamBlock>(), SizeOf<DispatchComputeBlock>(), SizeOf<CopyCounterValueBlock>(), 24, 124, 16,
    SizeOf<SetRandomWriteTargetBufferBlock>(), 0, 16, 68, 48, 28, 60, 4, 8, 20, 68, 16, 8, kVariableBlock, kVariableBlock, kVariableBlock, 8, 132, 8, 16,
    SizeOf<PluginEventBlock>(), 4, 4, SizeOf<GpuSyncBlock>(), SizeOf<GpuSyncBlock>(), 4, SizeOf<PluginEventAndDataBlock>(), SizeOf<PluginCustomBlitBlock>(),
    SizeOf<PluginCustomTextureUpdateBlock>()};

// The keywords the instanced draws switch on while they run.
constexpr int kInstancingKeyword = 26;
constexpr int kProceduralInstancingKeyword = 27;
constexpr uint32_t kDrawEntryInstanced = 1;
constexpr float kDrawMeshScaleTolerance = 0.00001f;

// For one command the pass context also holds the material's keywords (and a built-in one, when
// given); the previous set comes back when the command ends.
class ShaderKeywordScope
{
public:
    // A null set turns both the constructor and the destructor into no-ops. The object must be
    // made before the first SetPass of a draw, and it stays until the draw's last pass.
    ShaderKeywordScope(ShaderKeywordSet* keywords, Material& material, int builtinKeyword = -1)
        : m_Keywords(keywords)
    {
        if (m_Keywords == nullptr)
            return;
        // The copy is taken before anything is added, because the destructor writes the whole set
        // back.
        m_Saved = *m_Keywords;
        SharedMaterialData* data = material.AcquireSharedMaterialData();
        // The words are merged with OR, so the pass keeps its own keywords: 0101 in the pass and
        // 0010 in the material give 0111.
        for (int w = 0; w < ShaderKeywordSet::kWordCount; ++w)
            m_Keywords->words[w] |= data->keywords.words[w];
        // The acquired reference covers just the copying of the words and is dropped straight
        // after it.
        data->Release();
        if (builtinKeyword >= 0)
            m_Keywords->Enable(builtinKeyword);
    }
    ~ShaderKeywordScope()
    {
        if (m_Keywords != nullptr)
            *m_Keywords = m_Saved;
    }
    // A copy would restore the set a second time, at the wrong moment.
    ShaderKeywordScope(const ShaderKeywordScope&) = delete;
    ShaderKeywordScope& operator=(const ShaderKeywordScope&) = delete;

private:
    ShaderKeywordSet* m_Keywords;
    ShaderKeywordSet m_Saved;
};

// Indexed by kind word, 0 to 5, and used for the text of the invalid pass message.
const char* const kDrawKindNames[6] = {"DrawRenderer", "DrawMesh", "DrawProcedural", "DrawProceduralIndirect", "DrawMeshInstanced", "DrawMeshInstancedIndirect"};

// Kinds an asynchronous compute queue may run.
bool IsAsyncComputeCommand(uint32_t kind)
{
    // The numbers are the same kind words that index kBlockSizes, so renumbering the commands
    // means changing both places, and BlockSize too. Execute uses the answer for a message; it
    // does not hold the command back.
    switch (kind)
    {
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 17:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38: return true;
    default: return false;
    }
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
size_t AlignUp4(size_t position)
{
    return (position + 3) & ~size_t(3);
}

// Copies the bytes instead of casting the pointer. The stream is aligned to 4 bytes only, so a
// block with 8-byte pointers may start where a direct read would be misaligned. T must be a type
// that can be copied as raw bytes.
template<class T>
T ReadAt(const uint8_t* block, size_t offset)
{
    T value;
    memcpy(&value, block + offset, sizeof(T));
    return value;
}

// The block size of the command at block, or -1 when it does not fit in the bytes left.
int64_t BlockSize(uint32_t kind, const uint8_t* block, size_t left)
{
    // The kind indexes the table directly, so the caller must have checked it against
    // kRenderCommandLast first, as Execute does.
    int64_t size = kBlockSizes[kind];
    if (size == kVariableBlock)
    {
        // Kind 6 keeps its count at byte 8, after two other words, while the array kinds keep
        // theirs at byte 4. The header has to fit before the count can be read at all.
        const size_t header = kind == 6 ? 12 : 8;
        if (left < header)
            return -1;
        const uint32_t count = ReadAt<uint32_t>(block, kind == 6 ? 8 : 4);
        // Bytes per element: the count of kind 6 is already in bytes, and the arrays hold elements
        // of 4, 16 or 64 bytes. Three elements of kind 28 give 8 + 16 * 3 = 56.
        const int64_t element = kind == 6 ? 1 : kind == 27 ? 4
                                            : kind == 28   ? 16
                                                           : 64;
        // Done in 64 bits, so a huge count cannot wrap round to a small size that would pass the
        // check against the bytes left.
        size = static_cast<int64_t>(header) + element * count;
    }
    return static_cast<uint64_t>(size) <= left ? size : -1;
}

Matrix4x4f ReadMatrix(const uint8_t* block)
{
    Matrix4x4f m;
    memcpy(m.m_Data, block, sizeof(m.m_Data));
    return m;
}

// An identifier takes the first 12 bytes of a block, which is why the fields after it start at
// offset 12. It carries an index into one of the buffer's tables, a type and a name.
RenderTargetIdentifier ReadIdentifier(const uint8_t* block)
{
    return ReadAt<RenderTargetIdentifier>(block, 0);
}

const char* PropertyName(int nameID)
{
    ShaderLab::FastPropertyName name;
    name.index = nameID;
    return name.GetName();
}

// The shadow-map colour format of render textures.
constexpr int kShadowMapFormat = 3;
// Also the slot count of the multi-target block: three arrays of eight 4-byte values after the
// count put them at bytes 4, 36 and 68, and the depth target at 100. Changing it alone would break
// those offsets.
constexpr int kMaxColorTargets = 8;
}

// The count starts at 1 for whoever creates the buffer, and that reference is given up with
// Release.
RenderingCommandBuffer::RenderingCommandBuffer(const char* name)
    : m_RefCount(1)
    , m_Stream(kMemRenderer)
    , m_DrawEntries(kMemRenderer)
    , m_MaterialIDs(kMemRenderer)
    , m_Materials(kMemRenderer)
    , m_MaterialData(kMemRenderer)
    , m_MaterialShaders(kMemRenderer)
    , m_NodeIndices(kMemRenderer)
    , m_SourceTextureIDs(kMemRenderer)
    , m_SourceTextures(kMemRenderer)
    , m_RenderTargetIDs(kMemRenderer)
    , m_RenderTargets(kMemRenderer)
    , m_PropertyBlocks(kMemRenderer)
    , m_SyncObjects(kMemRenderer)
    , m_BuiltinTargets {}
    , m_OwnTempRTs(kMemRenderer)
    , m_ActiveTempRTs(nullptr)
    , m_TargetsChanged(false)
    , m_ShadowMapToRestore(nullptr)
    , m_ShadowMapFilterMode(0)
    , m_Cleared(false)
    , m_Name(name)
{
}

// Copies what was recorded and leaves empty what an execution fills in: resolved pointers, nodes
// and temporary textures. The copy has its own count of 1 and resolves the IDs again when it runs.
RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& source)
    : m_RefCount(1)
    , m_Stream(source.m_Stream)
    , m_DrawEntries(source.m_DrawEntries)
    , m_MaterialIDs(source.m_MaterialIDs)
    , m_Materials(kMemRenderer)
    , m_MaterialData(kMemRenderer)
    , m_MaterialShaders(kMemRenderer)
    , m_NodeIndices(kMemRenderer)
    , m_SourceTextureIDs(source.m_SourceTextureIDs)
    , m_SourceTextures(kMemRenderer)
    , m_RenderTargetIDs(source.m_RenderTargetIDs)
    , m_RenderTargets(kMemRenderer)
    , m_PropertyBlocks(source.m_PropertyBlocks)
    , m_SyncObjects(source.m_SyncObjects)
    , m_BuiltinTargets {}
    , m_OwnTempRTs(kMemRenderer)
    , m_ActiveTempRTs(nullptr)
    , m_TargetsChanged(false)
    , m_ShadowMapToRestore(nullptr)
    , m_ShadowMapFilterMode(0)
    , m_Cleared(source.m_Cleared)
    , m_Name(source.m_Name)
{
    // The pointers were copied as they stand, and both buffers will release them in ClearCommands,
    // so the copy needs references of its own.
    for (ShaderPropertySheet* block : m_PropertyBlocks)
        block->AddRef();
    for (GfxSyncObject* syncObject : m_SyncObjects)
        syncObject->AddRef();
}

// Two steps, because they let go of different things: the first the recording with its property
// blocks and sync objects, the second what the last executions acquired.
RenderingCommandBuffer::~RenderingCommandBuffer()
{
    ClearCommands();
    CleanupAfterExecute();
}

void RenderingCommandBuffer::Release()
{
    // The subtraction returns the count before it, so 1 means this was the last reference. The
    // acquire-release order makes writes by other threads, done before their own Release, visible
    // to the thread that deletes.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        RenderingCommandBuffer* self = this;
        ZIZAV_DELETE(self, kMemRenderer);
    }
}

// The block is copied, so the caller's may be a local, but objects it points to are not kept alive
// by this. The size must agree with what BlockSize reports for the kind: Execute steps by that
// figure and would otherwise land in the middle of a block.
void RenderingCommandBuffer::AppendCommand(RenderCommandType kind, const void* block, size_t size)
{
    size_t at = AlignUp4(m_Stream.size());
    // Resizing with zeros also clears the padding. A block of 17 bytes appended at 12 takes 4 +
    // 20, so the stream ends at 36.
    m_Stream.resize(at + 4 + AlignUp4(size), 0);
    memcpy(m_Stream.data() + at, &kind, 4);
    if (size != 0)
        memcpy(m_Stream.data() + at + 4, block, size);
    m_Cleared = false;
}

// Returns the index that draw blocks store. The table keeps the instance ID and not the pointer,
// and ResolveTables looks it up at each execution. Adding the same material twice gives two
// entries.
int RenderingCommandBuffer::AddMaterial(int32_t materialInstanceID)
{
    m_MaterialIDs.push_back(materialInstanceID);
    return static_cast<int>(m_MaterialIDs.size()) - 1;
}

int RenderingCommandBuffer::AddDrawEntry(const CommandBufferDrawEntry& entry)
{
    m_DrawEntries.push_back(entry);
    return static_cast<int>(m_DrawEntries.size()) - 1;
}

int RenderingCommandBuffer::AddSourceTexture(int32_t textureInstanceID)
{
    m_SourceTextureIDs.push_back(textureInstanceID);
    return static_cast<int>(m_SourceTextureIDs.size()) - 1;
}

// An ID of 0 may be stored; it resolves to a null texture, and the command's type and name then
// say what is meant.
int RenderingCommandBuffer::AddRenderTarget(int32_t textureInstanceID)
{
    m_RenderTargetIDs.push_back(textureInstanceID);
    return static_cast<int>(m_RenderTargetIDs.size()) - 1;
}

// Holds a reference until ClearCommands, so the recorded commands can use the sheet after the
// caller has dropped it. A sheet added twice is held twice and released twice.
int RenderingCommandBuffer::AddPropertyBlock(ShaderPropertySheet& block)
{
    block.AddRef();
    m_PropertyBlocks.push_back(&block);
    return static_cast<int>(m_PropertyBlocks.size()) - 1;
}

// The sync blocks carry the raw pointer, so no index is returned; this reference is what keeps the
// object alive for as long as the commands may run.
void RenderingCommandBuffer::AddSyncObject(GfxSyncObject& syncObject)
{
    syncObject.AddRef();
    m_SyncObjects.push_back(&syncObject);
}

void RenderingCommandBuffer::ReleaseSyncObjects()
{
    for (GfxSyncObject* syncObject : m_SyncObjects)
        syncObject->Release();
    m_SyncObjects.clear();
}

// Commands without a property block store a negative index, which comes back as null like any
// index past the end.
const ShaderPropertySheet* RenderingCommandBuffer::PropertyBlockAt(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_PropertyBlocks.size() ? m_PropertyBlocks[index] : nullptr;
}

// Drops the recording and the references it holds. Material data, nodes and temporary textures
// taken during an execution are left to CleanupAfterExecute. The flag set at the end stays until
// the next AppendCommand.
void RenderingCommandBuffer::ClearCommands()
{
    for (ShaderPropertySheet* block : m_PropertyBlocks)
        block->Release();
    m_PropertyBlocks.clear();
    m_Stream.clear();
    m_DrawEntries.clear();
    m_MaterialIDs.clear();
    m_Materials.clear();
    m_SourceTextureIDs.clear();
    m_SourceTextures.clear();
    m_RenderTargetIDs.clear();
    m_RenderTargets.clear();
    ReleaseSyncObjects();
    m_Cleared = true;
}

// Execute does not call this, so the material data and the buffer's own temporary textures stay
// alive after it returns. Running the buffer twice first is fine: the second run adds its
// references to the same list, and the loop here drops them all. A repeated call finds empty
// lists.
void RenderingCommandBuffer::CleanupAfterExecute()
{
    // Covers the buffer's own list only. Textures recorded in a list passed to Execute from
    // outside stay with that caller.
    ReleaseTempRTPairs(m_OwnTempRTs);
    m_ActiveTempRTs = nullptr;
    for (SharedMaterialData* data : m_MaterialData)
        data->Release();
    m_MaterialData.clear();
    m_MaterialShaders.clear();
    m_NodeIndices.clear();
    // The entries' nodes drop their geometry records and material references with the pages.
    if (m_EntryNodes)
        m_EntryNodes->Clear();
}

void RenderingCommandBuffer::ReleaseTempRTPairs(dynamic_array<TempRTPair>& pairs)
{
    for (const TempRTPair& pair : pairs)
        if (pair.texture != nullptr)
            GetRenderBufferManager().ReleaseTempBuffer(pair.texture);
    pairs.clear_dealloc();
}

// Returns the first pair with the name, as a pointer into the list, so it must not be kept across
// a command that adds or removes pairs. Outside an execution no list is active, and the call logs
// an error and returns null.
TempRTPair* RenderingCommandBuffer::FindTempRTPair(int nameID)
{
    if (m_ActiveTempRTs == nullptr)
    {
        LogOnce(Format("CommandBuffer %s FindTempRTPair %s called while command buffer is not setup for execution (m_ActiveTempRTs is NULL)", GetName(),
                    PropertyName(nameID))
                    .c_str(),
            kLogModeError, 0);
        return nullptr;
    }
    for (TempRTPair& pair : *m_ActiveTempRTs)
        if (pair.nameID == nameID)
            return &pair;
    return nullptr;
}

// The texture is both input and output: the caller passes what it found in its table, and that
// stays in place when the identifier has neither a built-in type nor a name. True with a null
// texture is a valid answer and stands for the back buffer in the target commands. False means the
// lookup failed and was logged, and the command should be skipped.
bool RenderingCommandBuffer::ResolveRenderTarget(int type, int nameID, const char* purpose, Texture*& texture)
{
    if (type == kBuiltinRenderTextureCurrentActive)
    {
        texture = RenderTexture::GetActive(0);
        return true;
    }
    // A built-in slot replaces the caller's texture. An empty camera target slot counts as found,
    // while the other empty slots are logged as not found.
    if (type >= kBuiltinRenderTextureCameraTarget && type < kBuiltinRenderTextureSlotCount)
    {
        texture = m_BuiltinTargets[type];
        if (texture != nullptr || type == kBuiltinRenderTextureCameraTarget)
            return true;
        LogOnce(Format("CommandBuffer: built-in render texture type %i not found while executing %s (%s)", type, GetName(), purpose).c_str(), kLogModeWarning, 0);
        return false;
    }
    // No name to look up, so the table's texture is the answer, even if it is null.
    if (nameID == -1)
        return true;
    if (TempRTPair* pair = FindTempRTPair(nameID); pair != nullptr && pair->texture != nullptr)
    {
        texture = pair->texture;
        return true;
    }
    texture = nullptr;
    LogOnce(Format("CommandBuffer: temporary render texture %s not found while executing %s (%s)", PropertyName(nameID), GetName(), purpose)
                .c_str(),
        kLogModeWarning, 0);
    return false;
}

// An instance ID wins over the type and name. A failed lookup gives null, and the caller goes on
// with no texture.
Object* RenderingCommandBuffer::ResolveTextureIdentifier(int type, int nameID, int instanceID, const char* purpose)
{
    if (instanceID != 0)
        return PPtr<Object>::FromInstanceID(instanceID);
    Texture* texture = nullptr;
    return ResolveRenderTarget(type, nameID, purpose, texture) ? texture : nullptr;
}

// The table and the ID list run in parallel, so one index serves both. A negative index is how a
// block says that it has no table entry.
Texture* RenderingCommandBuffer::TableTexture(const dynamic_array<Texture*>& table, const dynamic_array<int32_t>& ids, int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= table.size() || table[index] == nullptr)
        return nullptr;
    // A texture destroyed while the stream runs (by a plug-in callback) is gone, not dangling.
    return Object::IDToPointer(ids[index]) == table[index] ? table[index] : nullptr;
}

void RenderingCommandBuffer::SetRenderTarget(const uint8_t* block)
{
    const RenderTargetIdentifier id = ReadIdentifier(block);
    Texture* texture = TableTexture(m_RenderTargets, m_RenderTargetIDs, id.index);
    if (!ResolveRenderTarget(id.type, id.nameID, "SetRenderTarget", texture))
        return;
    // Only render textures take drawing; anything else is not a target.
    RenderTexture* target = dynamic_cast<RenderTexture*>(texture);
    // A null texture is passed on to SetActive, but a texture that exists and cannot be drawn to
    // ends the command and leaves the current targets bound.
    if (texture != nullptr && target == nullptr)
        return;
    RenderTexture::SetActive(target, ReadAt<int32_t>(block, 12), ReadAt<int32_t>(block, 16), ReadAt<int32_t>(block, 20), 0);
    // Tells Execute to bind the saved targets again at the end; the other commands that bind
    // targets set it too.
    m_TargetsChanged = true;
}

void RenderingCommandBuffer::SetRenderTargetMulti(const uint8_t* block)
{
    GfxDevice& device = GetGfxDevice();
    // The clamp keeps the loop inside the arrays and inside the block's eight slots: 12 becomes 8
    // and -2 becomes 0.
    const int count = std::clamp(ReadAt<int32_t>(block, 0), 0, kMaxColorTargets);
    RenderSurfaceBase* colors[kMaxColorTargets] = {};
    RenderTexture* first = nullptr;
    bool resolved = true;
    for (int i = 0; i < count; ++i)
    {
        Texture* texture = TableTexture(m_RenderTargets, m_RenderTargetIDs, ReadAt<int32_t>(block, 4 + 4 * i));
        // Failures are collected rather than returned at once, so each unresolved target gets its
        // own message. Nothing is bound unless all of them, the depth target included, were found.
        resolved &= ResolveRenderTarget(ReadAt<int32_t>(block, 36 + 4 * i), ReadAt<int32_t>(block, 68 + 4 * i), "SetRenderTarget color buffer", texture);
        RenderTexture* target = RenderTexture::CreateIfNeeded(dynamic_cast<RenderTexture*>(texture));
        // No render texture in a slot means the back buffer's surface, for the colours here and
        // for the depth below.
        colors[i] = target != nullptr ? target->GetColorSurface() : device.GetBackBufferColorSurface();
        // Slot 0 supplies the texture that goes along with the surfaces; it stays null when the
        // slot is the back buffer.
        if (i == 0)
            first = target;
    }
    const RenderTargetIdentifier depthID = ReadAt<RenderTargetIdentifier>(block, 100);
    Texture* depthTexture = TableTexture(m_RenderTargets, m_RenderTargetIDs, depthID.index);
    resolved &= ResolveRenderTarget(depthID.type, depthID.nameID, "SetRenderTarget depth buffer", depthTexture);
    RenderTexture* depthTarget = RenderTexture::CreateIfNeeded(dynamic_cast<RenderTexture*>(depthTexture));
    RenderSurfaceBase* depth = depthTarget != nullptr ? depthTarget->GetDepthSurface() : device.GetBackBufferDepthSurface();
    if (!resolved || count == 0)
        return;
    RenderTexture::SetRenderTargets(count, colors, depth, first, ReadAt<int32_t>(block, 112), ReadAt<int32_t>(block, 116), ReadAt<int32_t>(block, 120), 0);
    m_TargetsChanged = true;
}

void RenderingCommandBuffer::CopyTexture(const uint8_t* block)
{
    const RenderTargetIdentifier sourceID = ReadIdentifier(block);
    const RenderTargetIdentifier destinationID = ReadAt<RenderTargetIdentifier>(block, 36);
    Texture* source = TableTexture(m_SourceTextures, m_SourceTextureIDs, sourceID.index);
    // The table comes first here, and type and name are tried only when it gives nothing. The
    // destination is handled the same way.
    if (source == nullptr && !ResolveRenderTarget(sourceID.type, sourceID.nameID, "Copy source", source))
        return;
    Texture* destination = TableTexture(m_SourceTextures, m_SourceTextureIDs, destinationID.index);
    if (destination == nullptr && !ResolveRenderTarget(destinationID.type, destinationID.nameID, "Copy destination", destination))
        return;
    const auto at = [block](size_t offset) { return ReadAt<int32_t>(block, offset); };
    // The word at byte 64 says how much of the block counts: the whole texture, one element, one
    // mip of an element, or a region. The source's numbers start at byte 12 and the destination's
    // at 48, and the narrower forms read more of them.
    switch (at(64))
    {
    case 1: ::CopyTexture(source, destination); break;
    case 2: CopyTextureElement(source, at(12), destination, at(48)); break;
    case 3: CopyTextureElementMip(source, at(12), at(16), destination, at(48), at(52)); break;
    case 4: CopyTextureRegion(source, at(12), at(16), at(20), at(24), at(28), at(32), destination, at(48), at(52), at(56), at(60)); break;
    default: break;
    }
}

void RenderingCommandBuffer::Blit(CommandBufferPassContext& context, const uint8_t* block)
{
    const RenderTargetIdentifier sourceID = ReadIdentifier(block);
    const RenderTargetIdentifier destinationID = ReadAt<RenderTargetIdentifier>(block, 12);
    const int32_t materialIndex = ReadAt<int32_t>(block, 24);
    Material* material = MaterialAt(materialIndex);

    Texture* source = TableTexture(m_SourceTextures, m_SourceTextureIDs, sourceID.index);
    bool sourceResolved = true;
    // A source that is the currently active target is put off until the mode below is chosen. The
    // mode is worked out while the source is still null, so the main-texture flag is not set for
    // such a blit.
    if (source == nullptr && sourceID.type != kBuiltinRenderTextureCurrentActive)
        sourceResolved = ResolveRenderTarget(sourceID.type, sourceID.nameID, "Blit source", source);
    static const ShaderLab::FastPropertyName kMainTex("_MainTex");
    // The main texture is bound only for a material that has that property and a source known by
    // now; otherwise the blit just sets the target.
    const uint32_t sourceMode = source != nullptr && material != nullptr && material->GetProperties().HasTexture(kMainTex.index)
                                    ? kBlitSetRenderTarget | kBlitSetMainTexture
                                    : kBlitSetRenderTarget;
    if (source == nullptr && sourceID.type == kBuiltinRenderTextureCurrentActive)
        sourceResolved = ResolveRenderTarget(kBuiltinRenderTextureCurrentActive, sourceID.nameID, "Blit source", source);
    Texture* destination = TableTexture(m_RenderTargets, m_RenderTargetIDs, destinationID.index);
    const bool destinationResolved = ResolveRenderTarget(destinationID.type, destinationID.nameID, "Blit destination", destination);
    if (!sourceResolved || !destinationResolved)
        return;
    RenderTexture* target = dynamic_cast<RenderTexture*>(destination);
    // A destination that exists but is not a render texture ends the command, while a null one
    // goes on to the blit.
    if (destination != nullptr && target == nullptr)
        return;

    int depthSlice = 0;
    // Drawing into the active target stays on the slice that is bound. For other destinations the
    // slice is 0, or -1 when source and target are both 2D arrays of two slices.
    if (destinationID.type == kBuiltinRenderTextureCurrentActive)
        depthSlice = GetGfxDevice().GetRenderTargetSlice();
    else
    {
        const RenderTexture* sourceTarget = dynamic_cast<const RenderTexture*>(source);
        const auto isStereoArray = [](const RenderTexture* texture) {
            return texture != nullptr && texture->GetDimension() == kTexDim2DArray && texture->GetRenderTextureDesc().volumeDepth == 2;
        };
        if (isStereoArray(sourceTarget) && isStereoArray(target))
            depthSlice = -1;
    }
    // Stands in when the pass context brings no keyword set, so the blit functions can take a
    // reference in both cases.
    ShaderKeywordSet localKeywords;
    ShaderKeywordSet& keywords = context.keywords != nullptr ? *context.keywords : localKeywords;
    // The scale and offset stored in the block apply to the blit without a material; with one, the
    // fixed values 1 and 0 are passed. The pass number is a 16-bit field at byte 28.
    if (material != nullptr)
        BlitWithMaterial(keywords, source, target, depthSlice, *material, ReadAt<int16_t>(block, 28), sourceMode, -1, Vector2f(1, 1), Vector2f(0, 0));
    else
    {
        // Not the bare copy draw: a source that is the back buffer (none) is grabbed from the frame
        // and a texture is never drawn into itself.
        BlitTexture(keywords, source, target, depthSlice, Vector2f(ReadAt<float>(block, 32), ReadAt<float>(block, 36)),
            Vector2f(ReadAt<float>(block, 40), ReadAt<float>(block, 44)), false);
    }
    m_TargetsChanged = true;
}

void RenderingCommandBuffer::GetTemporaryRT(CommandBufferPassContext& context, const uint8_t* block)
{
    const int32_t nameID = ReadAt<int32_t>(block, 0);
    RenderTextureDesc desc = ReadAt<RenderTextureDesc>(block, 4);
    // A non-zero byte at 56 leaves the stereo setting open until the command runs, when the
    // device's current mode decides between 2 and 0.
    if (block[56] != 0)
        desc.vrTextureUsage = GetGfxDevice().GetSinglePassStereo() != 0 ? 2 : 0;
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(desc);
    if (texture == nullptr)
        return;
    texture->SetFilterMode(ReadAt<int32_t>(block, 52));
    // The pair makes the texture findable by name for later commands and marks it for release.
    // Asking for a name twice adds a second pair; lookups then return the first, and one release
    // command drops one pair.
    if (m_ActiveTempRTs != nullptr)
        m_ActiveTempRTs->push_back(TempRTPair {nameID, texture});
    // The name is also set as a global texture, so shaders can sample it without a separate
    // command.
    if (context.properties != nullptr)
        context.properties->SetTextureProperty(nameID, texture->GetTextureID(), texture->GetDimension(), texture->GetBindingExtra(), texture->IsMultisampled());
}

// Releases the first pair with the name and stops there. An unknown name does nothing, as when the
// texture could not be made.
void RenderingCommandBuffer::ReleaseTemporaryRT(int nameID)
{
    if (m_ActiveTempRTs == nullptr)
        return;
    dynamic_array<TempRTPair>& pairs = *m_ActiveTempRTs;
    for (size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].nameID == nameID)
        {
            if (pairs[i].texture != nullptr)
                GetRenderBufferManager().ReleaseTempBuffer(pairs[i].texture);
            // The last pair fills the gap, which avoids shifting the rest but changes the order.
            // If the released pair is the last one, it is copied onto itself and then removed.
            pairs[i] = pairs.back();
            pairs.pop_back();
            return;
        }
}

void RenderingCommandBuffer::SetGlobalTexture(CommandBufferPassContext& context, const uint8_t* block)
{
    const int32_t nameID = ReadAt<int32_t>(block, 0);
    Texture* texture = TableTexture(m_SourceTextures, m_SourceTextureIDs, ReadAt<int32_t>(block, 4));
    const int32_t type = ReadAt<int32_t>(block, 8);
    // A type of -1 takes the table's texture as it is, null included. Other types must resolve, or
    // the global keeps its earlier value.
    if (type != -1 && !ResolveRenderTarget(type, ReadAt<int32_t>(block, 12), "SetGlobalTexture", texture))
        return;
    if (context.properties != nullptr)
        context.properties->SetTextureProperty(nameID, texture != nullptr ? texture->GetTextureID() : TextureID(), texture != nullptr ? texture->GetDimension() : kTexDim2D,
            texture != nullptr ? texture->GetBindingExtra() : 0, texture != nullptr && texture->IsMultisampled());
}

void RenderingCommandBuffer::SetShadowSamplingMode(const uint8_t* block)
{
    const RenderTargetIdentifier id = ReadIdentifier(block);
    Texture* texture = TableTexture(m_RenderTargets, m_RenderTargetIDs, id.index);
    if (!ResolveRenderTarget(id.type, id.nameID, "Shadowmap", texture))
        return;
    RenderTexture* shadowMap = dynamic_cast<RenderTexture*>(texture);
    // Other formats are left alone, so the command has no effect on ordinary render textures.
    if (shadowMap == nullptr || shadowMap->GetRenderTextureDesc().colorFormat != kShadowMapFormat)
        return;
    const int mode = ReadAt<int32_t>(block, 12);
    shadowMap->SetShadowSamplingMode(mode);
    // Read before the filter is changed below, so that Execute can put it back together with the
    // sampling mode when the stream has run.
    m_ShadowMapFilterMode = shadowMap->GetSettings().m_FilterMode;
    m_ShadowMapToRestore = shadowMap;
    if (mode == 1)
        shadowMap->SetFilterMode(0);
}

void RenderingCommandBuffer::SetRandomWriteTargetTexture(const uint8_t* block)
{
    const int32_t slot = ReadAt<int32_t>(block, 0);
    const RenderTargetIdentifier id = ReadAt<RenderTargetIdentifier>(block, 4);
    Texture* texture = TableTexture(m_RenderTargets, m_RenderTargetIDs, id.index);
    if (!ResolveRenderTarget(id.type, id.nameID, "SetRWTexture target", texture))
        return;
    // Stays empty if the texture is not a render texture, lacks random write or cannot be created.
    // The slot is set even then, which takes out what was bound there before.
    TextureID bound;
    if (RenderTexture* target = dynamic_cast<RenderTexture*>(texture))
    {
        if ((target->GetRenderTextureDesc().flags & kRTRandomWrite) == 0)
            LogOnce(Format("CommandBuffer: RenderTexture '%s' cannot be used with SetRandomWriteTarget because it does not have random write enabled",
                        target->GetName())
                        .c_str(),
                kLogModeError, 0);
        else if (target->Create() && target->IsCreated())
            bound = target->GetTextureID();
    }
    GetGfxDevice().SetRandomWriteTargetTexture(slot, bound);
}

void RenderingCommandBuffer::DrawProcedural(CommandBufferPassContext& context, const uint8_t* block)
{
    int first = 0, end = 0;
    Material* found = MaterialForPasses(ReadAt<int32_t>(block, 64), ReadAt<int32_t>(block, 68), kDrawKindNames[2], first, end);
    if (found == nullptr)
        return;
    Material& material = *found;
    GetGfxDevice().SetWorldMatrixAndType(ReadMatrix(block), 1);
    const ShaderPropertySheet* properties = PropertyBlockAt(ReadAt<int32_t>(block, 84));
    // Must come before the passes are set, since it adds the material's keywords to the context.
    // The destructor takes them out again when the command returns.
    const ShaderKeywordScope keywords(context.keywords, material);
    // A pass that cannot be set is skipped and the others still draw. The property block goes in
    // with the pass, so its values apply to this draw.
    for (int pass = first; pass < end; ++pass)
        if (material.SetPass(pass, 0, nullptr, nullptr, properties) >= 0)
            DrawProceduralNow(ReadAt<int32_t>(block, 72), ReadAt<int32_t>(block, 76), ReadAt<int32_t>(block, 80));
}

void RenderingCommandBuffer::DrawProceduralIndirect(CommandBufferPassContext& context, const uint8_t* block)
{
    const DrawProceduralIndirectBlock command = ReadAt<DrawProceduralIndirectBlock>(block, 0);
    int first = 0, end = 0;
    Material* found = MaterialForPasses(command.material, command.pass, kDrawKindNames[3], first, end);
    if (found == nullptr)
        return;
    Material& material = *found;
    Matrix4x4f matrix;
    memcpy(matrix.m_Data, command.matrix, sizeof(matrix.m_Data));
    GetGfxDevice().SetWorldMatrixAndType(matrix, 1);
    const ShaderPropertySheet* properties = PropertyBlockAt(command.propertyBlock);
    // A command without an argument buffer passes an empty ID on to the draw.
    const ComputeBufferID arguments = command.arguments != nullptr ? command.arguments->GetID() : ComputeBufferID();
    const ShaderKeywordScope keywords(context.keywords, material);
    for (int pass = first; pass < end; ++pass)
        if (material.SetPass(pass, 0, nullptr, nullptr, properties) >= 0)
            DrawProceduralIndirectNow(command.topology, arguments, command.argumentsOffset);
}

void RenderingCommandBuffer::DrawMeshInstancedIndirect(CommandBufferPassContext& context, const uint8_t* block)
{
    const DrawMeshInstancedIndirectBlock command = ReadAt<DrawMeshInstancedIndirectBlock>(block, 0);
    int first = 0, end = 0;
    Material* found = MaterialForPasses(command.material, command.pass, kDrawKindNames[5], first, end);
    if (found == nullptr)
        return;
    Material& material = *found;
    const CustomMeshGeometry* geometry = DrawEntryGeometry(command.drawEntry);
    if (geometry == nullptr)
        return;
    const ShaderKeywordScope keywords(context.keywords, material, kProceduralInstancingKeyword);
    GfxDevice& device = GetGfxDevice();
    const ShaderPropertySheet* properties = PropertyBlockAt(command.propertyBlock);
    const ComputeBufferID arguments = command.arguments != nullptr ? command.arguments->GetID() : ComputeBufferID();
    for (int pass = first; pass < end; ++pass)
    {
        // The channels depend on the pass's shader, so the vertex streams and the declaration are
        // looked up again for each pass.
        const int channels = material.SetPass(pass, 0, nullptr, nullptr, properties);
        if (channels < 0)
            continue;
        MeshDrawBinding binding;
        MeshDrawRange range;
        if (MeshBuffers::GetSubMeshDrawRange(*geometry, static_cast<uint32_t>(channels), command.subMesh, binding, range, false) != 0)
        {
            VertexStreamSource streams[kMaxVertexStreams];
            for (int i = 0; i < binding.streamCount; ++i)
                streams[i] = VertexStreamSource {binding.streams[i].buffer, binding.streams[i].stride};
            // The index buffer's stride tells the index width: 4 means 32-bit indices, and other
            // strides are taken as 16-bit.
            const int indexSize = binding.indexBuffer != nullptr && binding.indexBuffer->GetDesc().stride == 4 ? 4 : 2;
            device.DrawBuffersIndirect(binding.indexBuffer, indexSize, streams, binding.streamCount, binding.declaration, static_cast<uint32_t>(channels),
                arguments, command.argumentsOffset);
        }
    }
}

void RenderingCommandBuffer::DrawMeshInstanced(CommandBufferPassContext& context, const uint8_t* block)
{
    const DrawMeshInstancedBlock command = ReadAt<DrawMeshInstancedBlock>(block, 0);
    int first = 0, end = 0;
    Material* found = MaterialForPasses(command.material, command.pass, kDrawKindNames[4], first, end);
    if (found == nullptr)
        return;
    Material& material = *found;
    // Unlike the other draws, this one cannot go without a property block: it carries the
    // per-instance values, so an index out of range draws nothing.
    if (command.propertyBlock < 0 || static_cast<size_t>(command.propertyBlock) >= m_PropertyBlocks.size())
        return;
    const CustomMeshGeometry* geometry = DrawEntryGeometry(command.drawEntry);
    if (geometry == nullptr)
        return;
    ShaderPropertySheet& properties = *m_PropertyBlocks[command.propertyBlock];
    const ShaderKeywordScope keywords(context.keywords, material, kInstancingKeyword);
    GfxDevice& device = GetGfxDevice();
    for (int pass = first; pass < end; ++pass)
    {
        const GpuProgramParameters* stages[6] = {};
        // The pass also reports its programs' parameters per stage. From them the instancing
        // helper works out which properties vary by instance, and a pass whose programs cannot be
        // instanced is skipped.
        const int channels = material.SetPass(pass, 0, nullptr, stages);
        if (channels < 0)
            continue;
        InstancingProps props;
        props.Build(stages);
        if (!props.CanInstance())
            continue;
        MeshDrawBinding binding;
        MeshDrawRange range;
        // The geometry must offer the channels the pass asks for, and the sub-mesh must have
        // indices; otherwise the pass is skipped.
        if (MeshBuffers::GetSubMeshDrawRange(*geometry, static_cast<uint32_t>(channels), command.subMesh, binding, range, false) != 0 && range.indexCount != 0)
        {
            InstancedDrawDescription description;
            MeshBuffers::DescribeInstancedDraw(binding, range, static_cast<uint32_t>(channels), description);
            DrawMeshInstancedFromCommandBuffer(props, device, properties, description, &material.GetProperties());
        }
    }
}

void RenderingCommandBuffer::IssuePluginCustomBlit(const uint8_t* block)
{
    const PluginCustomBlitBlock command = ReadAt<PluginCustomBlitBlock>(block, 0);
    Object* source =
        ResolveTextureIdentifier(command.source.type, command.source.nameID, command.source.instanceID, "Plugin Custom Blit Source");
    Object* destination = ResolveTextureIdentifier(command.destination.type, command.destination.nameID, command.destination.instanceID,
        "Plugin Custom Blit Destination");
    PluginCustomBlitParams params;
    // The callback runs whatever was found. A source that is no texture, or a destination that is
    // no render texture, leaves its field at the default.
    if (Texture* texture = dynamic_cast<Texture*>(source))
        params.sourceTexture = texture->GetTextureID().m_ID;
    if (RenderTexture* target = RenderTexture::CreateIfNeeded(dynamic_cast<RenderTexture*>(destination)))
        params.destination = target->GetColorSurface();
    params.command = command.command;
    params.argument = command.argument;
    params.flags = command.flags;
    GetGfxDevice().RunPluginCustomBlit(command.callback, params);
}

void RenderingCommandBuffer::RunComputeCommand(RenderCommandType kind, const uint8_t* block)
{
    // All four compute blocks start with the shader's instance ID, so one lookup serves them. If
    // the shader no longer exists, the command does nothing.
    ComputeShader* shader = ResolveComputeShaderByInstanceID(ReadAt<int32_t>(block, 0));
    if (shader == nullptr)
        return;
    switch (kind)
    {
    case RenderCommandType::SetComputeValueParam:
        // The value follows the 12-byte header inside the stream, and the count at byte 8 is its
        // length in bytes.
        shader->SetValue(ReadAt<int32_t>(block, 4), block + 12, ReadAt<int32_t>(block, 8));
        break;
    case RenderCommandType::SetComputeTextureParam:
    {
        // Three sources in turn: the instance ID, then the type and name, then a black texture, so
        // that the kernel does not go without one because a lookup failed.
        Texture* texture = PPtr<Texture>::FromInstanceID(ReadAt<int32_t>(block, 12));
        if (texture == nullptr)
            ResolveRenderTarget(ReadAt<int32_t>(block, 16), ReadAt<int32_t>(block, 20), "SetComputeTextureParam", texture);
        if (texture == nullptr)
            texture = builtintex::GetBlackTexture();
        if (texture != nullptr)
            shader->SetTexture(ReadAt<int32_t>(block, 4), ReadAt<int32_t>(block, 8), texture, 0);
        break;
    }
    case RenderCommandType::SetComputeBufferParam:
    {
        const SetComputeBufferParamBlock command = ReadAt<SetComputeBufferParamBlock>(block, 0);
        shader->SetBuffer(command.kernel, command.name, command.buffer);
        break;
    }
    case RenderCommandType::DispatchCompute:
    {
        const DispatchComputeBlock command = ReadAt<DispatchComputeBlock>(block, 0);
        // The argument buffer decides the form of dispatch; the group counts in the block are
        // ignored when there is one.
        if (command.arguments != nullptr)
            shader->DispatchIndirect(command.kernel, command.arguments, command.argumentsOffset);
        else
            shader->Dispatch(command.kernel, command.groupsX, command.groupsY, command.groupsZ);
        break;
    }
    default: break;
    }
}

// Runs at the start of each execution, since objects may have been made or destroyed since the
// last. The order matters at the end: the entry nodes are built from the materials resolved here.
void RenderingCommandBuffer::ResolveTables(Texture* cameraTarget)
{
    // Cleared first, so that without a current camera no targets of an earlier run are left in the
    // slots.
    for (Texture*& slot : m_BuiltinTargets)
        slot = nullptr;
    RenderManager& renderManager = GetRenderManager();
    if (Camera* camera = renderManager.GetCurrentCamera())
        for (int type = 0; type < kBuiltinTargetCount; ++type)
            m_BuiltinTargets[type] = camera->GetBuiltinRenderTexture(type);
    // The caller's target takes precedence over what the current camera reports for slot 2.
    if (cameraTarget != nullptr)
        m_BuiltinTargets[2] = cameraTarget;
    m_SourceTextures.resize(m_SourceTextureIDs.size());
    for (size_t i = 0; i < m_SourceTextureIDs.size(); ++i)
        m_SourceTextures[i] = PPtr<Texture>::FromInstanceID(m_SourceTextureIDs[i]);
    m_Materials.resize(m_MaterialIDs.size());
    m_MaterialShaders.resize(m_MaterialIDs.size());
    for (size_t i = 0; i < m_MaterialIDs.size(); ++i)
    {
        m_Materials[i] = PPtr<Material>::FromInstanceID(m_MaterialIDs[i]);
        // Remembered next to the material, so the pass checks use one shader for the whole
        // execution.
        m_MaterialShaders[i] = m_Materials[i] != nullptr ? m_Materials[i]->GetShader() : nullptr;
        // Held until the clean-up, so the data the commands draw with stays alive.
        if (m_Materials[i] != nullptr)
            m_MaterialData.push_back(m_Materials[i]->AcquireSharedMaterialData());
    }
    m_RenderTargets.resize(m_RenderTargetIDs.size());
    for (size_t i = 0; i < m_RenderTargetIDs.size(); ++i)
        m_RenderTargets[i] = m_RenderTargetIDs[i] != 0 ? PPtr<Texture>::FromInstanceID(m_RenderTargetIDs[i]) : nullptr;
    BuildEntryNodes();
}

namespace
{
// The geometry of one mesh (no second mesh), holding references to its data and buffers.
void InitMeshRenderGeometry(const Mesh& mesh, CustomMeshGeometry& geometry)
{
    geometry.sharedData = mesh.AcquireSharedMeshData();
    geometry.buffers = mesh.AcquireMeshBuffers();
}

// Drops the references of a mesh entry's geometry record when the nodes are cleared.
void ReleaseMeshRenderGeometry(RenderNodeQueue& queue, int nodeIndex)
{
    // The record lies in the queue's own memory, so this drops the references it holds and does
    // not free the record.
    if (CustomMeshGeometry* geometry = static_cast<CustomMeshGeometry*>(queue.nodes[size_t(nodeIndex)].drawData))
        geometry->Release();
}
}

void RenderingCommandBuffer::BuildEntryNodes()
{
    if (!m_EntryNodes)
        m_EntryNodes = std::make_unique<RenderNodeQueue>(kMemRenderer);
    RenderNodeQueue& queue = *m_EntryNodes;
    // Runs parallel to the draw entries; -1 marks an entry that draws nothing. From an empty
    // queue, three entries of which the second has no mesh give 0, -1 and 2, because the second
    // still takes up a node.
    m_NodeIndices.resize(m_DrawEntries.size());
    for (size_t i = 0; i < m_DrawEntries.size(); ++i)
    {
        const CommandBufferDrawEntry& entry = m_DrawEntries[i];
        Material* material = entry.materialIndex >= 0 && static_cast<size_t>(entry.materialIndex) < m_Materials.size()
                                 ? m_Materials[entry.materialIndex]
                                 : nullptr;
        Renderer* renderer = PPtr<Renderer>::FromInstanceID(entry.rendererInstanceID);
        Mesh* mesh = PPtr<Mesh>::FromInstanceID(entry.meshInstanceID);
        m_NodeIndices[i] = -1;
        // A renderer takes precedence over a mesh, and an entry without a material draws neither.
        if (material != nullptr && renderer != nullptr)
        {
            m_NodeIndices[i] = FillRenderNode(queue, *renderer, 0.0f);
            // A renderer that adds no node still keeps its entry's slot, cleared, so every later
            // entry stays at its own slot.
            if (m_NodeIndices[i] < 0)
                queue.nodes.push_back(RenderNode());
            continue;
        }
        if (material == nullptr || mesh == nullptr)
        {
            // The entry keeps a clear slot.
            queue.nodes.push_back(RenderNode());
            continue;
        }
        if ((entry.flags & kDrawEntryInstanced) != 0 && !material->GetEnableInstancingVariants())
        {
            LogOnce(Format("CommandBuffer: material '%s' cannot be used with DrawMeshInstanced because it doesn't enable instancing.", material->GetName())
                        .c_str(),
                kLogModeError, material->GetInstanceID());
            queue.nodes.push_back(RenderNode());
            continue;
        }
        // Pending changes go to the device before the buffers are acquired below, so the record
        // refers to the current ones.
        if (mesh->IsDirty())
            mesh->UploadIfDirty();
        // The mesh's geometry record comes from the node pages; the node holds its references.
        CustomMeshGeometry* geometry = new (queue.AllocateNodeData(sizeof(CustomMeshGeometry))) CustomMeshGeometry();
        InitMeshRenderGeometry(*mesh, *geometry);
        RenderNode node;
        node.drawData = geometry;
        node.draw.cleanup = &ReleaseMeshRenderGeometry;
        // The index is taken before the push, when the size is the slot the node is about to get.
        m_NodeIndices[i] = static_cast<int32_t>(queue.nodes.size());
        queue.nodes.push_back(node);
    }
}

Material* RenderingCommandBuffer::MaterialAt(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Materials.size() || m_Materials[index] == nullptr)
        return nullptr;
    // A material destroyed while the stream runs (by a plug-in callback) is gone, not dangling.
    return Object::IDToPointer(m_MaterialIDs[index]) == m_Materials[index] ? m_Materials[index] : nullptr;
}

// Gives the passes to draw as a half-open range. With three passes, an index of -1 yields 0 to 3
// and an index of 2 yields 2 to 3. Null means draw nothing, because the material is gone or the
// index is out of range; only the second is logged. A shader without sub-shaders has no passes, so
// -1 then gives an empty range.
Material* RenderingCommandBuffer::MaterialForPasses(int materialIndex, int passIndex, const char* kindName, int& first, int& end) const
{
    Material* material = MaterialAt(materialIndex);
    if (material == nullptr)
        return nullptr;
    // The pass count of the shader the material had when the execution started.
    const Shader* shader = static_cast<size_t>(materialIndex) < m_MaterialShaders.size() ? m_MaterialShaders[materialIndex] : nullptr;
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    const int passes = runtime != nullptr && runtime->GetSubShaderCount() != 0 ? runtime->GetActiveSubShader().GetPassCount() : 0;
    if (passIndex != -1 && (passIndex < 0 || passIndex >= passes))
    {
        LogOnce(Format("RenderingCommandBuffer: invalid pass index %i in %s", passIndex, kindName).c_str(), kLogModeError, 0);
        return nullptr;
    }
    first = passIndex == -1 ? 0 : passIndex;
    end = passIndex == -1 ? passes : passIndex + 1;
    return material;
}

// Null for an entry without a node as well as for a renderer's entry, so the mesh draws that call
// this must check the result.
const CustomMeshGeometry* RenderingCommandBuffer::DrawEntryGeometry(int drawEntry) const
{
    const int nodeIndex = GetEntryNodeIndex(drawEntry);
    if (nodeIndex < 0 || !m_EntryNodes)
        return nullptr;
    // A renderer's node holds draw data of its own kind.
    const RenderNode& node = m_EntryNodes->nodes[size_t(nodeIndex)];
    return node.renderer == nullptr ? static_cast<const CustomMeshGeometry*>(node.drawData) : nullptr;
}

// Serves two commands, told apart by the matrix: null draws a renderer through its node with the
// renderer's own matrix and property block, and a given matrix draws a mesh with the command's.
void RenderingCommandBuffer::DrawMaterialPasses(CommandBufferPassContext& context, int materialIndex, int passIndex, const char* kindName, int subMesh,
    const CommandBufferDrawEntry* entry, const float* matrix, int propertyBlock)
{
    int first = 0, end = 0;
    Material* found = MaterialForPasses(materialIndex, passIndex, kindName, first, end);
    if (found == nullptr)
        return;
    Material& material = *found;
    if (entry == nullptr || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // Works only for a pointer into m_DrawEntries, which is what RunCommand passes.
    const int entryIndex = static_cast<int>(entry - m_DrawEntries.data());
    const int nodeIndex = GetEntryNodeIndex(entryIndex);
    if (nodeIndex < 0 || !m_EntryNodes)
        return;
    const RenderNodeQueue& nodes = *m_EntryNodes;
    const RenderNode& node = nodes.nodes[size_t(nodeIndex)];
    Renderer* renderer = node.renderer;
    // A renderer destroyed while the stream runs draws nothing.
    if (renderer != nullptr && Object::IDToPointer(entry->rendererInstanceID) != renderer)
        return;
    const ShaderKeywordScope keywords(context.keywords, material);
    // A renderer's request past its sub-meshes draws its last one; the node's draw finds a
    // static batch's own sub-mesh from the slot.
    if (matrix == nullptr && node.staticBatchSubMeshCount != 0 && subMesh >= node.staticBatchSubMeshCount)
        subMesh = node.staticBatchSubMeshCount - 1;
    for (int pass = first; pass < end; ++pass)
    {
        // A renderer's own draw carries its property block, a mesh draw the command's.
        const ShaderPropertySheet* properties =
            matrix == nullptr ? (renderer != nullptr ? renderer->GetPropertyBlock() : nullptr) : PropertyBlockAt(propertyBlock);
        const int channels = material.SetPass(pass, 0, nullptr, nullptr, properties);
        if (channels < 0)
            continue;
        if (matrix == nullptr)
        {
            // A renderer's own draw through its node, with its world matrix.
            if (renderer != nullptr && node.draw.single != nullptr)
            {
                // The world matrix is set for each pass, after SetPass and right before the draw
                // that uses it.
                device.SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
                node.draw.single(device, nodes, nodeIndex, static_cast<uint32_t>(channels), subMesh);
            }
            continue;
        }
        const CustomMeshGeometry* geometry = DrawEntryGeometry(entryIndex);
        if (geometry == nullptr)
            continue;
        MeshDrawBinding binding;
        MeshDrawRange range;
        if (MeshBuffers::GetSubMeshDrawRange(*geometry, static_cast<uint32_t>(channels), subMesh, binding, range, false) != 0 && range.indexCount != 0)
        {
            Matrix4x4f world;
            memcpy(world.m_Data, matrix, sizeof(world.m_Data));
            // The matrix arrives as it was recorded, so how it scales is worked out here, within a
            // small tolerance.
            device.SetWorldMatrixAndType(world, ClassifyTransformScale(world, kDrawMeshScaleTolerance));
            DrawMeshRange(device, binding, range, static_cast<uint32_t>(channels));
        }
    }
}

namespace
{
// A global vector or matrix: a built-in name goes straight into the device's own table, any
// other into the pass's properties.
void SetGlobalVectorOrMatrix(CommandBufferPassContext& context, GfxDevice& device, RenderCommandType kind, const uint8_t* block)
{
    // The name is a packed word, with a tag that marks built-in parameters and an index into the
    // table for that tag.
    const uint32_t name = ReadAt<uint32_t>(block, 0);
    const uint32_t tag = kind == RenderCommandType::SetGlobalVector ? ShaderLab::kBuiltinTagVector : ShaderLab::kBuiltinTagMatrix;
    const uint32_t index = name & ShaderLab::kBuiltinIndexMask;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    // Both the tag and the range are checked before the table is written. A built-in name whose
    // index lies outside the table is treated like an ordinary name.
    if ((name & ShaderLab::kBuiltinTagMask) == tag && kind == RenderCommandType::SetGlobalVector && index < kBuiltinVectorCount)
    {
        memcpy(&values.vectors[index], block + 4, sizeof(values.vectors[index]));
        // Marks the table as changed after a write that goes past the device's setters.
        values.dirty = 1;
    }
    else if ((name & ShaderLab::kBuiltinTagMask) == tag && kind == RenderCommandType::SetGlobalMatrix && index < kBuiltinMatrixCount)
    {
        memcpy(values.matrices[index].m_Data, block + 4, sizeof(values.matrices[index].m_Data));
        values.dirty = 1;
    }
    else if (context.properties != nullptr)
    {
        float values[16];
        // The array has room for a matrix; a vector fills just the first 16 bytes, and the block
        // of a vector command holds no more than that.
        memcpy(values, block + 4, kind == RenderCommandType::SetGlobalVector ? 16 : 64);
        if (kind == RenderCommandType::SetGlobalVector)
            context.properties->SetVector(ReadAt<int32_t>(block, 0), values);
        else
            context.properties->SetMatrix(ReadAt<int32_t>(block, 0), values);
    }
}

// The projection, the view or both; without a new view the old one is combined with the new
// projection.
void SetViewProjectionMatrices(GfxDevice& device, const uint8_t* block)
{
    // The block holds the projection at byte 0, the view at 64 and the two flags at 128 and 129.
    // With neither flag set, only the derived matrices are worked out again.
    const bool setProjection = block[128] != 0;
    const bool setView = block[129] != 0;
    if (setProjection)
    {
        device.SetProjectionMatrix(ReadMatrix(block));
        if (setView)
            device.SetViewMatrix(ReadMatrix(block + 64));
        else
            device.UpdateViewProjectionMatrix();
    }
    else if (setView)
        device.SetViewMatrix(ReadMatrix(block + 64));
    // Comes last, so that the derived values are made from the new matrices.
    Camera::UpdateDerivedMatrices(device);
}

// The commands that only set device or pass state, whatever the buffer's own tables hold.
void ExecuteDeviceCommand(CommandBufferPassContext& context, GfxDevice& device, RenderCommandType kind, const uint8_t* block)
{
    switch (kind)
    {
    case RenderCommandType::CopyCounterValue:
    {
        const CopyCounterValueBlock command = ReadAt<CopyCounterValueBlock>(block, 0);
        ComputeBuffer::CopyCount(command.source, command.destination, command.destinationOffset);
        break;
    }
    case RenderCommandType::SetRandomWriteTargetBuffer:
    {
        const SetRandomWriteTargetBufferBlock command = ReadAt<SetRandomWriteTargetBufferBlock>(block, 0);
        // The counter goes back to 0 unless the command asks to keep it. This must happen before
        // the binding, so that shaders start counting from the reset value.
        if (command.keepCounter == 0 && command.buffer != nullptr)
            command.buffer->SetCounterValue(0);
        device.SetRandomWriteTargetBuffer(command.slot, command.buffer != nullptr ? command.buffer->GetID() : ComputeBufferID());
        break;
    }
    case RenderCommandType::IssuePluginEvent:
    {
        const PluginEventBlock command = ReadAt<PluginEventBlock>(block, 0);
        device.RunPluginEvent(command.callback, command.eventID);
        break;
    }
    case RenderCommandType::GpuSyncA:
    case RenderCommandType::GpuSyncB:
    {
        // The two kinds share one block layout and differ just in the device call they lead to.
        const GpuSyncBlock command = ReadAt<GpuSyncBlock>(block, 0);
        if (kind == RenderCommandType::GpuSyncA)
            device.GpuSyncA(command.syncObject, command.value);
        else
            device.GpuSyncB(command.syncObject, command.value);
        break;
    }
    case RenderCommandType::IssuePluginEventAndData:
    {
        const PluginEventAndDataBlock command = ReadAt<PluginEventAndDataBlock>(block, 0);
        device.RunPluginEventAndData(command.callback, command.eventID, command.data);
        break;
    }
    case RenderCommandType::IssuePluginCustomTextureUpdate:
    {
        const PluginCustomTextureUpdateBlock command = ReadAt<PluginCustomTextureUpdateBlock>(block, 0);
        PluginCustomTextureUpdateParams params;
        params.userData = command.userData;
        params.textureID = command.textureID;
        device.UpdateTextureByCallback(command.callback, params);
        break;
    }
    case RenderCommandType::ClearRandomWriteTargets: device.ClearRandomWriteTargets(); break;
    case RenderCommandType::SetGlobalBuffer:
        if (context.properties != nullptr)
            context.properties->SetBuffer(ReadAt<int32_t>(block, 0), ReadAt<uint32_t>(block, 4));
        break;
    case RenderCommandType::SetViewport:
        device.SetViewport(RectInt {ReadAt<int32_t>(block, 0), ReadAt<int32_t>(block, 4), ReadAt<int32_t>(block, 8), ReadAt<int32_t>(block, 12)});
        break;
    case RenderCommandType::ClearRenderTarget:
    {
        const ColorRGBAf color(ReadAt<float>(block, 0), ReadAt<float>(block, 4), ReadAt<float>(block, 8), ReadAt<float>(block, 12));
        GraphicsHelper::Clear(ReadAt<uint32_t>(block, 16), color, ReadAt<float>(block, 20), ReadAt<int32_t>(block, 24));
        break;
    }
    case RenderCommandType::GenerateMips:
        // Looked up when the command runs, so a texture destroyed since the recording is skipped.
        if (RenderTexture* texture = PPtr<RenderTexture>::FromInstanceID(ReadAt<int32_t>(block, 0)))
            texture->GenerateMips();
        break;
    case RenderCommandType::SetGlobalFloat:
        if (context.properties != nullptr)
            context.properties->SetFloat(ReadAt<int32_t>(block, 0), ReadAt<float>(block, 4));
        break;
    case RenderCommandType::SetGlobalVector:
    case RenderCommandType::SetGlobalMatrix: SetGlobalVectorOrMatrix(context, device, kind, block); break;
    case RenderCommandType::SetGlobalFloatArray:
    case RenderCommandType::SetGlobalVectorArray:
    case RenderCommandType::SetGlobalMatrixArray:
        if (context.properties != nullptr)
        {
            const int arrayKind = kind == RenderCommandType::SetGlobalFloatArray    ? ShaderPropertySheet::kKindFloat
                                  : kind == RenderCommandType::SetGlobalVectorArray ? ShaderPropertySheet::kKindVector
                                                                                    : ShaderPropertySheet::kKindMatrix;
            // The name is at byte 0, the element count at 4 and the data from 8. BlockSize has
            // already checked that the stream holds that many elements.
            context.properties->SetArray(ReadAt<int32_t>(block, 0), arrayKind, block + 8, ReadAt<int32_t>(block, 4));
        }
        break;
    case RenderCommandType::SetShaderKeyword:
        if (context.keywords != nullptr)
        {
            const uint32_t index = ReadAt<uint32_t>(block, 0);
            // The limit is the number of bits in the set, so an index from the stream cannot reach
            // past its words.
            if (index < sizeof(context.keywords->words) * 8)
            {
                if (block[4] != 0)
                    context.keywords->Enable(static_cast<int>(index));
                else
                    context.keywords->Disable(static_cast<int>(index));
            }
        }
        break;
    case RenderCommandType::SetViewProjectionMatrices: SetViewProjectionMatrices(device, block); break;
    case RenderCommandType::SetGlobalDepthBias: device.SetGlobalDepthBias(ReadAt<float>(block, 0), ReadAt<float>(block, 4)); break;
    default:
        // Markers do nothing.
        break;
    }
}
}

namespace
{
// What a buffer's state commands may change, read before its commands run and put back after.
struct DeviceStateToRestore
{
    float bias = 0.0f, slopeBias = 0.0f;
    Matrix4x4f view, world, projection;
    RenderSurfaceBase* colors[kMaxColorTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    int targetCount = 0;
    RenderTexture* texture = nullptr;
    int cubeFace = 0;
    int commandBufferFlag = 0;

    void Save(GfxDevice& device, const CommandBufferPassContext& context)
    {
        device.GetGlobalDepthBias(bias, slopeBias);
        view = device.GetViewMatrix();
        world = device.GetWorldMatrix();
        projection = device.GetProjectionMatrix();
        // Capped at the size of the array, which the loop below fills.
        targetCount = std::min(device.GetActiveRenderTargetCount(), kMaxColorTargets);
        for (int i = 0; i < targetCount; ++i)
            colors[i] = device.GetActiveRenderColorSurface(i);
        depth = device.GetActiveRenderDepthSurface();
        texture = RenderTexture::GetActive(0);
        cubeFace = device.GetRenderTargetCubeFace();
        // Read here because Execute sets the flag to 1 right after saving.
        commandBufferFlag = context.commandBufferFlag;
    }

    // Kept apart from the other state, so that Execute can leave it out when no command changed
    // the targets.
    void RestoreTargets() const { RenderTexture::SetRenderTargets(targetCount, colors, depth, texture, 0, cubeFace, 0, 0); }

    void RestoreDeviceState(GfxDevice& device, CommandBufferPassContext& context) const
    {
        context.commandBufferFlag = commandBufferFlag;
        device.SetGlobalDepthBias(bias, slopeBias);
        device.SetProjectionMatrix(projection);
        device.SetViewMatrix(view);
        device.SetWorldMatrix(world);
        // The derived matrices are worked out again once the three saved ones are back.
        Camera::UpdateDerivedMatrices(device);
    }
};
}

// One command of the stream: those reading the buffer's own tables here, the rest on the device.
void RenderingCommandBuffer::RunCommand(CommandBufferPassContext& context, GfxDevice& device, RenderCommandType kind, const uint8_t* block)
{
    switch (kind)
    {
    case RenderCommandType::DrawRenderer:
    {
        const int32_t material = ReadAt<int32_t>(block, 0);
        const int16_t subMesh = ReadAt<int16_t>(block, 4);
        const int16_t pass = ReadAt<int16_t>(block, 6);
        const int32_t entry = ReadAt<int32_t>(block, 8);
        // Checked against the node indices before the entry is touched, so both a bad index and an
        // entry without anything to draw end here.
        if (entry >= 0 && static_cast<size_t>(entry) < m_NodeIndices.size() && m_NodeIndices[entry] != -1)
            DrawMaterialPasses(context, material, pass, kDrawKindNames[0], subMesh, &m_DrawEntries[entry], nullptr, -1);
        break;
    }
    case RenderCommandType::DrawMesh:
    {
        // The matrix fills the first 64 bytes, so the material follows at 64, the two 16-bit
        // fields at 68 and 70, the property block at 72 and the entry at 76.
        const int32_t material = ReadAt<int32_t>(block, 64);
        const int16_t subMesh = ReadAt<int16_t>(block, 68);
        const int16_t pass = ReadAt<int16_t>(block, 70);
        const int32_t entry = ReadAt<int32_t>(block, 76);
        float matrix[16];
        memcpy(matrix, block, sizeof(matrix));
        if (entry >= 0 && static_cast<size_t>(entry) < m_NodeIndices.size() && m_NodeIndices[entry] != -1)
            DrawMaterialPasses(context, material, pass, kDrawKindNames[1], subMesh, &m_DrawEntries[entry], matrix, ReadAt<int32_t>(block, 72));
        break;
    }
    case RenderCommandType::DrawProcedural: DrawProcedural(context, block); break;
    case RenderCommandType::DrawProceduralIndirect: DrawProceduralIndirect(context, block); break;
    case RenderCommandType::DrawMeshInstanced: DrawMeshInstanced(context, block); break;
    case RenderCommandType::DrawMeshInstancedIndirect: DrawMeshInstancedIndirect(context, block); break;
    case RenderCommandType::IssuePluginCustomBlit: IssuePluginCustomBlit(block); break;
    case RenderCommandType::SetComputeValueParam:
    case RenderCommandType::SetComputeTextureParam:
    case RenderCommandType::SetComputeBufferParam:
    case RenderCommandType::DispatchCompute: RunComputeCommand(kind, block); break;
    case RenderCommandType::SetRandomWriteTargetTexture: SetRandomWriteTargetTexture(block); break;
    case RenderCommandType::SetRenderTarget: SetRenderTarget(block); break;
    case RenderCommandType::SetRenderTargetMulti: SetRenderTargetMulti(block); break;
    case RenderCommandType::CopyTexture: CopyTexture(block); break;
    case RenderCommandType::Blit: Blit(context, block); break;
    case RenderCommandType::GetTemporaryRT: GetTemporaryRT(context, block); break;
    case RenderCommandType::ReleaseTemporaryRT: ReleaseTemporaryRT(ReadAt<int32_t>(block, 0)); break;
    case RenderCommandType::SetGlobalTexture: SetGlobalTexture(context, block); break;
    case RenderCommandType::SetShadowSamplingMode: SetShadowSamplingMode(block); break;
    // Commands that need none of the buffer's tables go on from here; a kind that is unknown there
    // as well does nothing.
    default: ExecuteDeviceCommand(context, device, kind, block); break;
    }
}

// An empty stream or the lack of a device returns before anything is resolved or saved. Otherwise
// the order is fixed: resolve, save, run, restore. CleanupAfterExecute is left to the caller.
void RenderingCommandBuffer::Execute(CommandBufferPassContext& context, uint32_t flags, int queue, dynamic_array<TempRTPair>* outsidePairs, Texture* cameraTarget)
{
    if (m_Stream.empty() || !IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // With a list from outside, the temporary textures can be used by several buffers and stay
    // with the caller. Without one they go into the buffer's own list and last until its clean-up.
    m_ActiveTempRTs = outsidePairs != nullptr ? outsidePairs : &m_OwnTempRTs;
    ResolveTables(cameraTarget);
    m_TargetsChanged = false;
    m_ShadowMapToRestore = nullptr;

    DeviceStateToRestore saved;
    saved.Save(device, context);
    context.commandBufferFlag = 1;
    device.SetActiveQueue(queue);

    uint32_t previous = kPreviousCommandNone;
    size_t at = 0;
    const uint8_t* stream = m_Stream.data();
    // Goes on while there is room for a whole kind word after alignment. A global float at 0 takes
    // 4 + 8 bytes, so the next command is read at 12.
    while (AlignUp4(at) + 4 <= m_Stream.size())
    {
        at = AlignUp4(at);
        const uint32_t word = ReadAt<uint32_t>(stream, at);
        const uint8_t* block = stream + at + 4;
        // The kind is checked before it indexes the size table, and the size is measured against
        // the bytes left after the kind word.
        const int64_t size = word > kRenderCommandLast ? -1 : BlockSize(word, block, m_Stream.size() - at - 4);
        if (size < 0)
        {
            // Neither an unknown command nor a block cut short by the end of the stream is read.
            LogOnce(Format("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s", static_cast<int>(word), static_cast<int>(previous), GetName())
                        .c_str(),
                kLogModeError, 0);
            // The length of an unknown command is not known, so there is no way to find the next
            // one. The loop ends, and the state is still restored below.
            break;
        }
        RunCommand(context, device, static_cast<RenderCommandType>(word), block);
        // Only a message: the command has already run when its kind is judged.
        if (queue != kGraphicsQueue && !IsAsyncComputeCommand(word))
            LogOnce(Format("Command buffer %s contains at least one command (command type: %d) that is not suitable to be executed in async compute: (previous command: %d)",
                        GetName(), static_cast<int>(word), static_cast<int>(previous))
                        .c_str(),
                kLogModeError, 0);
        previous = word;
        // Steps by the unpadded size, and the alignment at the top of the loop skips the padding.
        // A block of 17 bytes at 0 ends at 21, and the next command starts at 24, where
        // AppendCommand put it.
        at += 4 + static_cast<size_t>(size);
    }

    // The device goes back to the graphics queue even if the caller asked to keep the rest of the
    // state.
    if (queue != kGraphicsQueue)
        device.SetActiveQueue(kGraphicsQueue);
    if ((flags & kKeepDeviceState) != 0)
        return;
    if (m_ShadowMapToRestore != nullptr)
    {
        // Undoes SetShadowSamplingMode: the mode goes to 0 and the filter to the value read when
        // that command ran.
        m_ShadowMapToRestore->SetShadowSamplingMode(0);
        m_ShadowMapToRestore->SetFilterMode(m_ShadowMapFilterMode);
        m_ShadowMapToRestore = nullptr;
    }
    // The old targets are bound again only if a command changed them, which spares a needless
    // switch.
    if (m_TargetsChanged)
        saved.RestoreTargets();
    saved.RestoreDeviceState(device, context);
}

// Makes one list per event, and events index the lists directly. The two members run in parallel:
// the flags at a position belong to the buffer at the same position, so they must be changed
// together.
RenderingEvents::RenderingEvents(int eventCount)
    : m_Buffers(static_cast<size_t>(eventCount))
    , m_Flags(static_cast<size_t>(eventCount))
{
}

RenderingEvents::RenderingEvents(const RenderingEvents& source)
    : m_Buffers(source.m_Buffers.size())
    , m_Flags(source.m_Flags)
{
    // Makes new buffers rather than sharing the old ones, so clearing or extending one set does
    // not change the other. The new buffers start with a count of 1, which this object owns. The
    // order is kept, so the copied flags still match.
    for (size_t e = 0; e < source.m_Buffers.size(); ++e)
        for (RenderingCommandBuffer* buffer : source.m_Buffers[e])
            m_Buffers[e].push_back(ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)(*buffer));
}

RenderingEvents::~RenderingEvents()
{
    RemoveAllCommandBuffers();
}

// The event must lie within the count given to the constructor, as it is not checked. The list
// takes its own reference, so the caller may release its own. A buffer added twice is held twice
// and runs twice.
void RenderingEvents::AddCommandBuffer(int event, RenderingCommandBuffer& buffer, uint32_t flags)
{
    buffer.AddRef();
    m_Buffers[event].push_back(&buffer);
    m_Flags[event].push_back(flags);
}

// Clears both lists, so that positions still match when buffers are added again.
void RenderingEvents::RemoveCommandBuffers(int event)
{
    for (RenderingCommandBuffer* buffer : m_Buffers[event])
        buffer->Release();
    m_Buffers[event].clear();
    m_Flags[event].clear();
}

void RenderingEvents::RemoveAllCommandBuffers()
{
    for (size_t e = 0; e < m_Buffers.size(); ++e)
        RemoveCommandBuffers(static_cast<int>(e));
}

// Counts entries, so a buffer added to two events counts twice.
int RenderingEvents::GetCommandBufferCount() const
{
    size_t count = 0;
    for (const auto& list : m_Buffers)
        count += list.size();
    return static_cast<int>(count);
}

// Runs the buffers in the order they were added, skipping those that share no bit with the mask:
// flags of 01 do not run for a mask of 10, and flags of 0 do not run at all. Each buffer restores
// the device state, since no keep flag is passed, but global properties it sets in the context
// stay for the next one.
void RenderingEvents::ExecuteCommandBuffers(int event, uint32_t mask, CommandBufferPassContext& context)
{
    for (size_t i = 0; i < m_Buffers[event].size(); ++i)
        if ((m_Flags[event][i] & mask) != 0)
            m_Buffers[event][i]->Execute(context, 0, RenderingCommandBuffer::kGraphicsQueue);
}

// Separate from the execution, so that what the buffers hold lasts until the caller is done with
// it. A buffer listed under several events is cleaned more than once, which does no harm because
// its lists are empty by then.
void RenderingEvents::CleanupCommandBuffers()
{
    for (auto& list : m_Buffers)
        for (RenderingCommandBuffer* buffer : list)
            buffer->CleanupAfterExecute();
}
