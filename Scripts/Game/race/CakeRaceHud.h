#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

// What a running cake race shows: the clock, the player's and the opponent's badges (name,
// level, score and five stars each) and a character whose mood follows the race. The opponent's
// recorded race is replayed live: each of its cakes is credited when the player's clock reaches
// the time it was taken at.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class CakeRaceMode;
class SkeletonAnimation;
struct CakeRaceEvent;

// A mood number and the character's animation for it.
class AnimationForValue : public System::Object
{
    DO2RUR_CLASS(AnimationForValue, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_FIELD(Public, System::String*, animationName)
    DO2RUR_END
};

class RaceBadge : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(RaceBadge, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, appearAnimation)
    DO2RUR_FIELD(Public, System::String*, idleAnimation)
    DO2RUR_FIELD(Public, System::String*, collectAnimation)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, scoreTexts)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, nameTexts)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, levelTexts)
    DO2RUR_FIELD(Private, plat::do2rur::Array<SkeletonAnimation*>*, stars)
    DO2RUR_FIELD(Private, std::int32_t, starsLit)

    void SetInfo(const std::string& name, std::int32_t level);
    // The stars appear, none lit; they are found among the children the first time.
    void Show();
    void LightNextStar();
    void SetScoreText(const std::string& text);
    std::int32_t get_StarsLit() { return starsLit; }
    DO2RUR_END
};

class CakeRaceHud : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(CakeRaceHud, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<AnimationForValue*>*, moodAnimations)
    DO2RUR_FIELD(Public, SkeletonAnimation*, character)
    DO2RUR_FIELD(Public, plat::do2rur::Array<RaceBadge*>*, badges)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, clockTexts)
    DO2RUR_FIELD(Private, CakeRaceMode*, mode)
    // The opponent's entries credited so far, by cake index.
    DO2RUR_FIELD(Private, plat::do2rur::Array<bool>*, credited)
    DO2RUR_FIELD(Private, std::int32_t, creditedCount)
    // The mood timers: seconds until the half-time and the last-seconds moods, -1 when unset.
    DO2RUR_FIELD(Private, float, halfTimeIn)
    DO2RUR_FIELD(Private, float, lastSecondsIn)
    DO2RUR_FIELD(Private, float, startMoodsIn)

    static constexpr float kStartMoodDelay = 1.0f;
    static constexpr float kLastSeconds = 10.0f;

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    void ShowScore(std::int32_t value);
    void OnPlayerCake();
    void PlayMood(std::int32_t value, bool clearFirst, bool loop);
    // The timers' moods: the start (once, then its loop), half time and the last seconds.
    void PlayStartMoods();
    DO2RUR_METHOD(PlayStartMoods)
    void PlayHalfTimeMood();
    DO2RUR_METHOD(PlayHalfTimeMood)
    void PlayLastSecondsMood();
    DO2RUR_METHOD(PlayLastSecondsMood)
    void ShowClock(float seconds);
    // Credits the opponent's cakes whose time the player's clock has reached.
    void ReplayOpponent();
    static std::string ClockText(float seconds);
    CakeRaceMode* get_Mode() { return mode; }
    DO2RUR_END

private:
    static void OnRaceEvent(System::Object* target, const CakeRaceEvent& event);
};
}
