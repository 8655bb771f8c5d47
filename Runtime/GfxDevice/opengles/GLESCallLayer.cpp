/*
 * Fills a table of OpenGL entry points for one context and makes the GL calls for shaders,
 * programs, draws, clears, blits and debug labels through it. Init has to run first, with the
 * context current: it records the context's key, loads the table for the level, gathers the caps
 * and builds the constant tables that later methods read. Core functions are loaded before
 * extension ones, because asking for an extension already needs GL calls. Shader, program and
 * renderbuffer names passed by reference become -1 once deleted, and 0 and -1 both mean there is
 * nothing to delete. The layer last initialised is kept in a process-wide pointer, as is the state
 * of the buffer-binding hook.
 */
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"

#include "Platform/GLES/GLESContext.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallMacros.h"
#include "Runtime/GfxDevice/opengles/GLESCaps.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/WorkClock.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Not owned: Init sets it to the layer being initialised and that layer's destructor clears it.
GLESCallLayer* s_CurrentCallLayer = nullptr;

// Built from the same macro list as kEntryPointIsCore, so index i names the same function in both
// arrays and in m_Entries.
const char* const kEntryPointNames[kGLESEntryPointCount] = {
#define GLES_ENTRY_NAME(name, core) #name,
    GLES_ENTRY_POINTS(GLES_ENTRY_NAME)
#undef GLES_ENTRY_NAME
};

const bool kEntryPointIsCore[kGLESEntryPointCount] = {
#define GLES_ENTRY_CORE(name, core) core != 0,
    GLES_ENTRY_POINTS(GLES_ENTRY_CORE)
#undef GLES_ENTRY_CORE
};

// The program's own symbols: the core entry points the program links against.
void* MainProgramSymbol(const char* name)
{
    // A null path gives a handle for the program itself together with the libraries loaded with
    // it. It is opened at the first call and kept for the life of the process.
    static void* s_Program = dlopen(nullptr, RTLD_LAZY);
    return s_Program != nullptr ? dlsym(s_Program, name) : nullptr;
}

// The texts are literals, so the caller neither frees nor copies them. A code outside the list
// still gets a printable text, never null.
const char* GLErrorText(GLenum error)
{
    switch (error)
    {
    case 0x500: return "GL_INVALID_ENUM: enum argument out of range";
    case 0x501: return "GL_INVALID_VALUE: Numeric argument out of range";
    case 0x502: return "GL_INVALID_OPERATION: Operation illegal in current state";
    case 0x503: return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
    case 0x504: return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
    case 0x505: return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
    case 0x506: return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
    default: return "Unknown error";
    }
}

// Drivers that lose the array-buffer binding when an index buffer is bound get a hook in the
// entry-point table that binds the array buffer again. One real function for the process.
using BindBufferFunc = void(GL_APIENTRYP)(GLenum, GLuint);
// Shared by the process because a plain GL function pointer has no room for a layer. It stays null
// until an Init finds that the workaround is needed.
BindBufferFunc s_RealBindBuffer = nullptr;
GLuint s_RememberedArrayBuffer = 0;

// Stands in for glBindBuffer in the table. Example: array buffer 7 is bound, then index buffer 9;
// the second call binds 9 and then binds 7 to GL_ARRAY_BUFFER again, so vertex setup after it
// still reads from 7. Other targets pass straight through.
void GL_APIENTRY BindBufferHook(GLenum target, GLuint buffer)
{
    s_RealBindBuffer(target, buffer);
    if (target == GL_ARRAY_BUFFER)
        s_RememberedArrayBuffer = buffer;
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        s_RealBindBuffer(GL_ARRAY_BUFFER, s_RememberedArrayBuffer);
}

using ClearDepthFunc = void (*)(double);
using DrawBufferFunc = void (*)(GLenum);
}

// Null before the first Init and after the current layer is destroyed.
GLESCallLayer* GetCurrentCallLayer()
{
    return s_CurrentCallLayer;
}

GLESCallLayer::GLESCallLayer()
{
    // -1 stands for no known binding. 0 would not do, since it is itself a valid argument that
    // unbinds the buffer.
    for (int32_t& buffer : m_Buffers)
        buffer = -1;
    for (BoundTextureRecord& texture : m_Textures)
        texture = BoundTextureRecord {0, GL_TEXTURE_2D};
    // Sampler 0 is a valid binding too, so the records start at a value that differs from it.
    for (uint32_t& sampler : m_Samplers)
        sampler = 0xFFFFFFFFu;
}

GLESCallLayer::~GLESCallLayer()
{
    // Another layer may have been initialised since; its pointer must survive the end of this one.
    if (s_CurrentCallLayer == this)
        s_CurrentCallLayer = nullptr;
}

// Asks the platform for the context that is current at the time of the call, which need not be the
// one this layer was initialised with; that one's key is in m_ContextKey.
uint32_t GLESCallLayer::CurrentContextKey()
{
    std::shared_ptr<plat::GLESContext> context = plat::CurrentGLESContext();
    return context ? ContextKeyOf(context->NativeHandle()) : kNoContextKey;
}

// Folds a pointer into 32 bits by xoring its upper half into its lower half. Example: 0x7B12345678
// gives 0x12345678 ^ 0x7B = 0x12345603. A handle that fits in 32 bits is its own key.
uint32_t GLESCallLayer::ContextKeyOf(const void* nativeHandle)
{
    if (nativeHandle == nullptr)
        return kNoContextKey;
    const uintptr_t handle = reinterpret_cast<uintptr_t>(nativeHandle);
    // Widened to 64 bits before the shift, because shifting a 32-bit uintptr_t by 32 is undefined.
    return uint32_t(handle ^ (uint64_t(handle) >> 32));
}

