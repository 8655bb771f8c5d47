/*
 * Keeps one shared backdrop object for whoever asks for it. Show adds or withdraws a request, and
 * the static list holds at most one per owner. The newest request decides position and sorting
 * layer, and withdrawing it hands the backdrop back to the one beneath. Update fades the colour,
 * while LateUpdate keeps the backdrop at the top request's target. BackgroundRequester ties a
 * request to its own enabling and disabling.
 */
#include "Scripts/Game/dialogs/BackgroundOverlay.h"

#include "Content/Manifest/menus/Backdrop.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/TextureSetManager.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
namespace Backdrop = Manifest::Backdrop;
constexpr ZizavEngine::Color kWhite {1.0f, 1.0f, 1.0f, 1.0f};
}

void BackgroundData::Ctor(System::String* layer, ZizavEngine::Transform* at, float x, float y, float z, System::Object* by)
{
    sortingLayerName = layer;
    target = at;
    offset = ZizavEngine::Vector3 {x, y, z};
    owner = by;
}

// Worked out afresh on each call, so a moving target is followed. With the target at (2, 3, 0) and
// an offset of (0, 0, 5) the result is (2, 3, 5); once the target is gone the offset alone is the
// position.
ZizavEngine::Vector3 BackgroundData::GetPosition()
{
    const ZizavEngine::Vector3 base = IsAlive(target) ? target->get_position() : ZizavEngine::Vector3 {0, 0, 0};
    return ZizavEngine::Vector3 {base.x + offset.x, base.y + offset.y, base.z + offset.z};
}

// Returns null after shutdown, so callers must check the result. The request list is made once and
// is not emptied when a new backdrop object replaces a dead one.
BackgroundOverlay* BackgroundOverlay::EnsureInstance()
{
    if (shutDown)
        return nullptr;
    if (!IsAlive(instance))
    {
        instance = nullptr;
        // The cached renderer belonged to the dead object; clearing it makes the next Apply look
        // up the new one and register its material.
        overlayRenderer = nullptr;
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Backdrop::kPrefabResource)));
        ZizavEngine::GameObject* made = nullptr;
        if (IsAlive(prefab))
        {
            made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
            made->set_name(System::String::New(Backdrop::kObjectName));
            instance = GetComponentOf<BackgroundOverlay>(made);
        }
        else
        {
            made = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Backdrop::kObjectName));
            instance = AddComponentTo<BackgroundOverlay>(made);
        }
    }
    if (requests == nullptr)
        requests = plat::do2rur::New<RequestList>();
    return instance;
}

bool BackgroundOverlay::Exists()
{
    return IsAlive(instance);
}

BackgroundData* BackgroundOverlay::get_Top()
{
    return requests != nullptr && requests->Count() > 0 ? (*requests)[requests->Count() - 1] : nullptr;
}

// Owners are compared by identity; -1 means the owner has no open request.
std::int32_t BackgroundOverlay::IndexOfOwner(System::Object* owner)
{
    for (std::int32_t i = 0; requests != nullptr && i < requests->Count(); ++i)
        if ((*requests)[i]->owner == owner)
            return i;
    return -1;
}

