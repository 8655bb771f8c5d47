#pragma once

#include <cstdint>

class Renderer;
class Transform;

// Keeps the renderers' world matrices and bounds in step with their transforms: each renderer
// type owns a transform-change system; a pass brings every changed renderer up to date.
class RendererUpdateManager
{
public:
    // Brings one renderer's transform info up to date.
    using UpdateFunction = void (*)(Renderer& renderer);

    static constexpr int kTypeCount = 12;

    RendererUpdateManager();
    ~RendererUpdateManager();
    RendererUpdateManager(const RendererUpdateManager&) = delete;
    RendererUpdateManager& operator=(const RendererUpdateManager&) = delete;

    // Registers the type's change system (change kinds position, rotation, scale, custom).
    void RegisterRendererType(int type, UpdateFunction update);
    void UnregisterRendererType(int type);
    int GetSystem(int type) const { return type >= 0 && type < kTypeCount ? m_Entries[type].system : -1; }

    void AddRenderer(Renderer& renderer);
    void RemoveRenderer(Renderer& renderer);
    // The same for a renderer of the type whose transform is given.
    void RemoveRenderer(int type, Transform& transform);
    // Marks the renderer's transform changed for the systems interested in it.
    void DirtyTransform(Renderer& renderer);
    // Every renderer whose transform changed since the last pass.
    void UpdateAll();
    void UpdateRenderer(Renderer& renderer);
    // Counts the frames in which some camera drew motion vectors.
    void AdvanceMotionVectorFrame() { ++m_MotionVectorFrame; }
    uint32_t GetMotionVectorFrame() const { return m_MotionVectorFrame; }

private:
    struct Entry
    {
        int system = -1;
        UpdateFunction update = nullptr;
    };
    Entry m_Entries[kTypeCount];
    uint32_t m_MotionVectorFrame = 0;
};

RendererUpdateManager& GetRendererUpdateManager();
extern const char* const kRendererTypeNames[RendererUpdateManager::kTypeCount];