// The order matters: the entry points must be loaded before InitGLESCaps can query the driver, and
// the caps must be filled before m_Tables is built from them. The context has to be current
// throughout.
void GLESCallLayer::Init(int& level, GLESDriverQueries* queries)
{
    m_ContextKey = CurrentContextKey();
    s_CurrentCallLayer = this;
    // Names cached from an earlier context or level must not answer for this one. LoadEntryPoints
    // already asks for extensions, so the cache is dropped before it runs.
    m_ExtensionNamesRead = false;
    // Without a separate source of answers the layer itself answers the caps queries through its
    // own GetInteger, HasExtension and the like. The pointer is kept but not owned.
    m_Queries = queries != nullptr ? queries : this;
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.level = level;
    LoadEntryPoints(level);
    InitGLESCaps(*m_Queries, caps, level);
    // Stored again although LoadEntryPoints did so, so that m_Level still agrees with level if it
    // was changed while the caps were gathered.
    m_Level = level;
    m_Tables.Init(caps, level);
    for (BoundTextureRecord& texture : m_Textures)
        texture.target = GL_TEXTURE_2D;
    if (caps.gles.bindBufferWorkaround)
    {
        void* hook = reinterpret_cast<void*>(&BindBufferHook);
        // LoadEntryPoints has just rebuilt the table, so the slot does not hold the hook here.
        // Were the hook ever stored as the real function, it would call itself without end.
        if (s_RealBindBuffer == nullptr)
            s_RealBindBuffer = reinterpret_cast<BindBufferFunc>(m_Entries[kGL_glBindBuffer]);
        if (m_Entries[kGL_glBindBuffer] != hook)
            m_Entries[kGL_glBindBuffer] = hook;
        // A buffer name remembered from an earlier context means nothing in this one; the hook
        // would bind it again at the next index buffer.
        s_RememberedArrayBuffer = 0;
    }
}

// For when the array-buffer binding no longer matches what the hook saw last. The next
// index-buffer bind then leaves GL_ARRAY_BUFFER at 0.
void ForgetRememberedArrayBuffer()
{
    s_RememberedArrayBuffer = 0;
}

