#pragma once

#include "Runtime/Utilities/LinkedList.h"

// What a sprite tells the objects that display it.
class SpriteUser
{
public:
    virtual void OnSpriteDestroy() = 0;
    virtual void OnSpriteChanged() = 0;
    virtual ~SpriteUser() = default;
    virtual void UpdateCachedSprite(bool updateBounds) = 0;
};

using SpriteUserNode = ListNode<SpriteUser>;
