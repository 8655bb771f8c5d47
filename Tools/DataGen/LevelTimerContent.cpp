/*
 * Builds the level timer's display under the level camera: the elapsed time, the target time, a
 * shadow for each, and a caption beside the target. The labels take their names from
 * LevelTimerDisplay's own list, which ties this hierarchy to the script attached at the end. The
 * camera has to be in the content before this runs.
 */
#include "Tools/DataGen/levels/LevelTimerContent.h"

#include <cstring>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/levels/LevelTimer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/level/LevelTimerDisplay.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

namespace
{
namespace Timer = Manifest::LevelTimer;

// Fixes the character size for all the timer's labels, so that a text and its shadow can't differ
// in size.
GameObject& TimerLabel(const char* name, const char* text, const Vector3f& position, GameObject* parent, const uint8_t (&colour)[4], const FontContent& fonts,
    GameLevelContent& content)
{
    return AddContentLabel(*parent, name, position, text, Timer::kCharacterSize, colour, fonts, content);
}
}

void MakeLevelTimerContent(GameLevelContent& content, const FontContent& fonts)
{
    GameObject* camera = FindContentRoot(content, Manifest::Level::kCamera);
    // Without the camera root nothing is added at all.
    if (camera == nullptr)
        return;
    // The places in this list count: 0 elapsed, 1 its shadow, 2 target, 3 its shadow, 4 caption.
    const char* const* names = Cobblecart::LevelTimerDisplay::TimerChildNames;
    GameObject& display = MakeContentObject(Timer::kObject, camera, Vector3f(Timer::kAt[0], Timer::kAt[1], Manifest::LevelOverlay::kLocalDepth), content);
    // Right and down by the same offset, and 0.01 along z so that the shadow doesn't share its
    // text's depth. Each shadow is a child of its text and moves with it.
    const Vector3f shadowAt(Timer::kShadowOffset, -Timer::kShadowOffset, 0.01f);
    // Blank until the run shows its time; the target fills at the start.
    GameObject& elapsed = TimerLabel(names[0], Timer::kStartText, Vector3f(0, 0, 0), &display, Timer::kTextColour, fonts, content);
    TimerLabel(names[1], Timer::kStartText, shadowAt, &elapsed, Timer::kShadowColour, fonts, content);
    GameObject& target = TimerLabel(names[2], "", Vector3f(0, -Timer::kLineGap, 0), &display, Timer::kTextColour, fonts, content);
    TimerLabel(names[3], "", shadowAt, &target, Timer::kShadowColour, fonts, content);
    TimerLabel(names[4], Timer::kTargetCaption, Vector3f(-Timer::kCaptionOffset, -Timer::kLineGap, 0), &display, Timer::kTextColour, fonts, content);
    auto& timer = AttachContentScript<Cobblecart::LevelTimerDisplay>(display, MakeContentScript(*Cobblecart::LevelTimerDisplay::StaticClass(), content), content);
    // One colour per tier, three in all; the table gives red, green and blue, and alpha is fixed
    // at 1.
    timer.tierColors = plat::do2rur::NewArray<ZizavEngine::Color>(3);
    for (int tier = 0; tier < 3; ++tier)
        (*timer.tierColors)[tier] = ZizavEngine::Color {Timer::kTierColours[tier][0], Timer::kTierColours[tier][1], Timer::kTierColours[tier][2], 1.0f};
}