// Rebuilds the whole table in two rounds: core names from the program's symbols, then extension
// names for slots that are still empty. Where several extensions offer the same function, the
// order of the tryName lines is their order of preference. A slot nobody fills stays null.
void GLESCallLayer::LoadEntryPoints(int level)
{
    // Set before any extension is looked up, since ExtensionNames chooses by m_Level between the
    // single string and the indexed names.
    m_Level = level;
    // tryName leaves filled slots alone, so a pointer left from an earlier load would block the
    // right one.
    memset(m_Entries, 0, sizeof(m_Entries));
    for (int i = 0; i < kGLESEntryPointCount; ++i)
        if (kEntryPointIsCore[i])
            m_Entries[i] = MainProgramSymbol(kEntryPointNames[i]);

    // Extension entry points come from EGL, and only for extensions the context reports; names
    // tried whatever the extensions are must be among the program's own symbols.
    auto tryName = [this](GLESEntryPoint slot, const char* name, const char* extension, bool replace = false) {
        // The first name found wins. Unless replace is set, a core function is not displaced by
        // its extension twin.
        if (m_Entries[slot] != nullptr && !replace)
            return;
        void* function = MainProgramSymbol(name);
        // The extension is asked for before the address because eglGetProcAddress may return a
        // non-null pointer even for a function the context does not support.
        if (function == nullptr && extension != nullptr && HasExtension(extension))
            function = plat::GetGLESProcAddress(name);
        if (function != nullptr)
            m_Entries[slot] = function;
    };
    const bool es = gles::IsESLevel(level);

    tryName(kGL_glBlendFuncSeparatei, "glBlendFuncSeparateiARB", "GL_ARB_draw_buffers_blend");
    tryName(kGL_glBlendEquationi, "glBlendEquationiARB", "GL_ARB_draw_buffers_blend");
    tryName(kGL_glBlendEquationSeparatei, "glBlendEquationSeparateiARB", "GL_ARB_draw_buffers_blend");
    // The one call that replaces a filled slot: the EXT version takes the place of the core
    // function. The IMG, APPLE and NV names further down fill the slot only if it is still empty.
    tryName(kGL_glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleEXT",
        "GL_EXT_multisampled_render_to_texture", true);
    tryName(kGL_glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleEXT",
        "GL_EXT_multisampled_render_to_texture");
    tryName(kGL_glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleIMG",
        "GL_IMG_multisampled_render_to_texture");
    tryName(kGL_glFramebufferTexture2DMultisampleEXT, "glFramebufferTexture2DMultisampleIMG",
        "GL_IMG_multisampled_render_to_texture");
    tryName(kGL_glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleAPPLE",
        "GL_APPLE_framebuffer_multisample");
    tryName(kGL_glResolveMultisampleFramebufferAPPLE, "glResolveMultisampleFramebufferAPPLE",
        "GL_APPLE_framebuffer_multisample");
    tryName(kGL_glRenderbufferStorageMultisample, "glRenderbufferStorageMultisampleNV",
        "GL_NV_framebuffer_multisample");

    // The slots and the two name lists run in parallel, so entry i must mean the same function in
    // all three. On ES the functions of GL_KHR_debug carry the KHR suffix, on desktop GL they do
    // not.
    static const GLESEntryPoint kDebugSlots[7] = {kGL_DebugMessageControl, kGL_DebugMessageCallback,
        kGL_DebugMessageInsert, kGL_ObjectLabel, kGL_GetObjectLabel,
        kGL_PushDebugGroup, kGL_PopDebugGroup};
    static const char* const kDebugNamesKHR[7] = {"glDebugMessageControlKHR", "glDebugMessageCallbackKHR",
        "glDebugMessageInsertKHR", "glObjectLabelKHR",
        "glGetObjectLabelKHR", "glPushDebugGroupKHR", "glPopDebugGroupKHR"};
    static const char* const kDebugNames[7] = {"glDebugMessageControl", "glDebugMessageCallback",
        "glDebugMessageInsert", "glObjectLabel",
        "glGetObjectLabel", "glPushDebugGroup", "glPopDebugGroup"};
    for (int i = 0; i < 7; ++i)
    {
        if (es)
            tryName(kDebugSlots[i], kDebugNamesKHR[i], "GL_KHR_debug");
        else if (gles::IsDesktopLevel(level))
            tryName(kDebugSlots[i], kDebugNames[i], "GL_KHR_debug");
    }
    tryName(kGL_glPushGroupMarkerEXT, "glPushGroupMarkerEXT", "GL_EXT_debug_marker");
    tryName(kGL_glPopGroupMarkerEXT, "glPopGroupMarkerEXT", "GL_EXT_debug_marker");
    tryName(kGL_glLabelObjectEXT, "glLabelObjectEXT", "GL_EXT_debug_label");
    tryName(kGL_glGetObjectLabelEXT, "glGetObjectLabelEXT", "GL_EXT_debug_label");
    // The second pass is there for the 64-bit result: its NV name is tried only after the EXT one.
    // The four names above it meet slots that are already filled, if the first pass found them.
    for (int pass = 0; pass < 2; ++pass)
    {
        tryName(kGL_glGenQueries, "glGenQueriesEXT", "GL_EXT_disjoint_timer_query");
        tryName(kGL_glDeleteQueries, "glDeleteQueriesEXT", "GL_EXT_disjoint_timer_query");
        tryName(kGL_glBeginQuery, "glBeginQueryEXT", "GL_EXT_disjoint_timer_query");
        tryName(kGL_glEndQuery, "glEndQueryEXT", "GL_EXT_disjoint_timer_query");
        if (pass == 0)
            tryName(kGL_glGetQueryObjectui64v, "glGetQueryObjectui64vEXT", "GL_EXT_disjoint_timer_query");
        else
            tryName(kGL_glGetQueryObjectui64v, "glGetQueryObjectui64vNV", "GL_NV_timer_query");
    }
    if (level == 3 || level == 4)
        tryName(kGL_glTexBuffer, "glTexBufferEXT", "GL_EXT_texture_buffer");
    else if (level >= 10 && level <= 12)
        tryName(kGL_glTexBuffer, "glTexBuffer", nullptr);
    // Only one branch runs, so the ARB form is preferred to OES and OES to EXT. An empty slot is
    // not tried again with the next suffix.
    if ((level >= 10 && level <= 12) || HasExtension("GL_ARB_texture_view"))
        tryName(kGL_glTextureView, "glTextureView", "GL_ARB_texture_view");
    else if (HasExtension("GL_OES_texture_view"))
        tryName(kGL_glTextureView, "glTextureViewOES", "GL_OES_texture_view");
    else if (HasExtension("GL_EXT_texture_view"))
        tryName(kGL_glTextureView, "glTextureViewEXT", "GL_EXT_texture_view");
    tryName(kGL_glTexImage3D, "glTexImage3DOES", "GL_OES_texture_3D");
    tryName(kGL_glTexSubImage3D, "glTexSubImage3DOES", "GL_OES_texture_3D");
    tryName(kGL_glBindVertexArray, "glBindVertexArrayOES", "GL_OES_vertex_array_object");
    tryName(kGL_glDeleteVertexArrays, "glDeleteVertexArraysOES", "GL_OES_vertex_array_object");
    tryName(kGL_glGenVertexArrays, "glGenVertexArraysOES", "GL_OES_vertex_array_object");
    if (HasExtension("GL_EXT_draw_buffers"))
        tryName(kGL_glDrawBuffers, "glDrawBuffersEXT", "GL_EXT_draw_buffers");
    else
        tryName(kGL_glDrawBuffers, "glDrawBuffersNV", "GL_NV_draw_buffers");
    tryName(kGL_glReadBuffer, "glReadBufferNV", "GL_NV_read_buffer");
    tryName(kGL_glBlitFramebuffer, "glBlitFramebufferNV", "GL_NV_framebuffer_blit");
    // The EXT function takes the same parameters as glInvalidateFramebuffer (target, count,
    // attachments), so callers can use the one slot for either.
    tryName(kGL_glInvalidateFramebuffer, "glDiscardFramebufferEXT", "GL_EXT_discard_framebuffer");
    tryName(kGL_glMapBufferRange, "glMapBufferRangeEXT", "GL_EXT_map_buffer_range");
    tryName(kGL_glFlushMappedBufferRange, "glFlushMappedBufferRangeEXT", "GL_EXT_map_buffer_range");
    // GL_EXT_map_buffer_range has no unmap function of its own and relies on the one from
    // GL_OES_mapbuffer, hence the OES name under this extension.
    tryName(kGL_glUnmapBuffer, "glUnmapBufferOES", "GL_EXT_map_buffer_range");
    tryName(kGL_glUnmapBuffer, "glUnmapBufferEXT", "GL_EXT_map_buffer_range");
    tryName(kGL_glMapBufferOES, "glMapBufferOES", "GL_OES_mapbuffer");
    tryName(kGL_glUnmapBuffer, "glUnmapBufferOES", "GL_OES_mapbuffer");
    tryName(kGL_glGetProgramBinary, "glGetProgramBinaryOES", "GL_OES_get_program_binary");
    tryName(kGL_glProgramBinary, "glProgramBinaryOES", "GL_OES_get_program_binary");
    if (HasExtension("GL_OES_copy_image"))
        tryName(kGL_glCopyImageSubData, "glCopyImageSubDataOES", "GL_OES_copy_image");
    else
        tryName(kGL_glCopyImageSubData, "glCopyImageSubDataEXT", "GL_EXT_copy_image");
    if (HasExtension("GL_OES_tessellation_shader"))
        tryName(kGL_glPatchParameteri, "glPatchParameteriOES", "GL_OES_tessellation_shader");
    else
        tryName(kGL_glPatchParameteri, "glPatchParameteriEXT", "GL_EXT_tessellation_shader");
    if (HasExtension("GL_OES_draw_elements_base_vertex"))
    {
        tryName(kGL_glDrawElementsBaseVertex, "glDrawElementsBaseVertexOES", "GL_OES_draw_elements_base_vertex");
        tryName(kGL_glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexOES",
            "GL_OES_draw_elements_base_vertex");
    }
    else
    {
        tryName(kGL_glDrawElementsBaseVertex, "glDrawElementsBaseVertexEXT", "GL_EXT_draw_elements_base_vertex");
        tryName(kGL_glDrawElementsInstancedBaseVertex, "glDrawElementsInstancedBaseVertexEXT",
            "GL_EXT_draw_elements_base_vertex");
    }
    if (HasExtension("GL_ARB_sparse_texture"))
        tryName(kGL_TexPageCommitment, "glTexPageCommitmentARB", "GL_ARB_sparse_texture");
    else
        tryName(kGL_TexPageCommitment, "glTexPageCommitmentEXT", "GL_EXT_sparse_texture");
    tryName(kGL_glTexStorage2D, "glTexStorage2DEXT", "GL_EXT_texture_storage");
    tryName(kGL_glTexStorage3D, "glTexStorage3DEXT", "GL_EXT_texture_storage");
    if (HasExtension("GL_KHR_blend_equation_advanced"))
        tryName(kGL_BlendBarrier, "glBlendBarrierKHR", "GL_KHR_blend_equation_advanced");
    else
        tryName(kGL_BlendBarrier, "glBlendBarrierNV", "GL_NV_blend_equation_advanced");
    if (level >= 2 && level <= 4 && HasExtension("GL_OVR_multiview"))
    {
        tryName(kGL_glFramebufferTextureMultiviewOVR, "glFramebufferTextureMultiviewOVR", "GL_OVR_multiview");
        // This function belongs to a further extension, so it can stay null while the one above is
        // loaded.
        tryName(kGL_glFramebufferTextureMultisampleMultiviewOVR, "glFramebufferTextureMultisampleMultiviewOVR",
            "GL_OVR_multiview_multisampled_render_to_texture");
    }
    // With no extension given, EGL is not asked: the slot is filled only if the program's own
    // symbols have the name.
    tryName(kGL_glTexImage2DMultisample, "glTexImage2DMultisample", nullptr);
    tryName(kGL_glTexStorage2DMultisample, "glTexStorage2DMultisample", nullptr);
    tryName(kGL_glGetTextureParameteriv, "glGetTextureParameteriv", "GL_ARB_direct_state_access");
}

