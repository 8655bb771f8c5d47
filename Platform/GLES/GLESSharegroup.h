#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace plat
{
class EAGLLayer;

// Objects (textures, buffers, renderbuffers, programs) shared by the contexts of one group.
// The group also remembers which renderbuffer takes its storage from which layer.
class GLESSharegroup
{
public:
    GLESSharegroup() = default;
    GLESSharegroup(const GLESSharegroup&) = delete;
    GLESSharegroup& operator=(const GLESSharegroup&) = delete;

    // The layer the renderbuffer takes its storage from; null when none.
    std::shared_ptr<EAGLLayer> LayerOfRenderbuffer(unsigned renderbuffer) const;

private:
    friend class GLESContext;

    void* AnyContext() const;
    void AddContext(void* context);
    void RemoveContext(void* context);
    void AttachLayer(unsigned renderbuffer, const std::shared_ptr<EAGLLayer>& layer);
    void DetachLayer(unsigned renderbuffer);

    mutable std::mutex m_Mutex;
    std::vector<void*> m_Contexts;
    std::vector<std::pair<unsigned, std::weak_ptr<EAGLLayer>>> m_Layers;
};
}
