#pragma once

#include <vector>

class GameObject;
class Object;

// The garage's animated objects and their legacy clips.
struct AnimationContent
{
    // Stored in the scene's file in this order.
    std::vector<Object*> objects;
    // Hierarchies the tool destroys after writing.
    std::vector<GameObject*> roots;
    // Assets (clips and the script asset) the tool destroys after writing.
    std::vector<Object*> assets;
};

// The lamp draws the badge's sprite with its material.
AnimationContent MakeAnimationContent(GameObject& badge);
