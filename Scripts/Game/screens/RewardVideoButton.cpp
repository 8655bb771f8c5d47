#include "Scripts/Game/screens/RewardVideoButton.h"

#include <cstdio>
#include <string>

#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/counters/CoinCounterLabel.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/level/AnalyticsReporter.h"
#include "Scripts/Game/level/GameClock.h"
#include "Scripts/Game/level/GameDataTable.h"
#include "Scripts/Game/level/GameProgress.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/ui/Localization.h"

namespace Cobblecart
{
namespace
{
using OfferAction = ZizavEngine::Events::ZizavAction<>;
using OfferReadyAction = ZizavEngine::Events::ZizavAction<bool>;

plat::do2rur::Array<ZizavEngine::Component*>* OfferComponentsBelow(ZizavEngine::GameObject* object, System::Type* type)
{
    return IsAlive(object) ? object->GetComponentsInChildren(type, true) : plat::do2rur::NewArray<ZizavEngine::Component*>(0);
}
}

void RewardVideoButton::Awake()
{
    ZizavEngine::GameObject** parts[5] = {&partA, &partB, &partC, &partD, &partE};
    for (std::int32_t i = 0; i < 5; ++i)
    {
        ZizavEngine::Transform* child = get_transform()->Find(System::String::New(kPartNames[i]));
        *parts[i] = child != nullptr ? child->get_gameObject() : nullptr;
    }
    colliders = OfferComponentsBelow(get_gameObject(), TypeOfClass<ZizavEngine::Collider>());
    notAvailableDialog = MakeDialog(notAvailablePrefab);
    SetAmountText(IsAlive(partE) ? partE->get_transform() : nullptr);
    HideAll();
}

Dialog* RewardVideoButton::MakeDialog(ZizavEngine::GameObject* prefab)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    made->SetActive(true);
    // In front of the camera, one unit along world forward.
    if (ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent())
    {
        ZizavEngine::Vector3 at = camera->get_transform()->get_position();
        at.z += 1.0f;
        made->get_transform()->set_position(at);
    }
    Dialog* dialog = GetComponentOf<Dialog>(made);
    if (dialog != nullptr)
        dialog->Close();
    return dialog;
}

void RewardVideoButton::Start()
{
    // The texts of the time part are formats of the boost's length.
    Cooldown* cooldown = Cooldown::get_Instance();
    plat::do2rur::Array<ZizavEngine::Component*>* texts = OfferComponentsBelow(partC, TypeOfClass<ZizavEngine::TextMesh>());
    for (std::int32_t i = 0; cooldown != nullptr && i < texts->Length(); ++i)
    {
        auto* text = plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i]);
        const std::string format = text->get_text() != nullptr ? text->get_text()->ToUtf8() : std::string();
        std::string shown = format;
        if (const std::size_t at = shown.find("{0}"); at != std::string::npos)
            shown.replace(at, 3, cooldown->get_CooldownText());
        text->set_text(System::String::New(shown.c_str()));
        Localization::FormatTextMesh(text, static_cast<std::int32_t>(Localization::IsAsianLanguage() ? asianTextWidth : textWidth), false);
    }
    // No host behaviour asks for the state in the scenes that carry the button: it asks itself.
    Refresh();
}

void RewardVideoButton::OnDestroy()
{
    Cooldown* cooldown = Cooldown::get_Instance();
    if (cooldown == nullptr)
        return;
    cooldown->remove_TimeKnown(OfferAction::Bind<&RewardVideoButton::OnCooldownKnown>(this));
    cooldown->remove_RewardEarned(OfferAction::Bind<&RewardVideoButton::OnReward>(this));
    cooldown->remove_AdReady(OfferReadyAction::Bind<&RewardVideoButton::OnAdReady>(this));
    cooldown->remove_AdFailed(OfferAction::Bind<&RewardVideoButton::ShowNotAvailable>(this));
    cooldown->remove_AdClosed(OfferAction::Bind<&RewardVideoButton::OnAdClosed>(this));
}

void RewardVideoButton::OnPointerEvent(std::int32_t kind, ZizavEngine::Vector3)
{
    if (kind == kPointerClick)
        Press();
}