uint64_t GLESCallLayer::TotalCallCount() const
{
    uint64_t total = 0;
    for (uint64_t count : m_CallCounts)
        total += count;
    return total;
}

// TotalCallCount starts again from zero after this.
void GLESCallLayer::ResetCallCounts()
{
    memset(m_CallCounts, 0, sizeof(m_CallCounts));
}

// An empty string stands both for a missing entry point and for a driver that answers null, so
// callers never see a null pointer.
std::string GLESCallLayer::GetString(uint32_t name)
{
    if (m_Entries[kGL_glGetString] == nullptr)
        return std::string();
    const GLubyte* text = GLES_CALL(glGetString)(name);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

int GLESCallLayer::GetInteger(uint32_t name)
{
    // Stays 0 if GL refuses the name, because a failed glGetIntegerv writes nothing. The GL error
    // it raises is left for the next glGetError.
    GLint value = 0;
    GLES_CALL(glGetIntegerv)
    (name, &value);
    return value;
}

// Reads the names once and keeps them sorted for HasExtension. The cache is filled again after
// Init, or when m_Level moves to or from ES 2.0, as the names then come from another query. The
// reference is valid until the next refill.
const std::vector<std::string>& GLESCallLayer::ExtensionNames()
{
    const bool fromString = m_Level == kGLLevelES20;
    if (m_ExtensionNamesRead && m_ExtensionNamesFromString == fromString)
        return m_ExtensionNames;
    m_ExtensionNames.clear();
    if (fromString)
    {
        const std::string extensions = GetString(GL_EXTENSIONS);
        // Splits at runs of spaces. In "GL_A  GL_B" the first name covers 0 to 4, the search then
        // goes on from 4 and finds the next name at 6. Leading, doubled and trailing spaces give
        // no empty names.
        for (size_t at = extensions.find_first_not_of(' '); at != std::string::npos; at = extensions.find_first_not_of(' ', at))
        {
            // The last name has no space after it; find then returns npos, which min turns into
            // the end of the string.
            const size_t end = std::min(extensions.find(' ', at), extensions.size());
            m_ExtensionNames.emplace_back(extensions, at, end - at);
            at = end;
        }
    }
    else if (m_Entries[kGL_glGetStringi] != nullptr)
    {
        const int count = GetInteger(GL_NUM_EXTENSIONS);
        for (int i = 0; i < count; ++i)
            if (const GLubyte* extension = GLES_CALL(glGetStringi)(GL_EXTENSIONS, GLuint(i)))
                m_ExtensionNames.emplace_back(reinterpret_cast<const char*>(extension));
    }
    // binary_search in HasExtension gives right answers only on a sorted list.
    std::sort(m_ExtensionNames.begin(), m_ExtensionNames.end());
    m_ExtensionNamesRead = true;
    m_ExtensionNamesFromString = fromString;
    return m_ExtensionNames;
}

// Compares whole names, so GL_EXT_texture is not found merely because GL_EXT_texture_view is
// there. With no-extensions on the command line the answer is false for every name, and
// LoadEntryPoints is left with the program's own symbols.
bool GLESCallLayer::HasExtension(const char* name)
{
    if (HasCommandLineArgument("no-extensions") || name == nullptr || m_Entries[kGL_glGetString] == nullptr)
        return false;
    // Beyond ES 2.0 the names come one at a time through glGetStringi; without it there is no list
    // to search.
    if (m_Level != kGLLevelES20 && m_Entries[kGL_glGetStringi] == nullptr)
        return false;
    const std::vector<std::string>& names = ExtensionNames();
    return std::binary_search(names.begin(), names.end(), std::string(name));
}

// Gives the names in the driver's order, not the sorted order of the cache. Outside ES 2.0 each
// name has a space before it, so the text starts with one: " GL_A GL_B".
std::string GLESCallLayer::ExtensionList()
{
    if (m_Level == kGLLevelES20)
        return GetString(GL_EXTENSIONS);
    std::string list;
    if (m_Entries[kGL_glGetStringi] == nullptr)
        return list;
    const int count = GetInteger(GL_NUM_EXTENSIONS);
    for (int i = 0; i < count; ++i)
    {
        const GLubyte* extension = GLES_CALL(glGetStringi)(GL_EXTENSIONS, GLuint(i));
        if (extension != nullptr)
        {
            list += ' ';
            list += reinterpret_cast<const char*>(extension);
        }
    }
    return list;
}

// ES 2.0 leaves highp optional in fragment shaders. A driver without it answers zero for both the
// range and the precision, so a single non-zero value is enough for a yes.
bool GLESCallLayer::HasHighpFragment()
{
    GLint range[2] = {0, 0};
    GLint precision = 0;
    GLES_CALL(glGetShaderPrecisionFormat)
    (GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
    return range[0] != 0 || range[1] != 0 || precision != 0;
}

// Finds out by trying: sets the mode on a throwaway texture and sees whether GL raises an error.
// Errors pending before the call are lost.
bool GLESCallLayer::AcceptsTextureWrapMode(uint32_t mode)
{
    if (m_Entries[kGL_glGenTextures] == nullptr || m_Entries[kGL_glTexParameteri] == nullptr)
        return false;
    // Errors left from before would read as a refusal (a lost context may never stop answering one).
    for (int i = 0; i < 32 && GLES_CALL(glGetError)() != GL_NO_ERROR; ++i)
    {
    }
    // The test binds with plain GL calls, past the layer's texture records. Putting the old name
    // back keeps those records true.
    const GLint previous = GetInteger(GL_TEXTURE_BINDING_2D);
    GLuint texture = 0;
    GLES_CALL(glGenTextures)
    (1, &texture);
    GLES_CALL(glBindTexture)
    (GL_TEXTURE_2D, texture);
    GLES_CALL(glTexParameteri)
    (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(mode));
    // Read before the clean-up calls, so that the answer belongs to the wrap mode alone.
    const bool accepted = GLES_CALL(glGetError)() == GL_NO_ERROR;
    GLES_CALL(glBindTexture)
    (GL_TEXTURE_2D, GLuint(previous));
    GLES_CALL(glDeleteTextures)
    (1, &texture);
    return accepted;
}

// Slots 0 to 5 hold the red, green, blue, alpha, depth and stencil bits, 6 and 7 the samples and
// sample buffers, 8 and 9 the NV coverage counts. Slots the caps do not cover stay 0. GL answers
// for the framebuffer bound at the time, so the default one must be bound.
void GLESCallLayer::DefaultFramebufferFormat(int out[10])
{
    memset(out, 0, sizeof(int) * 10);
    const GLenum bits[6] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS, GL_DEPTH_BITS, GL_STENCIL_BITS};
    for (int i = 0; i < 6; ++i)
        out[i] = GetInteger(bits[i]);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.hasMultisampleFramebuffer)
    {
        out[6] = GetInteger(GL_SAMPLES);
        out[7] = GetInteger(GL_SAMPLE_BUFFERS);
    }
    if (caps.gles.hasNVCoverageSample)
    {
        out[8] = GetInteger(GL_COVERAGE_SAMPLES_NV);
        out[9] = GetInteger(GL_COVERAGE_BUFFERS_NV);
    }
}

