/*
 * Runs two small labels. The first adds up frame time and moves the level flow on at the first
 * pointer press after more than a second; the second finds its text mesh at start and writes the
 * progress number into it.
 */
#include "Scripts/Game/ui/HudLabels.h"

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"
#include "Scripts/Game/ui/GuiManager.h"

#include <string>

namespace Cobblecart
{
void ContinueOnTap::Update()
{
    elapsed += ZizavEngine::Time::get_deltaTime();
    PointerInput* pointer = GuiManager::GetPointerInput();
    // The down flag belongs to the press frame, so a finger held since before the second passed
    // must lift and press again. An open dialog blanks the record and blocks the tap.
    if (pointer != nullptr && pointer->down && !tapped && elapsed > 1.0f)
    {
        tapped = true;
        Continue();
    }
}

void ContinueOnTap::Continue()
{
    if (continued)
        return;
    // Set before the flow is called, so a repeated call, even from inside the flow, does nothing.
    continued = true;
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); IsAlive(flow))
        flow->Continue();
}

void ContinueOnTap::PlayTapSound()
{
    if (LevelManager* level = LevelManager::Current(); IsAlive(level))
        LevelFeedback::PlaySound(SoundLibrary::SharedResult(&SoundLibrary::get_PlaceSound));
}

void ProgressNumberLabel::Start()
{
    // A label assigned beforehand is kept.
    if (!IsAlive(label))
        label = plat::do2rur::As<ZizavEngine::TextMesh>(get_gameObject()->GetComponentInChildren(TypeOfClass<ZizavEngine::TextMesh>()));
    Refresh();
}

void ProgressNumberLabel::Refresh()
{
    if (!IsAlive(label))
        return;
    // The merged value of the cloud copy while the store is there (no cloud copy on this device).
    const std::int32_t value = GameProgress::IsAvailable() ? GameProgress::SyncWithCloud() : 0;
    label->set_text(System::String::New(std::to_string(value).c_str()));
}
}
