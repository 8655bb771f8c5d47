/*
 * Shows a full-screen picture ad over the menu or between levels, and puts the screen beneath it
 * away while it is up. Awake and each change of flow state lead to ShowImage, which sets the
 * texture and, if the state allows, starts a coroutine that calls ShowNow at the end of the frame.
 * The showPending flag spans that wait and keeps OnEnable from hiding the covered object too
 * early. The popup leaves through OnClick, through Close and Finish, or when play or a cutscene
 * starts. The remembered coveredObject links showing with closing, since OnClick and Close switch
 * it back on.
 */
#include "Scripts/Game/promo/HouseAdPopup.h"

#include <algorithm>

#include "Content/Manifest/services/HouseAd.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ads/AdPlacements.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/dialogs/SimplePopup.h"

namespace Cobblecart
{
namespace
{
namespace Ad = Manifest::HouseAd;
constexpr float kClickGuardSeconds = 0.5f;
constexpr float kReferenceHeight = 768.0f;
constexpr float kCloseButtonDepth = -80.0f;

void Warn(const char* text)
{
    ZizavEngine::Debug::LogWarning(System::String::New(text));
}

// Without a living flow manager the answer is kFlowNone, so callers need no null check of their
// own.
std::int32_t CurrentFlowState()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetStoredInstance();
    return IsAlive(flow) ? flow->get_State() : kFlowNone;
}

void Announce(std::int32_t code)
{
    TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {code});
}
}

void HouseAdPopup::Awake()
{
    Warn(Ad::kLogAwake);
    // The search includes inactive children, so the picture is found even when it starts switched
    // off.
    imageRenderer = plat::do2rur::As<AtlasQuad>(get_gameObject()->GetComponentInChildren(TypeOfClass<AtlasQuad>(), true));
    if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Ad::kCloseChild)))
        closeButton = child;
    popup = GetComponentOf<SimplePopup>(get_gameObject());
    // This has to come before the check at the end of Awake: ShowImage may set showPending, and
    // that decides whether the object stays active.
    if (AdPlacements::get_IsReady() && AdPlacements::get_Image() != nullptr)
        ShowImage(true);
    else
        Warn(Ad::kLogNoImage);
    if (IsAlive(popup))
    {
        popup->add_Shown(SimplePopup::Handler::Bind<&HouseAdPopup::OnPopupShown>(this));
        popup->add_Hidden(SimplePopup::Handler::Bind<&HouseAdPopup::OnPopupHidden>(this));
    }
    TypedEvent<FlowStateChangedEvent>::AddListener(this, &OnFlowState);
    // The object outlives scene loads, so its flow listener goes on working from one scene to the
    // next.
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // Without an ad to show it waits hidden, covering nothing.
    if (!showPending)
        get_gameObject()->SetActive(false);
}

void HouseAdPopup::OnDestroy()
{
    // Pairs with the AddListener in Awake, so that no event is sent to a destroyed popup.
    TypedEvent<FlowStateChangedEvent>::RemoveListener(this, &OnFlowState);
}

void HouseAdPopup::OnPopupShown()
{
    Warn(Ad::kLogShown);
}

void HouseAdPopup::OnPopupHidden()
{
    Warn(Ad::kLogNoImage);
}

// Passing false does nothing at all; it does not hide the ad. Without a ready ad the call also
// returns before touching the material.
void HouseAdPopup::ShowImage(bool show)
{
    if (!ZizavEngine::Application::get_isPlaying() || !AdPlacements::get_IsReady() || !show)
        return;
    Warn(Ad::kLogImage);
    if (IsAlive(imageRenderer))
        if (ZizavEngine::Renderer* renderer = imageRenderer->get_Renderer(); IsAlive(renderer))
            if (ZizavEngine::Material* material = renderer->get_sharedMaterial(); IsAlive(material))
                material->set_mainTexture(AdPlacements::get_Image());
    if (CanShowNow())
    {
        // Set before the coroutine starts, and cleared only in ShowNow. The coroutine runs on
        // CoroutineRunner, so it does not depend on this object being active.
        showPending = true;
        CoroutineRunner::get_Instance()->StartCoroutine(ShowAfterFrame());
    }
}

