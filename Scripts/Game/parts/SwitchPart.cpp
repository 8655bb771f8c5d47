/*
 * Flips a part between its on and off objects and reports an achievement on the first toggle.
 * Awake decides whether that report is still due, Toggle flips the state and sends it, and
 * ShowState brings both objects in line with isOn.
 */
#include "Scripts/Game/parts/SwitchPart.h"

#include "Content/Manifest/parts/UtilityTypes.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"

namespace Cobblecart
{
void SwitchPart::Awake()
{
    BasePart::Awake();
    ShowState();
    // Reports go out only on platform 0; elsewhere the achievement counts as done from the start,
    // so Toggle returns right after the flip.
    if (GamePlatform::get_Current() != 0)
        achievementDone = true;
    if (GenericSingleton<AchievementReporter>::IsInstantiated())
        if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance(); IsAlive(reporter))
            if (reporter->GetProgress(System::String::New(Manifest::SwitchPart::kAchievement)) >= 100.0)
                achievementDone = true;
}

void SwitchPart::Toggle()
{
    if (LevelManager::Current() != nullptr)
        LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ToggleSound), Position());
    isOn = !isOn;
    ShowState();
    if (achievementDone)
        return;
    if (GamePlatform::get_Current() == 0)
        if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance(); IsAlive(reporter))
            reporter->ReportProgress(System::String::New(Manifest::SwitchPart::kAchievement), 100.0);
    achievementDone = true;
}

// Either object may be absent; the other still follows isOn.
void SwitchPart::ShowState()
{
    if (IsAlive(onObject))
        onObject->SetActive(isOn);
    if (IsAlive(offObject))
        offObject->SetActive(!isOn);
}
}