// Empties GL's error queue and logs what it finds; true means there was none. File and line are
// those of the caller, so the message points at the place that was checked.
bool GLESCallLayer::CheckErrors(const char* prefix, const char* file, int line)
{
    if (m_Entries[kGL_glGetError] == nullptr)
        return true;
    int reported = 0;
    bool ok = true;
    for (GLenum error = GLES_CALL(glGetError)(); error != GL_NO_ERROR; error = GLES_CALL(glGetError)())
    {
        ok = false;
        // The loop needs an end of its own, because a lost context can go on answering errors for
        // ever.
        if (reported == 11)
        {
            ConsolePrintf("GLES: error count exceeds %i, stop reporting errors\n", 10);
            return false;
        }
        const EngineString message =
            prefix != nullptr ? Format("%s: %s", prefix, GLErrorText(error)) : EngineString(GLErrorText(error));
        LogString(message.c_str(), 0, file != nullptr ? file : "", line, kLogModeAssert);
        ++reported;
    }
    return ok;
}

// Kind 0 only hands the queued commands to the driver, kind 1 also waits until they are done.
// Other kinds do nothing.
void GLESCallLayer::Flush(int kind)
{
    if (kind == 0)
        GLES_CALL(glFlush)
    ();
    else if (kind == 1)
        GLES_CALL(glFinish)();
}

void GLESCallLayer::InsertDebugMessage(const char* text)
{
    if (!GetGraphicsCaps().gles.hasDebugOutput)
        return;
    // Length -1 tells GL that the text ends at its null character.
    GLES_CALL_AS(DebugMessageInsert, glDebugMessageInsert)
    (GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_OTHER, 0,
        GL_DEBUG_SEVERITY_NOTIFICATION, -1, text);
}

void GLESCallLayer::LabelObject(int kind, uint32_t name, const char* text)
{
    const GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
    if (!gl.hasDebugLabel)
        return;
    // The two extensions mark null-terminated text differently: glObjectLabel wants a negative
    // length, glLabelObjectEXT wants 0.
    if (gl.hasDebugOutput)
        GLES_CALL_AS(ObjectLabel, glObjectLabel)
    (m_Tables.ObjectLabelType(kind), name, -1, text);
    else GLES_CALL_TYPED(glLabelObjectEXT, PFNGLLABELOBJECTEXTPROC)(m_Tables.ObjectLabelType(kind), name, 0, text);
}

std::string GLESCallLayer::GetObjectLabel(int kind, uint32_t name)
{
    const GraphicsCapsGLES& gl = GetGraphicsCaps().gles;
    if (!gl.hasDebugLabel || name == 0)
        return std::string();
    char label[128] = {};
    GLsizei length = 0;
    if (gl.hasDebugOutput)
        GLES_CALL_AS(GetObjectLabel, glGetObjectLabel)
    (m_Tables.ObjectLabelType(kind), name, GLsizei(sizeof(label)), &length, label);
    else GLES_CALL_TYPED(glGetObjectLabelEXT, PFNGLGETOBJECTLABELEXTPROC)(m_Tables.ObjectLabelType(kind), name,
        GLsizei(sizeof(label)), &length, label);
    // Clamped to 0..127, so a length the driver reports beyond the buffer cannot make the string
    // read past label.
    return std::string(label, size_t(std::clamp(length, 0, GLsizei(sizeof(label)) - 1)));
}