plat::do2rur::Iterator HouseAdPopup::ShowAfterFrame()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    // The popup may have been destroyed during the wait, so this is checked before any member is
    // used.
    if (!IsAlive(this))
        co_return;
    Warn(Ad::kLogEndOfFrame);
    ShowNow();
}

void HouseAdPopup::ShowNow()
{
    Warn(Ad::kLogShowNow);
    // Cleared before the state check, so a refused show does not leave it set, and before the
    // object is activated, because OnEnable covers the screen only when nothing is pending.
    showPending = false;
    // A frame has passed since ShowImage asked, and the flow may have moved on.
    if (!CanShowNow())
        return;
    Warn(Ad::kLogShown);
    AdPlacements::TrackEvent(AdPlacements::get_PlacementName(), 0);
    // Starts the guard time that OnClick measures against.
    shownAt = ZizavEngine::Time::get_time();
    if (IsAlive(popup))
        popup->Show();
    else
        get_gameObject()->SetActive(true);
    // Shown while it was already up (its first show) it covers its object now.
    HideCoveredObject();
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(false);
    Announce(Ad::kShownCode);
}

// The three screen states always allow the ad. In kFlowScreen1 a living main menu must also report
// its target unobstructed, and every other state refuses.
bool HouseAdPopup::CanShowNow()
{
    switch (CurrentFlowState())
    {
    case kFlowScreen9:
    case kFlowScene:
    case kFlowScreen8: return true;
    case kFlowScreen1:
    {
        auto* menu = plat::do2rur::As<MainMenu>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<MainMenu>()));
        return IsAlive(menu) && menu->IsTargetUnobstructed();
    }
    default: return false;
    }
}

void HouseAdPopup::OnFlowState(System::Object* target, const FlowStateChangedEvent&)
{
    if (auto* self = plat::do2rur::As<HouseAdPopup>(target); IsAlive(self))
        self->OnLevelFlowChanged();
}

void HouseAdPopup::OnLevelFlowChanged()
{
    const std::int32_t state = CurrentFlowState();
    const bool active = get_gameObject()->get_activeSelf();
    // Play and cutscenes take a visible ad down. Otherwise a hidden one with an image gets another
    // try, and ShowImage decides by readiness and state whether it really appears.
    if ((state == kFlowPlaying || state == kFlowCutscene) && active)
    {
        if (IsAlive(popup))
            popup->Hide();
        else
            get_gameObject()->SetActive(false);
    }
    else if (!active && AdPlacements::get_Image() != nullptr)
        ShowImage(true);
}

void HouseAdPopup::OnClick()
{
    // A tap at or within half a second of showing is ignored: shown at 10.0, a click at 10.5 does
    // nothing and one at 10.6 counts.
    if (ZizavEngine::Time::get_time() - shownAt <= kClickGuardSeconds)
        return;
    get_gameObject()->SetActive(false);
    if (IsAlive(popup))
        popup->Hide();
    // The screen it covered comes back, or nothing would bring it back.
    if (IsAlive(coveredObject))
        coveredObject->SetActive(true);
    AdPlacements::ReportClick();
}

void HouseAdPopup::Close()
{
    if (IsAlive(coveredObject))
        coveredObject->SetActive(true);
    if (ZizavEngine::Transform* image = get_transform()->Find(System::String::New(Ad::kImageChild)))
        if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(image->get_gameObject()))
            if (ZizavEngine::Material* material = renderer->get_sharedMaterial(); IsAlive(material))
                if (ZizavEngine::Texture* texture = material->get_mainTexture(); IsAlive(texture))
                {
                    // The material is shared, so it must let go of the texture before the texture
                    // is destroyed, or it would keep pointing at a dead one.
                    material->set_mainTexture(nullptr);
                    ZizavEngine::Object::Destroy(texture);
                    ZizavEngine::Resources::UnloadUnusedAssets();
                }
    Finish();
}

// Does not bring back the covered object; Close does that before calling here.
void HouseAdPopup::Finish()
{
    AdPlacements::HideIfShown(AdPlacements::get_PlacementName());
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(CurrentFlowState() == 1);
    get_gameObject()->SetActive(false);
    Announce(Ad::kClosedCode);
}

