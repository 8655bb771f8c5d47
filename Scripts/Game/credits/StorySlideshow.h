#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The story scenes between parts of the game: picture slides that fade in, glide to the left
// and fade out one after another (the last one stays), sound cues timed from the start, a
// continue button, an information panel and a link. Continuing decides where the game goes
// next and marks the story seen.
namespace ZizavEngine
{
class AudioSource;
}

namespace Cobblecart
{
class SlideEntry : public System::Object
{
    DO2RUR_CLASS(SlideEntry, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, slide)
    DO2RUR_FIELD(Public, float, speed)
    // Alpha units per second.
    DO2RUR_FIELD(Public, float, fadeSpeed)
    void Ctor();
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

class TimedSoundCue : public System::Object
{
    DO2RUR_CLASS(TimedSoundCue, System::Object)
public:
    // Seconds from the start.
    DO2RUR_FIELD(Public, float, time)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, sound)
    DO2RUR_FIELD(Public, float, volume)
    void Ctor();
    DO2RUR_METHOD(Ctor)
    DO2RUR_END
};

class StorySlideshow : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(StorySlideshow, ZizavEngine::NuboBehaviour)
public:
    // Where Continue goes.
    static constexpr std::int32_t kStepFirstLevel = 0;
    static constexpr std::int32_t kStepGroupScreen = 1;
    static constexpr std::int32_t kStepSameLevel = 2;
    static constexpr std::int32_t kStepNextLevel = 3;
    static constexpr std::int32_t kStepGroupScreenToo = 4;
    static constexpr std::int32_t kStepAlternativeScreen = 5;
    static constexpr std::int32_t kLinkKind = 22;
    static constexpr float kNarrowShift = 2.5f;

    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, music)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, continueButton)
    DO2RUR_FIELD(Private, float, referenceStartX)
    DO2RUR_FIELD(Private, float, startX)
    DO2RUR_FIELD(Private, std::int32_t, cueIndex)
    DO2RUR_FIELD(Private, float, elapsed)
    DO2RUR_FIELD(Public, plat::do2rur::Array<SlideEntry*>*, slides)
    DO2RUR_FIELD(Public, std::int32_t, nextStep)
    DO2RUR_FIELD(Public, plat::do2rur::Array<TimedSoundCue*>*, soundCues)
    DO2RUR_FIELD(Public, std::int32_t, currentSlide)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, infoPanel)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    plat::do2rur::Iterator Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    plat::do2rur::Iterator RunSlides();
    void PlayDueSoundCue();
    static void SetChildrenAlpha(SlideEntry* entry, float alpha, bool activate);
    float GetSlideDuration(std::int32_t index);
    void Continue();
    DO2RUR_METHOD(Continue)
    void OpenLink();
    DO2RUR_METHOD(OpenLink)
    void ShowInfoPanel();
    DO2RUR_METHOD(ShowInfoPanel)
    void HideInfoPanel();
    DO2RUR_METHOD(HideInfoPanel)
    static void LogPanelEvent(const char* eventName, const char* value);

    float get_StartX() { return startX; }
    float get_ReferenceStartX() { return referenceStartX; }
    float get_Elapsed() { return elapsed; }
    std::int32_t get_CueIndex() { return cueIndex; }
    static bool IsNarrowScreen();
    DO2RUR_END

private:
    void ComputeStartX(float slideWidth);
    static System::String* SeenKey();
};
}
