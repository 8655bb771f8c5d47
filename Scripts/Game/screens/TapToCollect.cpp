/*
 * Counts taps on one scene object and, at the last one, records it as collected under savedKey and
 * hides it. Start checks that saved flag first and destroys the object if it is set, then looks
 * for a camera. Update casts a ray for a new touch, and a hit on this object lowers tapsLeft. When
 * the count reaches zero, Collect writes the same flag that a later Start reads.
 */
#include "Scripts/Game/screens/TapToCollect.h"

#include <limits>

#include "Content/Manifest/levels/TapCollect.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/collectibles/Collectible.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/rewards/RewardProgress.h"

namespace Cobblecart
{
void TapToCollect::Ctor()
{
    savedKey = System::String::New(Manifest::TapCollect::TapCollectKey);
    tapsLeft = 3;
}

void TapToCollect::RemoveIfCollected()
{
    // Collect builds its key the same way, so the flag read here is the one it writes. The false
    // default keeps an object with no saved entry in the scene.
    if (GameProgress::GetBool(savedKey != nullptr ? savedKey->ToUtf8() : std::string(), false))
        ZizavEngine::Object::Destroy(get_gameObject());
}

void TapToCollect::EnsureCamera()
{
    // A camera that is already set and alive is kept; the main camera is only the fallback.
    if (!IsAlive(rayCamera))
        rayCamera = CachedBehaviour::get_mainCamera();
}

void TapToCollect::DetectTap()
{
    if (!IsAlive(rayCamera))
        return;
    // Only the last touch that began this frame is cast; mouse input is not used.
    bool began = false;
    ZizavEngine::Vector2 at {};
    const std::int32_t count = ZizavEngine::Input::get_touchCount();
    for (std::int32_t i = 0; i < count; ++i)
    {
        const ZizavEngine::Touch touch = ZizavEngine::Input::GetTouch(i);
        if (static_cast<std::int32_t>(touch.get_phase()) == 0)
        {
            began = true;
            at = touch.get_position();
        }
    }
    if (!began)
        return;
    const ZizavEngine::Ray ray = rayCamera->ScreenPointToRay(ZizavEngine::Vector3 {at.x, at.y, 0.0f});
    const std::int32_t layer = ZizavEngine::LayerMask::NameToLayer(System::String::New(Manifest::TapCollect::TapLayerName));
    ZizavEngine::RaycastHit hit {};
    // The shift turns the layer's index into a mask: layer 8 gives 256, so the ray tests that
    // layer alone.
    if (!ZizavEngine::Physics::Raycast(ray.m_Origin, ray.m_Direction, &hit, std::numeric_limits<float>::max(), 1 << layer, 0))
        return;
    if (hit.get_transform() != get_transform())
        return;
    if (IsAlive(tapAnimation))
        tapAnimation->Play();
    tapsLeft -= 1;
    // Testing for exactly zero runs Collect once: the object outlives its hiding, and a further
    // tap would only take the count to -1.
    if (tapsLeft == 0)
        Collect();
}

void TapToCollect::Collect()
{
    const std::string key = savedKey != nullptr ? savedKey->ToUtf8() : std::string();
    GameProgress::SetBool(key, true);
    ZizavEngine::Debug::Log(System::String::New((key + Manifest::TapCollect::CollectLogSuffix).c_str()));
    HideCollected();
}

void TapToCollect::HideCollected()
{
    if (IsAlive(collectible))
        ObjectNameFlags::Set(collectible, Manifest::TapCollect::TapCollectReason);
    if (IsAlive(collectParticles))
        collectParticles->Emit(5);
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    for (std::int32_t i = 0; i < renderers->Length(); ++i)
        plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i])->set_enabled(false);
}
}
