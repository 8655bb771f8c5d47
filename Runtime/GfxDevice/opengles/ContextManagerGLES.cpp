/*
 * Keeps one record per GL context and switches the call layer between them. MakeCurrent finds or
 * creates the record for a key, makes the first one the default, and then brings the layer's
 * context key, cached state and default vertex array into line with it. Records are not erased
 * here, so the raw current and default pointers into the map stay valid.
 */
#include "Runtime/GfxDevice/opengles/ContextManagerGLES.h"

#include "Runtime/Shaders/GraphicsCaps.h"

namespace
{
// The object belongs to the context the layer is on, so the layer's key must be set before this is
// called.
GLESContextObject MakeVertexArray(GLESCallLayer& layer)
{
    if (!GetGraphicsCaps().gles.isLevel31OrAboveA || layer.GetContextKey() == kNoContextKey)
        return GLESContextObject {0, kNoContextKey};
    return layer.CreateVertexArray();
}

// The call layer's cached state describes the context it was last reset on.
void Resync(GLESCallLayer& layer, ContextRecordGLES& record)
{
    if (record.key == kNoContextKey)
        return;
    layer.SetDefaultVertexArray(record.vertexArray);
    if (layer.GetContextKey() != record.key || !layer.IsCacheValid())
    {
        layer.SetContextKey(record.key);
        layer.Reset();
    }
}
}

ContextRecordGLES& ContextManagerGLES::MakeCurrent(GLESCallLayer& layer, uint32_t key)
{
    const bool currentThread = key == kCurrentThreadContext;
    if (currentThread)
        key = GLESCallLayer::CurrentContextKey();
    // Once a record exists, a request for the calling thread's context selects the default record;
    // the thread's own key is used only to register the first one.
    if (currentThread && !m_Records.empty())
    {
        m_Current = m_Default;
        m_CurrentKey = m_DefaultKey;
        Resync(layer, *m_Current);
        return *m_Current;
    }
    // The null test matters on the first call: m_CurrentKey starts as kNoContextKey, so that key
    // would match without a record behind it.
    if (key != m_CurrentKey || m_Current == nullptr)
    {
        std::unique_ptr<ContextRecordGLES>& slot = m_Records[key];
        if (!slot)
        {
            slot = std::make_unique<ContextRecordGLES>();
            slot->key = key;
            slot->callLayer = &layer;
            slot->framebufferSetup.SetCallLayer(&layer, key);
            layer.SetContextKey(key);
            slot->vertexArray = key != kNoContextKey ? MakeVertexArray(layer) : GLESContextObject {0, kNoContextKey};
            if (m_Default == nullptr)
            {
                m_Default = slot.get();
                m_DefaultKey = key;
            }
        }
        m_Current = slot.get();
        m_CurrentKey = key;
    }
    Resync(layer, *m_Current);
    // A record whose objects went with a lost context gets its vertex-array object back here.
    if (m_Current->key != kNoContextKey && m_Current->vertexArray.key == kNoContextKey && GetGraphicsCaps().gles.isLevel31OrAboveA)
    {
        m_Current->vertexArray = MakeVertexArray(layer);
        layer.SetDefaultVertexArray(m_Current->vertexArray);
    }
    return *m_Current;
}

GLESContextObject ContextManagerGLES::GetDefaultVertexArray()
{
    if (m_Current == nullptr)
        return GLESContextObject {0, kNoContextKey};
    GLESCallLayer& layer = *m_Current->callLayer;
    // Asks the GL rather than trusting the stored name, and gives the layer the replacement so
    // that both agree.
    if (GetGraphicsCaps().gles.isLevel31OrAboveA && m_Current->key != kNoContextKey && !layer.IsVertexArray(m_Current->vertexArray))
    {
        m_Current->vertexArray = MakeVertexArray(layer);
        layer.SetDefaultVertexArray(m_Current->vertexArray);
    }
    return m_Current->vertexArray;
}

void ContextManagerGLES::ForgetContextObjects()
{
    for (auto& entry : m_Records)
    {
        entry.second->framebufferSetup.Forget();
        // This empty value is what MakeCurrent looks for when it decides to make a new object.
        entry.second->vertexArray = GLESContextObject {0, kNoContextKey};
    }
}