// Does not look at the result; CheckShader does that and must be called before the shader is
// relied on. GL copies the source, so the caller's text may go after the call. The stage indexes
// kShaderStage without a range check.
uint32_t GLESCallLayer::CompileShader(int stage, const char* source)
{
    workclock::Scope timed(workclock::kShaderCompile);
    const GLuint shader = GLES_CALL(glCreateShader)(gles::kShaderStage[stage]);
    GLES_CALL(glShaderSource)
    (shader, 1, &source, nullptr);
    GLES_CALL(glCompileShader)
    (shader);
    workclock::RecordShader(shader, gles::kShaderStage[stage], source);
    return shader;
}

// On failure logs the compiler's text, deletes the shader and leaves -1 in the caller's variable,
// so a later DeleteShader or CreateProgram skips it.
bool GLESCallLayer::CheckShader(int32_t& shader, int contextObject)
{
    workclock::Scope timed(workclock::kShaderCompile);
    GLint status = 0;
    GLES_CALL(glGetShaderiv)
    (GLuint(shader), GL_COMPILE_STATUS, &status);
    if (status == 1)
        return true;
    GLint length = 0;
    GLES_CALL(glGetShaderiv)
    (GLuint(shader), GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        // One character more than GL asks for, zero-filled, so the text ends in a null whatever
        // the driver writes.
        std::vector<char> log(size_t(length) + 1, '\0');
        GLES_CALL(glGetShaderInfoLog)
        (GLuint(shader), length, nullptr, log.data());
        ConsolePrintf("%s\n", log.data());
    }
    else
        LogString("GLSL compilation failed, no infolog provided", 0, "", __LINE__, kLogModeError, contextObject);
    DeleteShader(shader);
    return false;
}

void GLESCallLayer::DeleteShader(int32_t& shader)
{
    if (shader == 0 || shader == -1)
        return;
    GLES_CALL(glDeleteShader)
    (GLuint(shader));
    shader = -1;
}

// Attaches the shaders but does not link. Entries of 0 or -1 are stages the program does not have.
uint32_t GLESCallLayer::CreateProgram(const int32_t shaders[5])
{
    const GLuint program = GLES_CALL(glCreateProgram)();
    workclock::RecordProgram(program, shaders, 5);
    // The hint takes effect at the next link, so it has to be set here, before LinkProgram.
    if (GetGraphicsCaps().gles.programBinaryRetrievableHint)
        GLES_CALL(glProgramParameteri)
    (program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, 1);
    for (int i = 0; i < 5; ++i)
        if (shaders[i] != 0 && shaders[i] != -1)
            GLES_CALL(glAttachShader)
    (program, GLuint(shaders[i]));
    return program;
}

void GLESCallLayer::LinkProgram(uint32_t program)
{
    workclock::Scope timed(workclock::kShaderCompile);
    GLES_CALL(glLinkProgram)
    (program);
}

// Works as CheckShader does: a failed program is logged, deleted and its variable set to -1.
bool GLESCallLayer::CheckProgram(int32_t& program)
{
    workclock::Scope timed(workclock::kShaderCompile);
    GLint status = 0;
    GLES_CALL(glGetProgramiv)
    (GLuint(program), GL_LINK_STATUS, &status);
    if (status == 1)
        return true;
    GLint length = 0;
    GLES_CALL(glGetProgramiv)
    (GLuint(program), GL_INFO_LOG_LENGTH, &length);
    if (length > 0)
    {
        std::vector<char> log(size_t(length) + 1, '\0');
        GLES_CALL(glGetProgramInfoLog)
        (GLuint(program), length, nullptr, log.data());
        LogString(Format("-------- GLSL link error: %s\n\n", log.data()).c_str(), 0, "", __LINE__, kLogModeError);
    }
    else
        LogString("-------- GLSL link failed, no info log provided.", 0, "", __LINE__, kLogModeError);
    DeleteProgram(program);
    return false;
}

void GLESCallLayer::DeleteProgram(int32_t& program)
{
    if (program == 0 || program == -1)
        return;
    // GL only marks a program in use for deletion and keeps it alive. Unbinding it first frees it
    // at once, and clearing m_Program keeps the record from matching a later program that gets the
    // same name.
    if (uint32_t(program) == m_Program)
    {
        m_Program = 0;
        m_ProgramHasTessellation = false;
        GLES_CALL(glUseProgram)
        (0);
    }
    GLES_CALL(glDeleteProgram)
    (GLuint(program));
    program = -1;
}

// A shader deleted while attached lives on until it is detached, so this lets GL free it. Pass the
// same array as to CreateProgram.
void GLESCallLayer::DetachShaders(uint32_t program, const int32_t shaders[5])
{
    for (int i = 0; i < 5; ++i)
        if (shaders[i] != 0 && shaders[i] != -1)
            GLES_CALL(glDetachShader)
    (program, GLuint(shaders[i]));
}

void GLESCallLayer::DrawArrays(int topology, int first, int count, int instances)
{
    // With a tessellation stage in the program GL accepts only GL_PATCHES, so the topology asked
    // for is ignored.
    const GLenum mode = m_ProgramHasTessellation ? GL_PATCHES : gles::kTopology[topology];
    // A named local, so that it lives until the draw below has been issued; a temporary would
    // already be gone. The type is 0 because there are no indices.
    const workclock::DrawScope recorded(mode, 0, count, instances);
    if (instances > 1 && (GetGraphicsCaps().shaderCaps & kShaderCapsInstancing) != 0)
        GLES_CALL(glDrawArraysInstanced)
    (mode, first, count, instances);
    else GLES_CALL(glDrawArrays)(mode, first, count);
}

