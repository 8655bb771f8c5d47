#pragma once

#include <cstdint>

#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// The screen a level shows in its ad-reward state while the ad service has an image ad ready:
// the ad's image fitted to the screen, one random item of those the level offers given to the
// player, the display reported to the ad service; a tap on the image opens the ad, and the ad
// is hidden when the screen goes. Without an image, or with no item to give, the level moves on
// at once. While it is up it is an input blocker, and escape moves the level on.
namespace ZizavEngine
{
class Texture;
}

namespace Cobblecart
{
struct KeyPressedEvent;

class AdRewardPanel : public CachedBehaviour
{
    DO2RUR_CLASS(AdRewardPanel, CachedBehaviour)
public:
    static constexpr std::int32_t kAdRewardState = 18;
    static constexpr std::int32_t kContinueCode = 29;
    static constexpr std::int32_t kEscapeKey = 27;
    // The item types of the store's item event, for rewards A, B and C.
    static constexpr std::int32_t kItemTypes[3] = {44, 45, 46};

    DO2RUR_FIELD(Public, AtlasQuad*, imageHolder)
    DO2RUR_FIELD(Public, ZizavEngine::Texture*, image)
    // The generator's state, seeded from the clock's ticks at Awake.
    DO2RUR_FIELD(Private, std::int32_t, random)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardAMarker)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardCMarker)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardBMarker)
    // The reward given, 0 to 2 for A to C; -1 before.
    DO2RUR_FIELD(Private, std::int32_t, granted)

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void ShowImage(ZizavEngine::Texture* texture);
    void Continue();
    void OnKey(std::int32_t keyCode);
    void OnAdClicked();
    DO2RUR_METHOD(OnAdClicked)
    void FitImage();
    void GrantRandomReward();
    std::int32_t get_Granted() { return granted; }
    // 0, 1 or 2, from the generator.
    std::int32_t NextDraw();
    void SetSeed(std::int32_t seed) { random = seed != 0 ? seed : 1; }
    DO2RUR_END

private:
    static void OnKeyEvent(System::Object* target, const KeyPressedEvent& event);
};
}
