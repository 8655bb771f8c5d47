#pragma once

#include "Runtime/GfxDevice/opengles/GLESEntryPoints.h"
#include "Runtime/GfxDevice/opengles/GLESEnumTables.h"

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

struct GraphicsCaps;
struct GraphicsCapsGLES;

// GL levels: 0 none, 1 ES 2.0, 2 ES 3.0, 3 ES 3.1, 4 ES 3.1 with the extension pack, 5 to 12
// desktop OpenGL 3.2 to 4.5.
enum GLLevel : int
{
    kGLLevelNone = 0,
    kGLLevelES20 = 1,
    kGLLevelES30 = 2,
    kGLLevelES31 = 3,
    kGLLevelES31AEP = 4,
};

constexpr uint32_t kNoContextKey = 0xdeaddead;

// A GL object of one context: {name, context key}.
struct GLESContextObject
{
    int32_t name = -1;
    uint32_t key = kNoContextKey;

    bool operator==(const GLESContextObject& o) const { return name == o.name && key == o.key; }
    bool operator!=(const GLESContextObject& o) const { return !(*this == o); }
};

// What the capability detection asks of the driver. The call layer answers from the real GL
// context; tests answer with recorded strings of other drivers.
class GLESDriverQueries
{
public:
    virtual ~GLESDriverQueries() = default;
    virtual std::string GetString(uint32_t name) = 0;
    virtual int GetInteger(uint32_t name) = 0;
    virtual bool HasExtension(const char* name) = 0;
    // The extension list as one text (level 1: GL_EXTENSIONS; else the names each after a blank).
    virtual std::string ExtensionList() = 0;
    // True when the high-precision float range or precision of fragment shaders is nonzero.
    virtual bool HasHighpFragment() = 0;
    // Red, green, blue, alpha, depth, stencil, samples, sample buffers, coverage samples and buffers.
    virtual void DefaultFramebufferFormat(int out[10]) = 0;
    // True when the context takes the wrap mode on a 2D texture (drivers may list an extension
    // whose enum they refuse at this API level).
    virtual bool AcceptsTextureWrapMode(uint32_t) { return true; }
};

// Every GL call of the OpenGL ES back end goes through one call layer: the entry points it
// resolved by name, the cached GL state that lets it skip redundant calls, and typed operations.
// Every call through the layer is counted per entry point, so tests see the real GL traffic.
class GLESCallLayer : public GLESDriverQueries
{
public:
    GLESCallLayer();
    ~GLESCallLayer() override;
    GLESCallLayer(const GLESCallLayer&) = delete;
    GLESCallLayer& operator=(const GLESCallLayer&) = delete;

    // Loads the entry points of the level, runs the capability detection (which may lower the
    // level; the running level is written back) and builds the tables for the result. The
    // driver queries default to this layer.
    void Init(int& level, GLESDriverQueries* queries = nullptr);
    void LoadEntryPoints(int level);
    int GetLevel() const { return m_Level; }
    void* GetEntryPoint(GLESEntryPoint slot) const { return m_Entries[slot]; }
    // Replaces an entry point (tests put recording functions in place of real ones).
    void SetEntryPoint(GLESEntryPoint slot, void* function) { m_Entries[slot] = function; }
    const GLESEnumTables& GetEnumTables() const { return m_Tables; }

    // GL calls made through the layer, per entry point and in all.
    uint64_t CallCount(GLESEntryPoint slot) const { return m_CallCounts[slot]; }
    uint64_t TotalCallCount() const;
    void ResetCallCounts();
    // A counted call of any entry point, for the device's own GL work:
    // layer.Entry<decltype(&glTexImage2D)>(kGL_glTexImage2D)(...).
    template<typename Function>
    Function Entry(GLESEntryPoint slot)
    {
        ++m_CallCounts[slot];
        return reinterpret_cast<Function>(m_Entries[slot]);
    }
    // Forgets the framebuffer bindings and vertex attributes, which code outside the layer (the
    // shell's screen blit) changes: they are set again on their next use.
    void ForgetOutsideBindings();

