/*
 * Runs a switch part that powers its connected piece of the machine and shows its state. A tap
 * flips the state through SetPowered, which informs the curve effect and the machine and sets a
 * target width; UpdatePart then eases the indicator towards it. Separately, UpdateArms asks the
 * machine which sides can connect, and ArmsFor turns the answer into the arms to show.
 */
#include "Scripts/Game/parts/PowerTogglePart.h"

#include "Content/Manifest/parts/Toggles.h"

#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/GridDirections.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFeedback.h"

#include <algorithm>
#include <iterator>

namespace Cobblecart
{
void PowerTogglePart::Awake()
{
    BasePart::Awake();
    // The order is shared by kArmNames, GetArm and the shown array of ArmsFor, so a change to one
    // must be made in all of them. An arm whose child is not found keeps its field as it was.
    ZizavEngine::GameObject** arms[] = {&armOne, &armTwo, &armThree, &defaultArm, &diagonalArmOne, &diagonalArmTwo, &diagonalArmThree, &diagonalArmFour};
    for (std::size_t i = 0; i < std::size(arms); ++i)
        if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Toggles::kArmNames[i])))
        {
            *arms[i] = child->get_gameObject();
            (*arms[i])->SetActive(false);
        }
    curveEffect = GetComponentOf<CurveEffect>(get_gameObject());
    indicatorWidth = on ? kOnWidth : kOffWidth;
    if (IsAlive(indicator))
        indicator->get_transform()->set_localScale(ZizavEngine::Vector3 {indicatorWidth, indicatorWidth, indicatorWidth});
}

void PowerTogglePart::SetPowered(bool powered)
{
    // Stored first, because the curve effect and the width below read it.
    on = powered;
    if (IsAlive(curveEffect))
        curveEffect->SetActive(on);
    if (IsAlive(get_Contraption()))
        get_Contraption()->UpdateComponentPowered(get_ConnectedComponentIndex());
    // Only the target changes here; the visible scale follows in UpdatePart.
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
    // At 60 frames a second this is 0.5, half of the remaining gap per frame. Frames of 1/30
    // second or longer reach the target in one step, and the cap prevents overshooting it.
    const float t = std::min(ZizavEngine::Time::get_deltaTime() * 30.0f, 1.0f);
    shown->set_localScale(ZizavEngine::Vector3 {scale.x + (indicatorWidth - scale.x) * t, scale.y + (1.0f - scale.y) * t, scale.z + (1.0f - scale.z) * t});
}

ZizavEngine::GameObject* PowerTogglePart::GetArm(std::int32_t index)
{
    ZizavEngine::GameObject* arms[] = {armOne, armTwo, armThree, defaultArm, diagonalArmOne, diagonalArmTwo, diagonalArmThree, diagonalArmFour};
    return index >= 0 && index < static_cast<std::int32_t>(std::size(arms)) && IsAlive(arms[index]) ? arms[index] : nullptr;
}

void PowerTogglePart::ArmsFor(std::int32_t rotation, const bool (&joins)[4], bool (&shown)[8])
{
    // Rotations 4 to 7 use the diagonal arms and the rest use the straight ones.
    const bool straight = rotation < 4 || rotation > 7;
    const bool diagonal = !straight;
    shown[0] = straight && joins[kLeft];
    shown[1] = straight && joins[kRight];
    shown[2] = straight && joins[kUp];
    // The default arm stands for a join downwards and also for no join at all. With rotation 0 and
    // only kUp joined, just shown[2] is set; with rotation 5 and no joins, this line gives false
    // and the last check sets shown[3].
    shown[3] = straight && (joins[kDown] || !(joins[kRight] || joins[kUp] || joins[kLeft]));
    shown[4] = diagonal && joins[kLeft];
    shown[5] = diagonal && joins[kDown];
    shown[6] = diagonal && joins[kUp];
    shown[7] = diagonal && joins[kRight];
    // A switch joining nothing stands on its default arm, whatever its orientation.
    if (!(joins[0] || joins[1] || joins[2] || joins[3]))
        shown[3] = true;
}

void PowerTogglePart::UpdateArms()
{
    ContraptionController* owner = get_Contraption();
    bool joins[4] = {};
    // Sides are counted in the part's own frame, so each is turned by its rotation before the
    // machine is asked. Without a living machine all stay false, which leaves the default arm.
    for (std::int32_t side = 0; side < 4; ++side)
        joins[side] = IsAlive(owner) && owner->CanConnectInDirection(this, RotateDirection(side, rotation));
    bool shown[8] = {};
    ArmsFor(rotation, joins, shown);
    for (std::int32_t i = 0; i < 8; ++i)
        if (ZizavEngine::GameObject* arm = GetArm(i))
            arm->SetActive(shown[i]);
}
}