void RewardVideoButton::SetAmountText(ZizavEngine::Transform* root)
{
    Cooldown* cooldown = Cooldown::get_Instance();
    if (!IsAlive(root) || cooldown == nullptr)
        return;
    char text[32];
    std::snprintf(text, sizeof text, kAmountFormat, cooldown->get_RewardAmount());
    plat::do2rur::Array<ZizavEngine::Component*>* texts = OfferComponentsBelow(root->get_gameObject(), TypeOfClass<ZizavEngine::TextMesh>());
    for (std::int32_t i = 0; i < texts->Length(); ++i)
        plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i])->set_text(System::String::New(text));
}

void RewardVideoButton::SetRenderersEnabled(ZizavEngine::GameObject* object, bool enabled)
{
    plat::do2rur::Array<ZizavEngine::Component*>* renderers = OfferComponentsBelow(object, TypeOfClass<ZizavEngine::Renderer>());
    for (std::int32_t i = 0; i < renderers->Length(); ++i)
        plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i])->set_enabled(enabled);
}

void RewardVideoButton::SetCollidersEnabled(bool enabled)
{
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
        if (auto* collider = plat::do2rur::As<ZizavEngine::Collider>((*colliders)[i]); IsAlive(collider))
            collider->set_enabled(enabled);
}

bool RewardVideoButton::get_CollidersOn()
{
    for (std::int32_t i = 0; colliders != nullptr && i < colliders->Length(); ++i)
        if (auto* collider = plat::do2rur::As<ZizavEngine::Collider>((*colliders)[i]); IsAlive(collider) && collider->get_enabled())
            return true;
    return false;
}

ZizavEngine::GameObject* RewardVideoButton::GetPart(std::int32_t index)
{
    ZizavEngine::GameObject* parts[5] = {partA, partB, partC, partD, partE};
    return index >= 0 && index < 5 ? parts[index] : nullptr;
}

void RewardVideoButton::HideAll()
{
    for (ZizavEngine::GameObject* part : {partC, partA, partE, partB, partD})
        SetRenderersEnabled(part, false);
    SetCollidersEnabled(false);
}

void RewardVideoButton::Refresh()
{
    Cooldown* cooldown = Cooldown::get_Instance();
    if (cooldown == nullptr)
        return;
    if (cooldown->get_IsTimeKnown() == 1)
        UpdateState();
    else
        cooldown->add_TimeKnown(OfferAction::Bind<&RewardVideoButton::OnCooldownKnown>(this));
}

void RewardVideoButton::UpdateState()
{
    SetCollidersEnabled(false);
    Cooldown* cooldown = Cooldown::get_Instance();
    if (cooldown == nullptr || Cooldown::get_IsActive())
        return;
    if (cooldown->get_IsReady())
    {
        InternetCheck::Request(this, &RewardVideoButton::OnInternetThunk);
        return;
    }
    const bool showing = cooldown->get_IsShowing();
    for (ZizavEngine::GameObject* part : {partA, partB, partC, partD, partE})
        SetRenderersEnabled(part, false);
    cooldown->add_AdReady(OfferReadyAction::Bind<&RewardVideoButton::OnAdReady>(this));
    if (!showing)
        cooldown->RequestIfIdle();
}

void RewardVideoButton::OnAdReady(bool)
{
    if (Cooldown* cooldown = Cooldown::get_Instance())
        cooldown->remove_AdReady(OfferReadyAction::Bind<&RewardVideoButton::OnAdReady>(this));
    UpdateState();
}

void RewardVideoButton::OnInternetThunk(System::Object* target, bool online)
{
    if (auto* button = plat::do2rur::As<RewardVideoButton>(target))
        button->OnInternetChecked(online);
}

void RewardVideoButton::OnInternetChecked(bool reachable)
{
    if (reachable && GameServices::get_IsReady() && IsAlive(this))
        StartCoroutine(Appear());
}