    // GLESDriverQueries, answered by the context.
    std::string GetString(uint32_t name) override;
    int GetInteger(uint32_t name) override;
    bool HasExtension(const char* name) override;
    std::string ExtensionList() override;
    bool HasHighpFragment() override;
    void DefaultFramebufferFormat(int out[10]) override;
    bool AcceptsTextureWrapMode(uint32_t mode) override;

    // Reports every pending GL error ("prefix: text"); true when there was none.
    bool CheckErrors(const char* prefix, const char* file, int line);
    // 0 glFlush, 1 glFinish.
    void Flush(int kind);
    void InsertDebugMessage(const char* text);
    void LabelObject(int kind, uint32_t name, const char* text);
    // The debug label of an object; empty without one or without labels.
    std::string GetObjectLabel(int kind, uint32_t name);

    // Shaders and programs. Failed objects are reported, deleted and their names set to -1.
    uint32_t CompileShader(int stage, const char* source);
    bool CheckShader(int32_t& shader, int contextObject);
    void DeleteShader(int32_t& shader);
    uint32_t CreateProgram(const int32_t shaders[5]);
    void LinkProgram(uint32_t program);
    bool CheckProgram(int32_t& program);
    void DeleteProgram(int32_t& program);
    void DetachShaders(uint32_t program, const int32_t shaders[5]);

    // Draws and clears; topologies are the engine's.
    void DrawArrays(int topology, int first, int count, int instances);
    void DrawElements(int topology, uintptr_t indexOffset, int count, int baseVertex, int instances, int indexFormat);
    void DrawArraysIndirect(int topology, uint32_t buffer, uintptr_t offset);
    void DrawElementsIndirect(int topology, uint32_t buffer, uintptr_t offset, int indexFormat);
    void DrawWithTransformFeedback(int topology, int count);
    void Dispatch(uint32_t x, uint32_t y, uint32_t z);
    void DispatchIndirect(uint32_t buffer, uintptr_t offset);
    void Clear(uint32_t glBits, const float color[4], bool alphaOnly, float depth, int stencil);
    // Depth writes belong to the device's depth state, which the cache does not hold.
    void DepthMask(bool write);

    // Framebuffers and renderbuffers.
    GLESContextObject CreateFramebuffer();
    // Copies a rectangle between framebuffers; `buffers` 0 colour, 1 depth, 2 stencil, 3 colour
    // and depth (bit 0 also allows switching sRGB writes off). The read-buffer selector indexes
    // the read-buffer table (1 keeps the read buffer). Bindings are as before afterwards.
    void BlitFramebuffer(const GLESContextObject& source, int readBuffer, const GLESContextObject& destination,
        const GLESContextObject& intermediate, const int sourceRect[4], const int destinationRect[4],
        int buffers);
    void BlitIfSupported(const GLESContextObject& source, int readBuffer, const GLESContextObject& destination,
        int width, int height, int buffers);
    void DrawBuffers(int count, const uint32_t* buffers);
    uint32_t CreateComputeProgram(uint32_t shader);
    GLESContextObject CreateVertexArray();
    void BindVertexArray(const GLESContextObject& vertexArray);
    bool IsVertexArray(const GLESContextObject& vertexArray);
    void DeleteVertexArray(GLESContextObject& vertexArray);
    // The vertex-array object a reset binds (the context's own; name 0 for none), so that the
    // attribute state the cache tracks is that object's.
    void SetDefaultVertexArray(const GLESContextObject& vertexArray) { m_DefaultVertexArray = vertexArray; }
    uint32_t CreateRenderbuffer(int samples, uint32_t internalFormat, int width, int height);
    void DeleteRenderbuffer(int32_t& renderbuffer);

