#include "Scripts/Game/ui/BackgroundOverlay.h"

#include "Content/Manifest/Backdrop.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SpriteRenderer.h"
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

ZizavEngine::Vector3 BackgroundData::GetPosition()
{
    const ZizavEngine::Vector3 base = IsAlive(target) ? target->get_position() : ZizavEngine::Vector3 {0, 0, 0};
    return ZizavEngine::Vector3 {base.x + offset.x, base.y + offset.y, base.z + offset.z};
}

BackgroundOverlay* BackgroundOverlay::EnsureInstance()
{
    if (s_ShutDown)
        return nullptr;
    if (!IsAlive(s_Instance))
    {
        s_Instance = nullptr;
        s_Renderer = nullptr;
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Backdrop::kPrefabResource)));
        ZizavEngine::GameObject* made = nullptr;
        if (IsAlive(prefab))
        {
            made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
            made->set_name(System::String::New(Backdrop::kObjectName));
            s_Instance = GetComponentOf<BackgroundOverlay>(made);
        }
        else
        {
            made = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Backdrop::kObjectName));
            s_Instance = AddComponentTo<BackgroundOverlay>(made);
        }
    }
    if (s_Requests == nullptr)
        s_Requests = plat::do2rur::New<RequestList>();
    return s_Instance;
}

bool BackgroundOverlay::Exists()
{
    return IsAlive(s_Instance);
}

BackgroundData* BackgroundOverlay::get_Top()
{
    return s_Requests != nullptr && s_Requests->Count() > 0 ? (*s_Requests)[s_Requests->Count() - 1] : nullptr;
}

std::int32_t BackgroundOverlay::IndexOfOwner(System::Object* owner)
{
    for (std::int32_t i = 0; s_Requests != nullptr && i < s_Requests->Count(); ++i)
        if ((*s_Requests)[i]->owner == owner)
            return i;
    return -1;
}

void BackgroundOverlay::Show(bool show, System::Object* owner, System::String* sortingLayerName, ZizavEngine::Transform* target, ZizavEngine::Vector3 offset, bool fade)
{
    if (owner == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", Backdrop::kNullOwnerMessage));
    if (EnsureInstance() == nullptr)
        return;
    s_Fade = fade;
    if (show)
    {
        if (IndexOfOwner(owner) >= 0)
            return;
        auto* request = plat::do2rur::New<BackgroundData>(sortingLayerName, target, offset.x, offset.y, offset.z, owner);
        s_Requests->Add(request);
        s_PreviousCount = s_RequestCount;
        ++s_RequestCount;
        Apply(request);
        s_Visible = true;
    }
    else if (s_RequestCount > 0)
    {
        const std::int32_t at = IndexOfOwner(owner);
        if (at < 0)
            return;
        for (std::int32_t i = at + 1; i < s_Requests->Count(); ++i)
            (*s_Requests)[i - 1] = (*s_Requests)[i];
        (*s_Requests)[s_Requests->Count() - 1] = nullptr;
        --s_Requests->_size;
        ++s_Requests->_version;
        s_PreviousCount = s_RequestCount;
        --s_RequestCount;
        if (BackgroundData* top = get_Top())
            Apply(top);
        s_Visible = s_Requests->Count() > 0;
    }
    // A fading backdrop switches itself off once it has faded out.
    s_Instance->get_gameObject()->SetActive(s_Fade || s_Visible);
}

void BackgroundOverlay::Apply(BackgroundData* request)
{
    s_Instance->get_transform()->set_position(request->GetPosition());
    if (!IsAlive(s_Renderer))
    {
        s_Renderer = GetComponentOf<ZizavEngine::Renderer>(s_Instance->get_gameObject());
        if (IsAlive(s_Renderer) && TextureSetManager::get_HasInstance())
            TextureSetManager::get_Instance()->Register(s_Renderer->get_material());
    }
    if (!IsAlive(s_Renderer))
        return;
    s_Renderer->set_sortingLayerName(request->sortingLayerName != nullptr ? request->sortingLayerName : System::String::New(""));
    if (s_RequestCount == 1 && s_PreviousCount == 0)
        SetColor(s_Fade ? s_TintColor : kWhite);
}

void BackgroundOverlay::SetColor(ZizavEngine::Color color)
{
    if (IsAlive(s_Renderer))
        s_Renderer->get_material()->set_color(color);
}

void BackgroundOverlay::Update()
{
    if (!s_Fade || !IsAlive(s_Instance) || !IsAlive(s_Renderer))
        return;
    if (!s_Visible && std::fabs(s_Alpha) < 1e-6f)
        s_Instance->get_gameObject()->SetActive(false);
    const float step = std::min(GameTime::get_RealDeltaTime(), 1.0f);
    s_Alpha = std::clamp(s_Alpha + step * (s_Visible ? 2.0f : -2.0f), 0.0f, 1.0f);
    const ZizavEngine::Color& a = s_TintColor;
    SetColor(ZizavEngine::Color {a.r + (1.0f - a.r) * s_Alpha, a.g + (1.0f - a.g) * s_Alpha, a.b + (1.0f - a.b) * s_Alpha, a.a + (1.0f - a.a) * s_Alpha});
}

void BackgroundOverlay::LateUpdate()
{
    if (BackgroundData* top = get_Top(); top != nullptr && s_Instance == this)
        get_transform()->set_position(top->GetPosition());
}

void BackgroundOverlay::OnDestroy()
{
    if (IsAlive(s_Renderer) && TextureSetManager::get_HasInstance())
        TextureSetManager::get_Instance()->Unregister(s_Renderer->get_material());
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
    BackgroundOverlay::Show(false, this, System::String::New(""), nullptr, ZizavEngine::Vector3 {0, 0, 0}, false);
}
}
