#pragma once

#include <cstdint>
#include <vector>

class Object;
class Transform;

// The renderers whose visibility an animator's culling follows (culling modes 1 and 2): the
// first renderer of each game object of its hierarchy, by instance ID, each raising its
// visibility events (0 became visible, 1 became invisible, destroyed) to the animator.
class AnimatorCulling
{
public:
    using Listener = void (*)(void* userData, Object* renderer, int kind);

    // Tracks the hierarchy's renderers, depth first with children in order, in place of those
    // tracked before; their events go to the listener.
    void Track(Transform& root, Listener listener, void* userData);
    // Takes the listener off every tracked renderer still alive and forgets them.
    void Stop(Listener listener, void* userData);
    // A tracked renderer is going: it is no longer counted.
    void Forget(const Object& renderer);
    // Some tracked renderer is in the scene and visible.
    bool IsAnyRendererVisible() const;
    const std::vector<int32_t>& GetTracked() const { return m_Tracked; }

private:
    std::vector<int32_t> m_Tracked;
};
