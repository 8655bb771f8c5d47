/*
 * Keeps, under one mutex, the contexts of a share group and a table from renderbuffer name to the
 * layer that gives it storage. Layers are held weakly, so an entry does not keep its layer alive,
 * and a lookup can give null while the entry is still there.
 */
#include "Platform/GLES/GLESSharegroup.h"

#include <algorithm>

namespace plat
{
std::shared_ptr<EAGLLayer> GLESSharegroup::LayerOfRenderbuffer(unsigned renderbuffer) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& entry : m_Layers)
    {
        if (entry.first == renderbuffer)
            return entry.second.lock();
    }
    return nullptr;
}

void* GLESSharegroup::AnyContext() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The earliest context still registered, as adding appends and erasing keeps the order.
    return m_Contexts.empty() ? nullptr : m_Contexts.front();
}

void GLESSharegroup::AddContext(void* context)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Contexts.push_back(context);
}

void GLESSharegroup::RemoveContext(void* context)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Contexts.erase(std::remove(m_Contexts.begin(), m_Contexts.end(), context), m_Contexts.end());
}

void GLESSharegroup::AttachLayer(unsigned renderbuffer, const std::shared_ptr<EAGLLayer>& layer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Attaching again replaces the layer in place, so a renderbuffer has at most one entry.
    for (auto& entry : m_Layers)
    {
        if (entry.first == renderbuffer)
        {
            entry.second = layer;
            return;
        }
    }
    m_Layers.emplace_back(renderbuffer, layer);
}

void GLESSharegroup::DetachLayer(unsigned renderbuffer)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Layers.erase(std::remove_if(m_Layers.begin(), m_Layers.end(),
                       [&](const auto& entry) { return entry.first == renderbuffer; }),
        m_Layers.end());
}
}
