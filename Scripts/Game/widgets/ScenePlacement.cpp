/*
 * Three separate behaviours that position or switch scene objects. The anchor repeats its whole
 * setup on every placement, finding both cameras and the child by name, then projects its position
 * through the source camera's screen into the target camera's world. The spawner runs once at
 * start, while the toggle keeps one flag that it pushes to its whole group after each change.
 */
#include "Scripts/Game/widgets/ScenePlacement.h"

#include "Content/Manifest/menus/Widgets.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
bool ScreenAnchor::Setup()
{
    namespace W = Manifest::Widgets;
    ZizavEngine::GameObject* target = ZizavEngine::GameObject::Find(System::String::New(W::kAnchorTargetCamera));
    if (!IsAlive(target))
    {
        // Returning false makes the caller stop before it touches the cameras or child of an
        // object being destroyed.
        ZizavEngine::Object::Destroy(get_gameObject());
        return false;
    }
    ZizavEngine::GameObject* source = ZizavEngine::GameObject::Find(System::String::New(W::kAnchorSourceCamera));
    sourceCamera = IsAlive(source) ? GetComponentOf<ZizavEngine::Camera>(source) : nullptr;
    targetCamera = GetComponentOf<ZizavEngine::Camera>(target);
    DebugCheck::IsAlive(sourceCamera);
    DebugCheck::IsAlive(targetCamera);
    anchor = get_transform();
    shown = anchor->Find(System::String::New(W::kAnchorShownChild));
    if (IsAlive(shown))
    {
        auto* shownRenderer = GetComponentOf<ZizavEngine::Renderer>(shown->get_gameObject());
        // The object's own renderer goes off only once the child is known to have one, so a child
        // without a renderer does not leave both invisible.
        if (IsAlive(shownRenderer))
        {
            if (auto* own = GetComponentOf<ZizavEngine::Renderer>(get_gameObject()); IsAlive(own))
                own->set_enabled(false);
            shownRenderer->set_enabled(true);
        }
    }
    return true;
}

void ScreenAnchor::Place()
{
    if (!Setup() || !IsAlive(sourceCamera) || !IsAlive(targetCamera) || !IsAlive(shown))
        return;
    const ZizavEngine::Vector3 at = anchor->get_position();
    shown->set_position(targetCamera->ScreenToWorldPoint(sourceCamera->WorldToScreenPoint(at)));
    // A second point one world unit along x takes the same route, and its distance from the child
    // shows how large a unit appears: a distance of 2 gives a scale of 0.2. The child must already
    // be in place, as it is the other end of the measurement.
    const ZizavEngine::Vector3 right = targetCamera->ScreenToWorldPoint(sourceCamera->WorldToScreenPoint(at + ZizavEngine::Vector3 {1.0f, 0.0f, 0.0f}));
    const float k = ZizavEngine::Vector3Math::Distance(shown->get_position(), right) * 0.1f;
    shown->set_localScale(ZizavEngine::Vector3 {k, k, k});
}

void ChildSpawner::Start()
{
    if (prefabs == nullptr)
        return;
    const ZizavEngine::Vector3 p = get_transform()->get_position();
    for (std::int32_t i = 0; i < prefabs->Count(); ++i)
    {
        ZizavEngine::GameObject* prefab = (*prefabs)[i];
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(plat::do2rur::Ref<ZizavEngine::GameObject>(prefab)));
        made->set_name(prefab->get_name());
        made->get_transform()->set_parent(get_transform());
        // This is a world position, so the offset follows world z whatever way the spawner is
        // turned: at z = 20 each child lands at z = -80, all on the same point.
        made->get_transform()->set_position(ZizavEngine::Vector3 {p.x, p.y, p.z - 100.0f});
    }
}

void GroupToggle::Start()
{
    state = initialState;
    Apply();
}

void GroupToggle::Toggle()
{
    // The stored flag is flipped, not each object's own state, so members switched separately fall
    // back in line.
    state = !state;
    Apply();
}

void GroupToggle::Apply()
{
    if (objects == nullptr)
        return;
    for (std::int32_t i = 0; i < objects->Length(); ++i)
        if (IsAlive((*objects)[i]))
            (*objects)[i]->SetActive(state);
}
}
