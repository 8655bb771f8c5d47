#pragma once

#include "Runtime/GfxDevice/opengles/FramebufferSetupGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"

#include <cstdint>
#include <map>
#include <memory>

// What the device keeps per GL context: framebuffer and vertex-array objects are objects of
// one context and cannot be used or deleted from another; each context has its own back-buffer
// records.
struct ContextRecordGLES
{
    uint32_t key = kNoContextKey;
    GLESCallLayer* callLayer = nullptr;
    FramebufferSetupGLES framebufferSetup;
    // {0, kNoContextKey} without vertex-array objects.
    GLESContextObject vertexArray;
};

// The records of every context the device has drawn on. The first one registered is the
// default; key 1 names the context current on the calling thread.
class ContextManagerGLES
{
public:
    static constexpr uint32_t kCurrentThreadContext = 1;

    // Makes the key's record current (creating it on first use) and brings the call layer to
    // that context.
    ContextRecordGLES& MakeCurrent(GLESCallLayer& layer, uint32_t key);
    ContextRecordGLES* GetCurrent() const { return m_Current; }
    uint32_t GetCurrentKey() const { return m_CurrentKey; }
    uint32_t GetDefaultKey() const { return m_DefaultKey; }
    size_t GetRecordCount() const { return m_Records.size(); }
    const std::map<uint32_t, std::unique_ptr<ContextRecordGLES>>& GetRecords() const { return m_Records; }
    // The current record's vertex-array object, made again when the GL no longer knows it.
    GLESContextObject GetDefaultVertexArray();
    // Forgets the objects of every record without deleting them (their context is gone); each
    // record gets a new vertex-array object when it is next current.
    void ForgetContextObjects();

private:
    std::map<uint32_t, std::unique_ptr<ContextRecordGLES>> m_Records;
    uint32_t m_CurrentKey = kNoContextKey;
    ContextRecordGLES* m_Current = nullptr;
    uint32_t m_DefaultKey = kNoContextKey;
    ContextRecordGLES* m_Default = nullptr;
};
