#pragma once

#include <vector>

class GameObject;
class Object;

// The garage's animator: the signalman, its controller and its script.
struct AnimatorContent
{
    // Stored in the scene's file in this order.
    std::vector<Object*> objects;
    // Hierarchies the tool destroys after writing.
    std::vector<GameObject*> roots;
    // Assets the tool destroys after writing.
    std::vector<Object*> assets;
};

// The figure's parts are drawn with the badge's sprite and material.
AnimatorContent MakeAnimatorContent(const GameObject& badge);