void HouseAdPopup::OnEnable()
{
    // The camera is looked up, and the layout done, only when there is no living one. Later
    // activations with the same camera skip both.
    if (!IsAlive(uiCamera))
    {
        uiCamera = CachedBehaviour::get_taggedCamera();
        Layout();
    }
    // Not before a pending show: the main menu's check needs the object it would cover.
    if (!showPending)
        HideCoveredObject();
}

// Shrinks a picture larger than the screen but never enlarges one, then converts from screen
// pixels to a height of 768. A 2000 x 1000 picture on a 1000 x 1536 screen fits at 0.5, and 768 /
// 1536 halves that to 0.25. With a screen height of zero the conversion is left out.
float HouseAdPopup::FitScale(float imageWidth, float imageHeight, float screenWidth, float screenHeight)
{
    float scale = 1.0f;
    if (imageWidth > screenWidth || imageHeight > screenHeight)
        scale = std::min(screenWidth / imageWidth, screenHeight / imageHeight);
    return screenHeight > 0.0f ? scale * kReferenceHeight / screenHeight : scale;
}

void HouseAdPopup::Layout()
{
    if (!IsAlive(imageRenderer))
        return;
    imageRenderer->RefreshFromTexture();
    ZizavEngine::Texture2D* image = AdPlacements::get_Image();
    if (image == nullptr)
        return;
    const float w = static_cast<float>(image->get_width());
    const float h = static_cast<float>(image->get_height());
    const float screenWidth = static_cast<float>(ZizavEngine::Screen::get_width());
    const float screenHeight = static_cast<float>(ZizavEngine::Screen::get_height());
    // FitScale and the clamp below divide by these sizes, so zeros must stop here.
    if (w <= 0.0f || h <= 0.0f || screenWidth <= 0.0f || screenHeight <= 0.0f)
        return;
    const float scale = FitScale(w, h, screenWidth, screenHeight);
    imageRenderer->get_transform()->set_localScale(ZizavEngine::Vector3 {scale, scale, 1.0f});
    if (!IsAlive(uiCamera) || !IsAlive(closeButton))
        return;
    // Bottom left corner of the centred picture at its own pixel size; adding w and h gives the
    // top right, where the close button goes. An 800 x 600 picture on 1024 x 768 starts at 112, 84
    // and ends at 912, 684.
    const float x0 = (screenWidth - w) * 0.5f;
    const float y0 = (screenHeight - h) * 0.5f;
    const ZizavEngine::Vector3 corner = uiCamera->ScreenToWorldPoint(ZizavEngine::Vector3 {x0 + w, y0 + h, 0.0f});
    // Keeps the button in reach when the unscaled picture is larger than the screen and its corner
    // lies outside. On 1024 x 768 the limit for x is about 11.93.
    const float x = ZizavEngine::Mathf::Clamp(corner.x, 0.0f, screenWidth / screenHeight * 10.0f - 1.4f);
    const float y = ZizavEngine::Mathf::Clamp(corner.y, 0.0f, 8.6f);
    closeButton->get_transform()->set_position(ZizavEngine::Vector3 {x, y, kCloseButtonDepth});
}

// The object is looked up only while none is remembered, and kept so that OnClick and Close can
// switch the same one back on. Calling this again while it is hidden changes nothing.
void HouseAdPopup::HideCoveredObject()
{
    if (!IsAlive(coveredObject))
    {
        const char* names[3] = {nullptr, nullptr, nullptr};
        switch (CurrentFlowState())
        {
        case kFlowScreen1: names[0] = Ad::kCoveredInMenu; break;
        case kFlowSelection: names[0] = Ad::kCoveredInEpisodes; break;
        case kFlowScene:
        case kFlowScreen8:
        case kFlowScreen9:
            names[0] = Ad::kCoveredInScreensFirst;
            names[1] = Ad::kCoveredInScreensSecond;
            names[2] = Ad::kCoveredInScreensThird;
            break;
        default: break;
        }
        // Names are tried in order and the first one found wins. States with fewer names leave
        // null entries, which are skipped.
        for (const char* name : names)
            if (name != nullptr && !IsAlive(coveredObject))
                coveredObject = ZizavEngine::GameObject::Find(System::String::New(name));
    }
    if (IsAlive(coveredObject) && coveredObject->get_activeSelf())
        coveredObject->SetActive(false);
}
}
