#pragma once

#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// For each of the three collectible types, a marker shown once every variant of the type that
// carries the second state flag is collected; the first time this display finds a type complete
// it spawns the type's reveal animation, parked far to the side where its own view films it.
namespace Cobblecart
{
class SkeletonAnimation;

// Where a reveal animation comes from: the skeleton whose animations it plays, its skin and
// the skeleton's three options; the animation is made under this object's parent.
class SkeletonReveal : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(SkeletonReveal, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, SkeletonAnimation*, skeletonData)
    DO2RUR_FIELD(Public, System::String*, skinName)
    DO2RUR_FIELD(Public, bool, overwrite)
    DO2RUR_FIELD(Public, bool, playFirst)
    DO2RUR_FIELD(Public, bool, loop)
    DO2RUR_END
};

class CollectionCompleteDisplay : public CachedBehaviour
{
    DO2RUR_CLASS(CollectionCompleteDisplay, CachedBehaviour)
public:
    static constexpr float kRevealX = 10000.0f;

    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, completeMarker1)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, completeMarker2)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, completeMarker3)
    DO2RUR_FIELD(Public, SkeletonReveal*, reveal1)
    DO2RUR_FIELD(Public, SkeletonReveal*, reveal2)
    DO2RUR_FIELD(Public, SkeletonReveal*, reveal3)
    DO2RUR_FIELD(Public, bool, revealed1)
    DO2RUR_FIELD(Public, bool, revealed2)
    DO2RUR_FIELD(Public, bool, revealed3)

    DO2RUR_FIELD(Private, bool, started)

    void Start()
    {
        started = true;
        RefreshDisplay();
    }
    DO2RUR_METHOD(Start)
    // The screen it sits on shows again: the categories as they are now (the first showing
    // is the start's).
    void OnEnable()
    {
        if (started)
            RefreshDisplay();
    }
    DO2RUR_METHOD(OnEnable)
    static bool IsTypeComplete1() { return IsTypeComplete(1); }
    static bool IsTypeComplete2() { return IsTypeComplete(2); }
    static bool IsTypeComplete3() { return IsTypeComplete(3); }
    // No variant of the type both uncollected and carrying the second state flag.
    static bool IsTypeComplete(std::int32_t type);
    void RefreshDisplay();
    DO2RUR_METHOD(RefreshDisplay)
    static plat::do2rur::Iterator RevealAfterFrame(SkeletonReveal* reveal);
    DO2RUR_END
};
}
