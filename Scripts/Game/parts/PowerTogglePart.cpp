#include "Scripts/Game/parts/PowerTogglePart.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"

#include <algorithm>

namespace Cobblecart
{
void PowerTogglePart::Awake()
{
    BasePart::Awake();
    curveEffect = GetComponentOf<CurveEffect>(get_gameObject());
    indicatorWidth = on ? kOnWidth : kOffWidth;
    if (IsAlive(indicator))
        indicator->get_transform()->set_localScale(ZizavEngine::Vector3 {indicatorWidth, indicatorWidth, indicatorWidth});
}

void PowerTogglePart::SetPowered(bool powered)
{
    on = powered;
    if (IsAlive(curveEffect))
        curveEffect->SetActive(on);
    if (IsAlive(get_Contraption()))
        get_Contraption()->UpdateComponentPowered(get_ConnectedComponentIndex());
    indicatorWidth = on ? kOnWidth : kOffWidth;
}

void PowerTogglePart::OnActivated()
{
    if (LevelManager::Current() != nullptr)
        LevelFeedback::PlaySoundAt(SoundLibrary::SharedResult(&SoundLibrary::get_ToggleSound), Position());
    SetPowered(!on);
}

void PowerTogglePart::UpdatePart()
{
    if (!IsAlive(get_Contraption()) || !IsAlive(indicator))
        return;
    ZizavEngine::Transform* shown = indicator->get_transform();
    const ZizavEngine::Vector3 scale = shown->get_localScale();
    const float t = std::min(ZizavEngine::Time::get_deltaTime() * 30.0f, 1.0f);
    shown->set_localScale(ZizavEngine::Vector3 {scale.x + (indicatorWidth - scale.x) * t, scale.y + (1.0f - scale.y) * t, scale.z + (1.0f - scale.z) * t});
}
}