// indexOffset is a byte offset into the bound index buffer, not an address. An indexFormat of 4
// means 32-bit indices and any other value 16-bit.
void GLESCallLayer::DrawElements(int topology, uintptr_t indexOffset, int count, int baseVertex, int instances,
    int indexFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // Skipped with a warning, because reading the buffer as 16-bit indices would draw garbage.
    if (indexFormat == 4 && !caps.has32BitIndexBuffer)
    {
        LogString("OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call", 0, "", __LINE__,
            kLogModeWarning);
        return;
    }
    const GLenum mode = m_ProgramHasTessellation ? GL_PATCHES : gles::kTopology[topology];
    const GLenum type = indexFormat == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    const void* offset = reinterpret_cast<const void*>(indexOffset);
    const bool instanced = instances > 1 && (caps.shaderCaps & kShaderCapsInstancing) != 0;
    const workclock::DrawScope recorded(mode, type, count, instances);
    if (baseVertex != 0 && caps.gles.hasBaseVertex)
    {
        if (instanced)
            GLES_CALL(glDrawElementsInstancedBaseVertex)
        (mode, count, type, offset, instances, baseVertex);
        else GLES_CALL(glDrawElementsBaseVertex)(mode, count, type, offset, baseVertex);
        return;
    }
    if (instanced)
        GLES_CALL(glDrawElementsInstanced)
    (mode, count, type, offset, instances);
    else GLES_CALL(glDrawElements)(mode, count, type, offset);
}

void GLESCallLayer::DrawArraysIndirect(int topology, uint32_t buffer, uintptr_t offset)
{
    BindBuffer(buffer, gles::kBufferDrawIndirect);
    const GLenum mode = m_ProgramHasTessellation ? GL_PATCHES : gles::kTopology[topology];
    // The real counts lie in the GPU buffer and are not known here, so one vertex and one instance
    // are recorded.
    const workclock::DrawScope recorded(mode, 0, 1, 1);
    GLES_CALL(glDrawArraysIndirect)
    (mode, reinterpret_cast<const void*>(offset));
}

void GLESCallLayer::DrawElementsIndirect(int topology, uint32_t buffer, uintptr_t offset, int indexFormat)
{
    BindBuffer(buffer, gles::kBufferDrawIndirect);
    const GLenum mode = m_ProgramHasTessellation ? GL_PATCHES : gles::kTopology[topology];
    const workclock::DrawScope recorded(mode, indexFormat == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, 1, 1);
    GLES_CALL(glDrawElementsIndirect)
    (mode, indexFormat == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(offset));
}

// The draw must use the primitive mode given to glBeginTransformFeedback. GL takes just points,
// lines or triangles there, so the topology has to map to one of these.
void GLESCallLayer::DrawWithTransformFeedback(int topology, int count)
{
    const GLenum mode = gles::kTopology[topology];
    GLES_CALL(glBeginTransformFeedback)
    (mode);
    GLES_CALL(glDrawArrays)
    (mode, 0, count);
    GLES_CALL(glEndTransformFeedback)
    ();
}

void GLESCallLayer::Dispatch(uint32_t x, uint32_t y, uint32_t z)
{
    GLES_CALL(glDispatchCompute)
    (x, y, z);
}

void GLESCallLayer::DispatchIndirect(uint32_t buffer, uintptr_t offset)
{
    BindBuffer(buffer, gles::kBufferDispatchIndirect);
    GLES_CALL(glDispatchComputeIndirect)
    (GLintptr(offset));
}

