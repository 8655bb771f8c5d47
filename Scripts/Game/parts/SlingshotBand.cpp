/*
 * Draws the two bands of a slingshot and moves its pouch with the pull. Awake finds the pouch,
 * builds one line per band and sets a zero pull. Every later move goes through SetPull, which
 * keeps the stored pull, both lines and the pouch in step; Relax shrinks the pull through it as
 * well. Release sets a flag that stops Relax and changes how the pouch turns.
 */
#include "Scripts/Game/hanging/SlingshotBand.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"

#include <cmath>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector3;
constexpr Vector3 kFrontAnchor {0.47f, 2.23f, SlingshotBand::kFrontDepth};
constexpr Vector3 kBackAnchor {-0.57f, 2.2f, SlingshotBand::kBackDepth};
// A first place for the moving end of each band; the SetPull at the end of Awake replaces it. Its
// z is unused, since each band brings its own depth.
constexpr Vector3 kBandFoot {-3.0f, -1.0f, 0.0f};
}

ZizavEngine::LineRenderer* SlingshotBand::MakeBand(const char* name, Vector3 anchor, float depth)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    object->get_transform()->SetParent(get_transform(), false);
    object->get_transform()->set_localPosition(Vector3 {0, 0, 0});
    auto* line = AddComponentTo<ZizavEngine::LineRenderer>(object);
    if (!IsAlive(line))
        return nullptr;
    // Points are in local space, so the bands move with the slingshot.
    line->set_useWorldSpace(false);
    line->SetWidth(0.25f, 0.25f);
    if (IsAlive(bandMaterial))
        line->set_sharedMaterial(bandMaterial);
    // The count comes first, because the two points must exist before they can be set.
    line->set_positionCount(2);
    line->SetPosition(0, anchor);
    line->SetPosition(1, Vector3 {kBandFoot.x, kBandFoot.y, depth});
    return line;
}

void SlingshotBand::Awake()
{
    if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(kPouchName)))
    {
        pouch = child->get_gameObject();
        restPosition = child->get_localPosition();
    }
    // Both bands must exist before SetPull, which moves their second points.
    frontBand = MakeBand(kFrontBandName, kFrontAnchor, kFrontDepth);
    backBand = MakeBand(kBackBandName, kBackAnchor, kBackDepth);
    SetPull(Vector3 {0, 0, 0});
}

ZizavEngine::Quaternion SlingshotBand::PouchRotation(Vector3 offset, bool isReleased)
{
    // The pouch faces against the pull: an offset of (0, -1) gives d = (0, 1) and a turn of 90
    // degrees.
    const Vector3 d = ZizavEngine::Vector3Math::Normalize(offset * -1.0f);
    ZizavEngine::Quaternion rotation = ZizavEngine::QuaternionMath::AngleAxis(std::atan2(d.y, d.x) * 57.29578f, Vector3 {0, 0, 1});
    if (!isReleased)
    {
        // Near rest the direction of a tiny offset would make the pouch jitter, so the turn is
        // eased back to upright. At a length of 0.5, k is 0.5 and up to 90 degrees are taken off;
        // from about 0.71 on the full turn stands.
        const float k = 2.0f * ZizavEngine::Vector3Math::SqrMagnitude(offset);
        if (k < 1.0f)
            rotation = ZizavEngine::QuaternionMath::RotateTowards(rotation, ZizavEngine::QuaternionMath::get_identity(), (1.0f - k) * 180.0f);
    }
    return rotation;
}

void SlingshotBand::SetPull(Vector3 offset)
{
    pull = offset;
    const Vector3 p {restPosition.x + offset.x, restPosition.y + offset.y, restPosition.z};
    if (IsAlive(frontBand))
        frontBand->SetPosition(1, Vector3 {p.x, p.y, kFrontDepth});
    if (IsAlive(backBand))
        backBand->SetPosition(1, Vector3 {p.x, p.y, kBackDepth});
    if (!IsAlive(pouch))
        return;
    pouch->get_transform()->set_localPosition(p);
    pouch->get_transform()->set_rotation(PouchRotation(offset, released));
}

void SlingshotBand::Relax()
{
    // Stops once the pull is no longer than 0.01; the small remainder stays.
    if (released || ZizavEngine::Vector3Math::SqrMagnitude(pull) <= 0.0001f)
        return;
    // The loss is 5 percent per call, whatever the frame time: about 14 calls halve the pull.
    SetPull(pull * 0.95f);
}

void SlingshotBand::Release()
{
    // Set before the sound checks, so the release counts even when no sound can play. The pouch
    // takes its new turn at the next SetPull.
    released = true;
    // The launcher's twang: the level's spring sound.
    LevelManager* level = LevelManager::Current();
    ZizavEngine::AudioSource* pulse = SoundLibrary::SharedResult(&SoundLibrary::get_PulseSound);
    if (IsAlive(level) && GenericSingleton<GameSoundManager>::IsInstantiated() && IsAlive(pulse))
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(pulse);
}
}