    // The state cache: calls are skipped while the cache is valid and the value is unchanged.
    bool IsCacheValid() const { return m_CacheValid; }
    void UseProgram(uint32_t program, bool hasTessellation);
    uint32_t CurrentProgram() const { return m_Program; }
    bool ProgramHasTessellation() const { return m_ProgramHasTessellation; }
    void BindFramebuffer(int target, const GLESContextObject& framebuffer);
    GLESContextObject CurrentFramebuffer(int target) const { return m_Framebuffers[target == 0 ? 0 : 1]; }
    void DeleteFramebuffer(GLESContextObject& framebuffer, const GLESContextObject& defaultFramebuffer);
    void Enable(int bit);
    void Disable(int bit);
    bool IsEnabled(int bit) const { return (m_EnableBits & (1u << bit)) != 0; }
    void SetActiveTextureUnit(int unit);
    void BindTexture(uint32_t name, uint32_t target);
    void BindTextureOnUnit(int unit, uint32_t name, uint32_t target);
    void UnbindTextureEverywhere(uint32_t name);
    void BindSampler(int unit, uint32_t sampler);
    // A sampler object with the filter and wrap modes of the tables' indices.
    uint32_t CreateSampler(int filter, int wrapS, int wrapT, int wrapR);
    void DeleteSampler(uint32_t sampler);
    // Sparse storage for the texture the caller bound to the target on the active unit: the
    // driver's page size and how many levels are sparse. False without page commitment or when
    // the size is not whole pages (reported); the mip tail is committed at once.
    bool CreateSparseStorage(uint32_t target, int format, int mipCount, int width, int height, int& tileWidth,
        int& tileHeight, int& sparseLevels);
    // Commits or releases the pages of a region of the bound texture's level.
    void CommitPages(uint32_t target, int level, int x, int y, int z, int width, int height, int depth, bool commit);
    uint32_t BindBuffer(uint32_t name, int targetIndex);
    void UnbindBuffer(int targetIndex);
    void BindIndexBuffer(uint32_t name);
    void BindUniformBufferBase(int point, uint32_t name);
    void BindTransformFeedbackBufferBase(int point, uint32_t name);
    void BindShaderStorageBufferBase(int point, uint32_t name);
    void BindAtomicCounterBufferBase(int point, uint32_t name);
    void DeleteBuffer(int32_t& buffer);
    // Buffer objects on a target index, bound through the cache. Where the caps ask for it the
    // target is unbound again after each data, sub-data, map, unmap and flush.
    uint32_t CreateBuffer(int targetIndex, size_t size, const void* data, uint32_t usageHint);
    void BufferData(uint32_t name, int targetIndex, size_t size, const void* data, uint32_t usageHint);
    void BufferSubData(uint32_t name, int targetIndex, size_t offset, size_t size, const void* data);
    void* MapBufferRange(uint32_t name, int targetIndex, size_t offset, size_t length, uint32_t access);
    bool UnmapBuffer(uint32_t name, int targetIndex);
    void FlushBufferRange(uint32_t name, int targetIndex, size_t offset, size_t length);
    // Binds the destination as copy write and the source as copy read.
    void CopyBuffer(uint32_t source, uint32_t destination, size_t sourceOffset, size_t destinationOffset, size_t size);
    // Zeros a range (through a write mapping where the context has one).
    void ClearBuffer(uint32_t name, int targetIndex, size_t offset, size_t length);
    void SetVertexAttribute(int slot, uint32_t buffer, int format, int components, uint32_t stride, uintptr_t offset);
    void DisableVertexAttribute(int slot);
    void SetPatchVertices(int count);
    void SetStencil(const gles::StencilStateGLES* state, int reference);
    void SetWireframe(bool on);
    void SetCullMode(int mode);
    void SetClipPlanes(uint32_t mask);
    bool SetContextKey(uint32_t key);
    uint32_t GetContextKey() const { return m_ContextKey; }
    // The thread that made the layer or last reset its state: the one the cached state is for.
    std::thread::id OwnerThread() const { return m_OwnerThread; }
    // Puts the context into the known default state and makes the cache true again.
    void Reset();
    int CurrentTextureUnit() const { return m_ActiveTextureUnit; }
    uint32_t BoundTexture(int unit) const { return m_Textures[unit].name; }
    int32_t BoundBuffer(int targetIndex) const { return m_Buffers[targetIndex]; }
    uint32_t BoundSampler(int unit) const { return m_Samplers[unit]; }
    int CullMode() const { return m_CullMode; }

