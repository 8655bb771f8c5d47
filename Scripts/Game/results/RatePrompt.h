#pragma once

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine
{
class Collider;
}

// Asks the player to rate the game in the store every fifteenth start, through the shell's
// native alert, until the player has answered it once (either button).
namespace Cobblecart
{
class RatePrompt : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RatePrompt, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kStartsPerPrompt = 15;
    static constexpr std::int32_t kStoreRatingLink = 23;

    void Awake();
    DO2RUR_METHOD(Awake)
    plat::do2rur::Iterator ShowAfterDelay();
    void Show(System::String* title, System::String* message, System::String* rateButton, System::String* laterButton);
    // The alert's answer: the pressed button's index as decimal text.
    void OnButtonPressed(System::String* index);
    DO2RUR_METHOD(OnButtonPressed)
    DO2RUR_END
};

// Whether the player may still be asked to rate: until the prompt was answered once, or the
// game rated; rating opens the store's rating page and counts as the answer.
struct RatingPrompt
{
    static bool CanShow();
    static void Rate();
};

// A level zone that completes one achievement when a machine part enters it; it removes itself
// when there is nothing left to complete.
class AchievementTrigger : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AchievementTrigger, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, achievementId)

    void Start();
    DO2RUR_METHOD(Start)
    void OnTriggerEnter(ZizavEngine::Collider* other);
    DO2RUR_METHOD(OnTriggerEnter)
    DO2RUR_END
};
}