// The owner is the key of a request, so null throws. A second show from the same owner leaves its
// first request as it is, and a hide from an owner without a request leaves the list alone.
void BackgroundOverlay::Show(bool show, System::Object* owner, System::String* sortingLayerName, ZizavEngine::Transform* target, ZizavEngine::Vector3 offset, bool fade)
{
    if (owner == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", Backdrop::kNullOwnerMessage));
    if (EnsureInstance() == nullptr)
        return;
    // The parameter hides the static field of the same name, so the class name is needed to reach
    // the field that Update reads.
    BackgroundOverlay::fade = fade;
    if (show)
    {
        if (IndexOfOwner(owner) >= 0)
            return;
        auto* request = plat::do2rur::New<BackgroundData>(sortingLayerName, target, offset.x, offset.y, offset.z, owner);
        requests->Add(request);
        // Both counts must be up to date before Apply runs, because it compares them to spot the
        // step from no request to one.
        previousCount = requestCount;
        ++requestCount;
        Apply(request);
        visible = true;
    }
    else if (requestCount > 0)
    {
        const std::int32_t at = IndexOfOwner(owner);
        if (at < 0)
            return;
        // Closes the gap by moving later requests down, which keeps their order. The last slot is
        // cleared while Count still includes it; only then does the size shrink, and the version
        // changes as in the list's own removals.
        for (std::int32_t i = at + 1; i < requests->Count(); ++i)
            (*requests)[i - 1] = (*requests)[i];
        (*requests)[requests->Count() - 1] = nullptr;
        --requests->_size;
        ++requests->_version;
        previousCount = requestCount;
        --requestCount;
        // If the top request was withdrawn, this moves the backdrop to the one beneath; otherwise
        // it reapplies the same top.
        if (BackgroundData* top = get_Top())
            Apply(top);
        visible = requests->Count() > 0;
    }
    // A fading backdrop switches itself off once it has faded out.
    instance->get_gameObject()->SetActive(fade || visible);
}

void BackgroundOverlay::Apply(BackgroundData* request)
{
    instance->get_transform()->set_position(request->GetPosition());
    if (!IsAlive(overlayRenderer))
    {
        overlayRenderer = GetComponentOf<ZizavEngine::Renderer>(instance->get_gameObject());
        if (IsAlive(overlayRenderer) && TextureSetManager::get_HasInstance())
            TextureSetManager::get_Instance()->Register(overlayRenderer->get_material());
    }
    if (!IsAlive(overlayRenderer))
        return;
    overlayRenderer->set_sortingLayerName(request->sortingLayerName != nullptr ? request->sortingLayerName : System::String::New(""));
    // The starting colour is set only when the first request arrives (counts 0 to 1). Falling back
    // from two requests to one leaves previousCount at 2, so a colour already on show is not
    // reset.
    if (requestCount == 1 && previousCount == 0)
        SetColor(fade ? tintColor : kWhite);
}

void BackgroundOverlay::SetColor(ZizavEngine::Color color)
{
    if (IsAlive(overlayRenderer))
        overlayRenderer->get_material()->set_color(color);
}

void BackgroundOverlay::Update()
{
    if (!fade || !IsAlive(instance) || !IsAlive(overlayRenderer))
        return;
    // Tested before the step below, so the object goes off one update after alpha has reached 0.
    if (!visible && std::fabs(alpha) < 1e-6f)
        instance->get_gameObject()->SetActive(false);
    const float step = std::min(GameTime::get_RealDeltaTime(), 1.0f);
    // Two units per second make a full fade last half a second, and the clamp lets a fade turn
    // round midway. Alpha 0 gives the tint and 1 gives white: a tint channel of 0.2 at alpha 0.5
    // becomes 0.6.
    alpha = std::clamp(alpha + step * (visible ? 2.0f : -2.0f), 0.0f, 1.0f);
    const ZizavEngine::Color& a = tintColor;
    SetColor(ZizavEngine::Color {a.r + (1.0f - a.r) * alpha, a.g + (1.0f - a.g) * alpha, a.b + (1.0f - a.b) * alpha, a.a + (1.0f - a.a) * alpha});
}

void BackgroundOverlay::LateUpdate()
{
    if (BackgroundData* top = get_Top(); top != nullptr && instance == this)
        get_transform()->set_position(top->GetPosition());
}

void BackgroundOverlay::OnDestroy()
{
    if (IsAlive(overlayRenderer) && TextureSetManager::get_HasInstance())
        TextureSetManager::get_Instance()->Unregister(overlayRenderer->get_material());
}

void BackgroundRequester::Ctor()
{
    sortingLayerName = System::String::New(Backdrop::kRequesterLayer);
}

void BackgroundRequester::OnEnable()
{
    BackgroundOverlay::Show(true, this, sortingLayerName, get_transform(), ZizavEngine::Vector3 {0, 0, 0}, false);
}

void BackgroundRequester::OnDisable()
{
    // A hide uses only the owner and the fade flag, so the other arguments are fillers.
    BackgroundOverlay::Show(false, this, System::String::New(""), nullptr, ZizavEngine::Vector3 {0, 0, 0}, false);
}
}