    // The identity of the calling thread's current context (kNoContextKey when none).
    static uint32_t CurrentContextKey();
    // The key of a context by its native handle (kNoContextKey for null).
    static uint32_t ContextKeyOf(const void* nativeHandle);

private:
    void EnableAlways(int bit);
    void DisableAlways(int bit);
    void BindBufferCached(int cacheIndex, uint32_t glTarget, int32_t name);
    void BindBufferBaseCached(int cacheIndex, uint32_t glTarget, int point, uint32_t name);
    uint32_t MappedName(const GLESContextObject& object) const;
    // Binds the context's own vertex-array object (where there are any) and disables every
    // attribute.
    void ResetVertexArrayState(const GraphicsCapsGLES& gl);
    void ResetBufferBindings(const GraphicsCapsGLES& gl);
    // The context's extension names, sorted; read from the driver once.
    const std::vector<std::string>& ExtensionNames();

    void* m_Entries[kGLESEntryPointCount] = {};
    mutable uint64_t m_CallCounts[kGLESEntryPointCount] = {};
    GLESEnumTables m_Tables;
    GLESDriverQueries* m_Queries = this;
    int m_Level = kGLLevelNone;
    // Read from the extension string (OpenGL ES 2) or name by name; a look-up asked the driver
    // for every name each time, some eighty times as the device started.
    std::vector<std::string> m_ExtensionNames;
    bool m_ExtensionNamesRead = false;
    bool m_ExtensionNamesFromString = false;

    // Cached state.
    bool m_CacheValid = false;
    uint32_t m_Program = 0;
    bool m_ProgramHasTessellation = false;
    GLESContextObject m_Framebuffers[2];
    // Element array, array, copy write, copy read, dispatch indirect, draw indirect, then the
    // uniform (64), transform-feedback (4), shader-storage (24) and atomic-counter (8) points.
    int32_t m_Buffers[106];
    GLESContextObject m_VertexArray {0, 0xFFFFFFFFu};
    GLESContextObject m_DefaultVertexArray {0, kNoContextKey};
    // A cached attribute buffer no draw names: the record of a deleted buffer.
    static constexpr uint32_t kNoAttributeBuffer = 0xFFFFFFFFu;
    struct VertexAttribute
    {
        uint32_t buffer;
        uint16_t format;
        uint16_t components;
        uint32_t stride;
        uintptr_t offset;
    } m_Attributes[15] = {};
    uint32_t m_EnabledAttributes = 0;
    int m_CullMode = 2;
    int m_PatchVertices = -1;
    const gles::StencilStateGLES* m_Stencil = nullptr;
    int m_StencilRef = 0;
    uint32_t m_EnableBits = 0;
    bool m_Wireframe = false;
    uint32_t m_ClipPlanes = 0;
    int m_ActiveTextureUnit = -1;
    struct BoundTextureRecord
    {
        uint32_t name;
        uint32_t target;
    } m_Textures[32];
    uint32_t m_Samplers[32];
    uint32_t m_ContextKey = kNoContextKey;
    std::thread::id m_OwnerThread = std::this_thread::get_id();
};

// The call layer of the running OpenGL ES device; set by GLESCallLayer::Init.
GLESCallLayer* GetCurrentCallLayer();
// Forgets the array buffer that the bind-buffer workaround binds again after index buffers.
void ForgetRememberedArrayBuffer();