// Sets the clear values just for the buffers named in glBits. glClear obeys the write masks and
// the scissor, so depth writes, for one, must be on for depth to be cleared.
void GLESCallLayer::Clear(uint32_t glBits, const float color[4], bool alphaOnly, float depth, int stencil)
{
    if (glBits == 0)
        return;
    if (alphaOnly)
        GLES_CALL(glColorMask)
    (GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    if ((glBits & GL_COLOR_BUFFER_BIT) != 0)
        GLES_CALL(glClearColor)
    (color[0], color[1], color[2], color[3]);
    if ((glBits & GL_DEPTH_BUFFER_BIT) != 0)
    {
        if (GetGraphicsCaps().gles.hasClearDepthf)
            GLES_CALL(glClearDepthf)
        (depth);
        else GLES_CALL_TYPED(glClearDepth, ClearDepthFunc)(double(depth));
    }
    if ((glBits & GL_STENCIL_BUFFER_BIT) != 0)
        GLES_CALL(glClearStencil)
    (stencil);
    GLES_CALL(glClear)
    (glBits);
    // Leaves all four channels writable, whatever the mask was before; a caller that had another
    // mask must set it again.
    if (alphaOnly)
        GLES_CALL(glColorMask)
    (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GLESCallLayer::DepthMask(bool write)
{
    GLES_CALL(glDepthMask)
    (write ? GL_TRUE : GL_FALSE);
}

// Framebuffer objects are not shared between contexts, so the name is stored with the key of the
// context it was made in.
GLESContextObject GLESCallLayer::CreateFramebuffer()
{
    GLuint name = 0;
    GLES_CALL(glGenFramebuffers)
    (1, &name);
    return GLESContextObject {int32_t(name), m_ContextKey};
}

// Rectangles are x, y, width, height and are turned into corners for GL. The draw and read
// bindings, the read buffer and the sRGB switch are put back at the end. The intermediate
// framebuffer is used just for scaling a multisampled source without scaled-blit support.
void GLESCallLayer::BlitFramebuffer(const GLESContextObject& source, int readBuffer,
    const GLESContextObject& destination, const GLESContextObject& intermediate,
    const int sourceRect[4], const int destinationRect[4], int buffers)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLESContextObject previousDraw = m_Framebuffers[0];
    const GLESContextObject previousRead = m_Framebuffers[1];
    // GL_SAMPLES describes the draw framebuffer, so the source is bound there for the query; the
    // draw target proper is bound later.
    BindFramebuffer(0, source);
    GLint samples = 0;
    GLES_CALL(glGetIntegerv)
    (GL_SAMPLES, &samples);
    const bool sameSize = sourceRect[2] == destinationRect[2] && sourceRect[3] == destinationRect[3];
    GLenum filter = sameSize ? GL_NEAREST : GL_LINEAR;
    if (!sameSize && samples > 1)
        filter = GL_SCALED_RESOLVE_NICEST_EXT;
    // With the switch on, writing to an sRGB target would encode the colours during the blit. It
    // is left alone when bit 0 of buffers is clear.
    const bool srgbOff = caps.srgbOffDuringBlit && caps.gles.hasSRGBWriteControl &&
                         IsEnabled(gles::kEnableFramebufferSRGB) && (buffers & 1) != 0;
    if (srgbOff)
        Disable(gles::kEnableFramebufferSRGB);
    // The read buffer is state of the bound read framebuffer, so it is asked for before the source
    // is bound.
    GLint previousReadBuffer = GL_BACK;
    GLES_CALL(glGetIntegerv)
    (GL_READ_BUFFER, &previousReadBuffer);
    BindFramebuffer(1, source);
    // A readBuffer of 1 leaves the source's setting alone. Framebuffer 0 has no colour attachments
    // to name, so it takes table entry 2 whatever was asked.
    if (readBuffer != 1)
        GLES_CALL(glReadBuffer)
    (gles::kReadBuffer[source.name == 0 ? 2 : std::clamp(readBuffer, 0, 10)]);
    const GLbitfield mask = gles::kBlitMask[std::clamp(buffers, 0, 3)];
    // GL cannot resolve and scale in one blit without the extension. Example: 4 samples, 1920x1080
    // to 960x540: the first blit resolves at 1920x1080 into intermediate, the second scales that
    // to 960x540 with GL_LINEAR. The intermediate must be single-sampled and cover the source
    // rectangle at the same position.
    if (samples > 1 && !sameSize && !caps.gles.hasBlitScaled)
    {
        BindFramebuffer(0, intermediate);
        GLES_CALL(glBlitFramebuffer)
        (sourceRect[0], sourceRect[1], sourceRect[0] + sourceRect[2],
            sourceRect[1] + sourceRect[3], sourceRect[0], sourceRect[1],
            sourceRect[0] + sourceRect[2], sourceRect[1] + sourceRect[3], mask, GL_NEAREST);
        BindFramebuffer(1, intermediate);
        filter = GL_LINEAR;
    }
    BindFramebuffer(0, destination);
    GLES_CALL(glBlitFramebuffer)
    (sourceRect[0], sourceRect[1], sourceRect[0] + sourceRect[2],
        sourceRect[1] + sourceRect[3], destinationRect[0], destinationRect[1],
        destinationRect[0] + destinationRect[2], destinationRect[1] + destinationRect[3], mask,
        filter);
    // The old read framebuffer has to be bound again before glReadBuffer, or its setting would
    // land on the wrong framebuffer.
    BindFramebuffer(1, previousRead);
    if (readBuffer != 1)
        GLES_CALL(glReadBuffer)
    (GLenum(previousReadBuffer));
    BindFramebuffer(0, previousDraw);
    if (srgbOff)
        Enable(gles::kEnableFramebufferSRGB);
}

// Source and destination use the same rectangle, so nothing is scaled and the empty intermediate
// is never bound. Without blit support nothing is copied and the caller is not told.
void GLESCallLayer::BlitIfSupported(const GLESContextObject& source, int readBuffer,
    const GLESContextObject& destination, int width, int height, int buffers)
{
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
        return;
    const int rect[4] = {0, 0, width, height};
    BlitFramebuffer(source, readBuffer, destination, GLESContextObject(), rect, rect, buffers);
}

void GLESCallLayer::DrawBuffers(int count, const uint32_t* buffers)
{
    // ES has no glDrawBuffer, so it takes the list form even for one buffer. On desktop a count of
    // 0 or 1 reads buffers[0], so the array must hold at least one entry.
    if (count > 1 || gles::IsESLevel(m_Level))
        GLES_CALL(glDrawBuffers)
    (count, buffers);
    else GLES_CALL_TYPED(glDrawBuffer, DrawBufferFunc)(buffers[0]);
}

// Links at once but does not check the result; CheckProgram can. The shader stays attached and
// still belongs to the caller.
uint32_t GLESCallLayer::CreateComputeProgram(uint32_t shader)
{
    const GLuint program = GLES_CALL(glCreateProgram)();
    GLES_CALL(glAttachShader)
    (program, shader);
    GLES_CALL(glLinkProgram)
    (program);
    return program;
}

uint32_t GLESCallLayer::CreateRenderbuffer(int samples, uint32_t internalFormat, int width, int height)
{
    GLuint name = 0;
    GLES_CALL(glGenRenderbuffers)
    (1, &name);
    GLES_CALL(glBindRenderbuffer)
    (GL_RENDERBUFFER, name);
    // One sample or fewer means plain storage, as does a device without multisampled framebuffers,
    // whatever count was asked for.
    if (samples > 1 && GetGraphicsCaps().hasMultisampleFramebuffer)
        GLES_CALL(glRenderbufferStorageMultisample)
    (GL_RENDERBUFFER, samples, internalFormat, width, height);
    else GLES_CALL(glRenderbufferStorage)(GL_RENDERBUFFER, internalFormat, width, height);
    // The renderbuffer binding is left at 0, not at what was bound before the call.
    GLES_CALL(glBindRenderbuffer)
    (GL_RENDERBUFFER, 0);
    return name;
}

// Unbinds whatever renderbuffer is bound, then deletes and writes -1, so a second call with the
// same variable does nothing.
void GLESCallLayer::DeleteRenderbuffer(int32_t& renderbuffer)
{
    if (renderbuffer == 0 || renderbuffer == -1)
        return;
    GLES_CALL(glBindRenderbuffer)
    (GL_RENDERBUFFER, 0);
    const GLuint name = GLuint(renderbuffer);
    GLES_CALL(glDeleteRenderbuffers)
    (1, &name);
    renderbuffer = -1;
}
