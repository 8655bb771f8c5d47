#pragma once

#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class GLESCallLayer;

// Whether a depth graphics format carries stencil bits.
bool GraphicsFormatHasStencilGLES(int graphicsFormat);
// Whether the surface is one of the set's colours or its depth.
bool SetUsesSurfaceGLES(const RenderTargetSetup& set, const RenderSurfaceBase* surface);
// The whole of the set's first surface at its mip level (the back buffer by its drawable's
// extents): a target's viewport and scissor when it is requested. False for a set of nothing.
bool FullTargetRectGLES(const RenderTargetSetup& set, int rect[4]);

// What identifies a framebuffer object: the GL names of its attachments, never the surface
// records (a record can be freed and its address reused while its framebuffer is cached).
struct FramebufferKeyGLES
{
    // Colour count, per colour its texture id and renderbuffer, the depth flag, the depth's
    // renderbuffer, texture id and stencil renderbuffer, then mip level, depth slice and cube
    // face: compared in that order, unsigned.
    static constexpr size_t kWordCount = 1 + 2 * 8 + 4 + 3;
    std::array<uint32_t, kWordCount> words {};

    static FramebufferKeyGLES Of(const RenderTargetSetup& set);
    bool UsesTexture(uint32_t textureID) const;
    bool UsesRenderbuffer(uint32_t name) const;
    bool Uses(const RenderSurfaceBase& surface) const;
    bool operator<(const FramebufferKeyGLES& other) const { return words < other.words; }
    bool operator==(const FramebufferKeyGLES& other) const { return words == other.words; }
};

// The framebuffer objects of one GL context: one cached object per combination of
// attachments, the context's own back-buffer records and what other contexts left it to
// delete. Every operation runs with this context current.
class FramebufferSetupGLES
{
public:
    FramebufferSetupGLES();
    FramebufferSetupGLES(const FramebufferSetupGLES&) = delete;
    FramebufferSetupGLES& operator=(const FramebufferSetupGLES&) = delete;

    void SetCallLayer(GLESCallLayer* layer, uint32_t contextKey);
    // Whether the device may drop attachment contents (an OpenGL ES 3 level with invalidation).
    void SetCanInvalidate(bool canInvalidate) { m_CanInvalidate = canInvalidate; }

    // The framebuffer of the set's attachments, made and attached on first use; the bound
    // framebuffer is left as it was. The set's mip level is attached as given.
    uint32_t GetOrCreateFramebuffer(const RenderTargetSetup& set);
    // The framebuffer of one colour surface, or of one depth surface.
    uint32_t GetOrCreateFramebuffer(RenderSurfaceBase* surface);
    // Enters a framebuffer made elsewhere (the display's own) for the set's attachments.
    void RegisterFramebuffer(const RenderTargetSetup& set, uint32_t framebuffer);
    // Copies the shell's records into this context's back-buffer records, rebuilds the
    // back-buffer set and enters `framebuffer` for it (0: the records' own registered one;
    // without one a framebuffer is made for the set on first use).
    void SetBackBuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth, uint32_t framebuffer);
    // Null until the shell gave this context a back buffer (a depth buffer).
    RenderSurfaceBase* BackBufferColor() { return m_HasBackBuffer ? &m_BackBufferColor : nullptr; }
    RenderSurfaceBase* BackBufferDepth() { return m_HasBackBufferDepth ? &m_BackBufferDepth : nullptr; }
    bool IsBackBufferRecord(const RenderSurfaceBase* surface) const
    {
        return surface == &m_BackBufferColor || surface == &m_BackBufferDepth;
    }
    const RenderTargetSetup& GetBackBufferSet() const { return m_BackBufferSet; }
    // The back buffer's framebuffer in this context (0: the system one, or none made yet).
    uint32_t GetBackBufferFramebuffer() const;

    // The target this context switches to at its next draw, clear or read: each context keeps
    // its own, so a context made current again goes on where it left off. Leaving the current
    // set drops what its surfaces need not store; the set's framebuffer is made now, attached
    // at `framebufferMip`, and its viewport and scissor are the whole first surface.
    void SetPending(const RenderTargetSetup& set, int framebufferMip = 0);
    RenderTargetSetup& GetPendingSet() { return m_PendingSet; }
    const RenderTargetSetup& GetPendingSet() const { return m_PendingSet; }
    bool IsPending() const { return m_Pending; }
    bool IsPendingValid() const { return m_PendingValid; }
    void MarkPending() { m_Pending = true; }
    void ClearPending() { m_Pending = false; }
    // The pending set's framebuffer as made at the request (0 for a set of nothing).
    uint32_t GetPendingFramebuffer() const { return m_PendingFramebuffer; }

    enum BindWhich
    {
        kBindBackBuffer = 0,
        kBindPending = 1,
        kBindCurrent = 2,
    };
    // Makes the back-buffer set, the pending set or the current set again the bound one, then
    // sends the requested viewport and scissor where GL has others.
    void Bind(BindWhich which);
    const RenderTargetSetup& GetCurrentSet() const { return m_CurrentSet; }
    uint32_t GetCurrentFramebuffer() const { return m_CurrentFramebuffer; }
    bool IsCurrentValid() const { return m_CurrentValid; }
    // The GL side was changed behind the setup (a reset, a plug-in): the pending set is bound
    // again at the next apply, with the viewport and scissor sent again.
    void Invalidate();
    // The context has just become current: its back buffer (and `backBufferFramebuffer`, when
    // given) entered again, a target it can still bind re-established, what other contexts left
    // it to delete deleted.
    void Reset(uint32_t backBufferFramebuffer);
    // The rectangle (x, y, width, height) requested; sent at once unless a switch is waiting
    // (the switch sends it), and only when GL has another one.
    void SetViewport(const int rect[4]);
    void SetScissor(const int rect[4]);

    // Drops the contents of the marked colours (bit i: colour i) and of depth and stencil in
    // the current framebuffer, where the context can.
    void InvalidateAttachments(uint32_t colorMarks, bool depth, bool separateStencil);
    // Drops depth and stencil at the end of a pass; with `backBufferOnly` only while the back
    // buffer is current.
    void DiscardAtEnd(bool backBufferOnly, bool separateStencil);

    // In this context: detaches and deletes every framebuffer using the surface and leaves a
    // target that does not use it: the pending one when only the bound one used it, else the
    // back buffer (with the error for an active target). True when the back buffer became the
    // pending target.
    bool OnSurfaceDestroyed(const RenderSurfaceBase& surface);
    static void LogActiveTargetDestroyed();
    // For a context that is not current: the surface leaves the current set and its names are
    // kept until the context is current again.
    void QueueSurfaceDeletion(const RenderSurfaceBase& surface);
    // The queued names' framebuffers go (the context has just become current).
    void RunDeferredDeletions();
    size_t GetDeferredDeletionCount() const { return m_DeferredTextures.size() + m_DeferredRenderbuffers.size(); }

    // Deletes every framebuffer this setup made (the context record goes).
    void DeleteAll();
    // The context is gone with its objects: every name is forgotten.
    void Forget();
    const std::map<FramebufferKeyGLES, uint32_t>& GetFramebuffers() const { return m_Framebuffers; }