plat::do2rur::Iterator RewardVideoButton::Appear()
{
    if (IsAlive(appearAnimation))
    {
        appearAnimation->Play();
        co_yield nullptr;
    }
    // The amount as it is now: the manager may have woken, or read its table, after this button.
    SetAmountText(IsAlive(partE) ? partE->get_transform() : nullptr);
    for (ZizavEngine::GameObject* part : {partC, partA, partE, partD})
        SetRenderersEnabled(part, true);
    SetRenderersEnabled(partB, false);
    SetCollidersEnabled(true);
}

void RewardVideoButton::Press()
{
    if (busy)
        return;
    Cooldown* cooldown = Cooldown::get_Instance();
    if (cooldown == nullptr || !cooldown->get_IsReady())
    {
        ShowNotAvailable();
        return;
    }
    busy = true;
    cooldown->add_RewardEarned(OfferAction::Bind<&RewardVideoButton::OnReward>(this));
    cooldown->add_AdFailed(OfferAction::Bind<&RewardVideoButton::ShowNotAvailable>(this));
    cooldown->add_AdClosed(OfferAction::Bind<&RewardVideoButton::OnAdClosed>(this));
    cooldown->ShowIfReady();
    if (IsAlive(busyIndicator))
        busyIndicator->SetActive(true);
}

void RewardVideoButton::ShowNotAvailable()
{
    if (!(IsAlive(closedDialog) && closedDialog->get_IsOpen()) && IsAlive(notAvailableDialog))
        notAvailableDialog->Open();
    for (ZizavEngine::GameObject* part : {partA, partB, partC, partD, partE})
        if (IsAlive(part))
            part->SetActive(false);
    SetCollidersEnabled(false);
    Resume();
}

void RewardVideoButton::Resume()
{
    GameTime::SetPaused(false);
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance())
        gui->set_enabled(true);
    busy = false;
    if (IsAlive(busyIndicator))
        busyIndicator->SetActive(false);
}

void RewardVideoButton::OnAdClosed()
{
    busy = false;
    if (!IsAlive(closedDialog))
        closedDialog = MakeDialog(closedPrefab);
    if (IsAlive(notAvailableDialog) && notAvailableDialog->get_IsOpen())
    {
        UpdateState();
        return;
    }
    if (IsAlive(closedDialog))
        closedDialog->Open();
    UpdateState();
}

void RewardVideoButton::OnReward()
{
    const std::int32_t bonus[3] = {GameDataTable::GetValueAs<std::int32_t>(kBonusTable, kBonusKeys[0]),
        GameDataTable::GetValueAs<std::int32_t>(kBonusTable, kBonusKeys[1]), GameDataTable::GetValueAs<std::int32_t>(kBonusTable, kBonusKeys[2])};
    Cooldown* cooldown = Cooldown::get_Instance();
    std::int32_t total = cooldown != nullptr ? cooldown->get_RewardAmount() : 0;
    CoinCounterLabel* label = CoinCounterLabel::get_Instance();
    if (label != nullptr)
        label->FlyFrom(get_gameObject(), total);
    if (IsAlive(bonusFlags))
    {
        ZizavEngine::GameObject* sources[3] = {bonusSourceA, bonusSourceB, bonusSourceC};
        for (std::int32_t i = 0; i < 3; ++i)
            if ((bonusFlags->flags & (1 << i)) != 0)
            {
                if (label != nullptr)
                    label->FlyFrom(sources[i], bonus[i]);
                total += bonus[i];
            }
    }
    GameProgress::AddToCounterF(total);
    AnalyticsReporter::LogSceneEvent(kRewardEvent, std::to_string(total));
    Resume();
    HideAll();
    if (cooldown != nullptr)
    {
        cooldown->remove_RewardEarned(OfferAction::Bind<&RewardVideoButton::OnReward>(this));
        cooldown->remove_AdFailed(OfferAction::Bind<&RewardVideoButton::ShowNotAvailable>(this));
    }
    busy = false;
}

plat::do2rur::Iterator RewardVideoButton::ShowValueDelayed(ZizavEngine::TextMesh* text, std::int32_t value)
{
    if (IsAlive(text))
    {
        text->set_text(System::String::New(std::to_string(value).c_str()));
        Localization::FormatTextMesh(text, static_cast<std::int32_t>(Localization::IsAsianLanguage() ? asianTextWidth : textWidth), false);
    }
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(0.1f);
}
}