private:
    void LabelFromAttachments(const RenderTargetSetup& set, uint32_t framebuffer);
    void AttachTexture(const RenderSurfaceBase& surface, uint32_t attachment, const RenderTargetSetup& set, bool multiview);
    // Deletes the framebuffers whose key answers `uses`; true when the current one went.
    template<typename Uses>
    bool DeleteFramebuffersWhere(Uses uses);
    void DeleteFramebuffer(uint32_t name, const FramebufferKeyGLES& key);
    void RebuildBackBufferSet();
    // The pending set's framebuffer, found by its key or made (0 for a set of nothing).
    uint32_t PendingFramebuffer();
    // After a surface left the sets: true when the back buffer became the pending target.
    bool ReestablishTarget(bool currentUsed, bool pendingUsed);
    void SendViewportAndScissor();

    GLESCallLayer* m_Layer = nullptr;
    uint32_t m_ContextKey = 0;
    bool m_CanInvalidate = false;
    std::map<FramebufferKeyGLES, uint32_t> m_Framebuffers;
    // Framebuffers entered from outside (the display's): never deleted here.
    std::vector<uint32_t> m_Registered;

    RenderSurfaceBase m_BackBufferColor;
    RenderSurfaceBase m_BackBufferDepth;
    bool m_HasBackBuffer = false;
    bool m_HasBackBufferDepth = false;
    RenderTargetSetup m_BackBufferSet;
    uint32_t m_BackBufferFramebuffer = 0;

    // The viewport and scissor as last sent; unknown after an invalidation.
    std::array<int, 4> m_Viewport {};
    std::array<int, 4> m_Scissor {};
    bool m_ViewportKnown = false;
    bool m_ScissorKnown = false;
    // As requested for the pending target; none before the first request.
    std::array<int, 4> m_RequestedViewport {};
    std::array<int, 4> m_RequestedScissor {};
    bool m_ViewportRequested = false;
    bool m_ScissorRequested = false;

    RenderTargetSetup m_CurrentSet;
    uint32_t m_CurrentFramebuffer = 0;
    bool m_CurrentValid = false;

    RenderTargetSetup m_PendingSet;
    uint32_t m_PendingFramebuffer = 0;
    int m_PendingFramebufferMip = 0;
    bool m_Pending = true;
    bool m_PendingValid = false;

    std::vector<uint32_t> m_DeferredTextures;
    std::vector<uint32_t> m_DeferredRenderbuffers;
};
