/*
 * Shows the shop's content as a dialog, wires its buttons to the panel and runs the idle
 * animations of its stage. Show registers the dialog and the key listener and then activates the
 * object, which leads to OnEnable and Attach; Close takes the registrations back, runs the
 * callback and hides the object. The idle clock is a coroutine that shares idlePlaying with the
 * characters' end events: it counts only while the flag is false. It stops when the object is
 * hidden, so each opening needs a new one.
 */
#include "Scripts/Game/shop/ShopContent.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/screens/ExperienceBar.h"
#include "Scripts/Game/shop/CloseCallbacks.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/ui/GuiManager.h"

#include <limits>

namespace Cobblecart
{
namespace
{
// Null for a missing array, an index outside it or a dead entry, so callers can loop to
// kCharacterCount even when fewer characters are set.
SkeletonAnimation* ContentCharacter(plat::do2rur::Array<SkeletonAnimation*>* characters, std::int32_t index)
{
    if (characters == nullptr || index < 0 || index >= characters->Length())
        return nullptr;
    SkeletonAnimation* character = (*characters)[index];
    return IsAlive(character) ? character : nullptr;
}

// Without a live material the indicator keeps the look it has.
void SetIndicatorMaterial(ZizavEngine::Material* material)
{
    CooldownIndicator* indicator = CooldownIndicator::get_Instance();
    if (indicator != nullptr && IsAlive(material))
        indicator->SetMaterial(material);
}
}

void ShopContent::Start()
{
    idlePlaying = false;
    for (std::int32_t i = 0; i < kCharacterCount; ++i)
        if (SkeletonAnimation* character = ContentCharacter(characters, i))
        {
            // The first update runs the animation out: the characters stand in their last pose.
            character->timeScale = std::numeric_limits<float>::max();
            character->SetAnimation(0, System::String::New(kIdleAnimations[i]), false);
            character->add_End(this, &ShopContent::OnCharacterEnd);
        }
    if (IsAlive(loopCharacter))
        loopCharacter->SetAnimation(0, System::String::New(kLoopAnimation), true);
    // OnEnable comes before the first Start and finds this false, so only one loop runs. Two loops
    // would both add to idleElapsed and make the clock run twice as fast.
    started = true;
    StartCoroutine(IdleLoop(kIdleInterval));
}

void ShopContent::OnEnable()
{
    for (ZizavEngine::GameObject* hidden : {hiddenOnOpenA, hiddenOnOpenB})
        if (IsAlive(hidden))
            hidden->SetActive(false);
    // Attach returns early without a live panel and then leaves the badge alone, so it is hidden
    // here first.
    SetBadge(false);
    Attach(nullptr);
    // Removing before adding keeps a single registration, whatever state the last one was left in.
    TypedEvent<ShopProductsChangedEvent>::RemoveListener(this, &ShopContent::OnProductsChanged);
    TypedEvent<ShopProductsChangedEvent>::AddListener(this, &ShopContent::OnProductsChanged);
    s_IsOpen = true;
    TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {47});
    // Hiding ended the idle clock; each later opening starts it again (the first one does so
    // in Start).
    if (started)
        StartCoroutine(IdleLoop(kIdleInterval));
}

void ShopContent::OnDisable()
{
    TypedEvent<ShopProductsChangedEvent>::RemoveListener(this, &ShopContent::OnProductsChanged);
    s_IsOpen = false;
    TypedEvent<NotificationCodeEvent>::Send(NotificationCodeEvent {48});
}

// The end handlers are added once in Start and stay through hiding and showing, so they are
// removed here and not in OnDisable.
void ShopContent::OnDestroy()
{
    for (std::int32_t i = 0; i < kCharacterCount; ++i)
        if (SkeletonAnimation* character = ContentCharacter(characters, i))
            character->remove_End(this, &ShopContent::OnCharacterEnd);
}

void ShopContent::Show(ZizavEngine::Events::ZizavAction<>* onClose)
{
    GenericSingleton<GuiManager>::GetInstance()->RegisterDialog(this);
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &ShopContent::OnKeyEvent);
    // Stored before the object is activated, so the callback is in place by the time OnEnable
    // runs.
    closeCallback = onClose;
    get_gameObject()->SetActive(true);
    // The coin counter shows over the deals and only there: held, so that closing them puts back
    // the counter as it was (tucked away on the menus) rather than leaving it over the next
    // screen's title.
    if (SlotPanel* slots = SlotPanel::get_Instance())
        slots->HoldSlotState(0, true, false, true);
    SetIndicatorMaterial(shopIndicatorMaterial);
}

void ShopContent::Close()
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance())
        gui->UnregisterDialog(this);
    // The key listener goes before the callback runs, so an escape press raised from then on no
    // longer reaches this content.
    InputBlocker::Unregister(this);
    InputBlocker::remove_OnBlockChanged(this, &ShopContent::OnKeyEvent);
    // Taken before the call: a callback may show the content again with a new one.
    ZizavEngine::Events::ZizavAction<>* callback = closeCallback;
    closeCallback = nullptr;
    InvokeLiveCallbacks(callback);
    get_gameObject()->SetActive(false);
    // The coin counter shows again, and can be tapped, once the stage is gone.
    if (SavedValueLabelA* counter = SavedValueLabelA::get_Instance(); IsAlive(counter))
        counter->SetVisible(true);
    // Slot 0 is the one Show held; the release must name the same slot.
    if (SlotPanel* slots = SlotPanel::get_Instance())
        slots->ReleaseSlotState(0);
    SetIndicatorMaterial(normalIndicatorMaterial);
}

void ShopContent::OnKey(std::int32_t code)
{
    if (code == kEscapeKey)
        Close();
}

void ShopContent::OnKeyEvent(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* content = plat::do2rur::As<ShopContent>(target); IsAlive(content))
        content->OnKey(event.keyCode);
}

// Can be run again at any time: it overwrites what it set on the buttons before and reads the
// prices anew.
void ShopContent::Attach(ShopPanel* owner)
{
    if (owner != nullptr)
        panel = owner;
    if (!IsAlive(panel))
        return;
    bool anySecond = false;
    plat::do2rur::Array<ZizavEngine::Component*>* buttons = get_gameObject()->GetComponentsInChildren(TypeOfClass<ShopProductButton>(), true);
    for (std::int32_t i = 0; buttons != nullptr && i < buttons->Length(); ++i)
    {
        auto* button = plat::do2rur::As<ShopProductButton>((*buttons)[i]);
        if (!IsAlive(button))
            continue;
        // A button carries its own purchase: the panel as receiver, the buy action, and its item
        // code as the argument.
        button->screen = panel;
        button->action = ShopPanel::kBuyItem;
        button->argument = button->itemCode;
        button->ResetLayout();
        const std::string price = ShopPanel::PriceText(button->itemCode);
        // The second price is asked for only where the button shows one. A single button with such
        // a price is enough to turn the badge on.
        const std::string second = button->showSecond ? ShopPanel::PriceText(button->secondItemCode) : std::string();
        anySecond = anySecond || !second.empty();
        panel->SetupProductButton(button, price, second);
    }
    SetBadge(anySecond);
}

// Null keeps the stored panel; the call is made only to fetch the prices again.
void ShopContent::OnProductsChanged(System::Object* target, const ShopProductsChangedEvent&)
{
    if (auto* content = plat::do2rur::As<ShopContent>(target); IsAlive(content))
        content->Attach(nullptr);
}

ZizavEngine::GameObject* ShopContent::CreateBadge(ShopBadgeEntry* item)
{
    return IsAlive(panel) && item != nullptr ? panel->MakeBadge(get_gameObject(), item) : nullptr;
}

void ShopContent::SetBadge(bool visible)
{
    if (IsAlive(badge))
        badge->SetActive(visible);
}

void ShopContent::PlayRandomIdle()
{
    // The upper bound is exclusive for integers, so k runs from 0 to 3 and fits kIdleAnimations.
    const std::int32_t k = ZizavEngine::Random::RandomRangeInt(0, kCharacterCount);
    ++idleCount;
    // A missing character sends no end event, so the flag is cleared here instead. Otherwise
    // IdleLoop would never count again.
    if (SkeletonAnimation* character = ContentCharacter(characters, k))
    {
        // Start left the time scale at the largest float to skip to the last pose; at 1 the
        // animation can be seen.
        character->timeScale = 1.0f;
        character->SetAnimation(0, System::String::New(kIdleAnimations[k]), false);
    }
    else
        idlePlaying = false;
}

void ShopContent::OnIdleComplete()
{
    idlePlaying = false;
}

void ShopContent::OnCharacterEnd(System::Object* target, SkeletonAnimation*)
{
    if (auto* content = plat::do2rur::As<ShopContent>(target); IsAlive(content))
        content->OnIdleComplete();
}

// The interval is the pause between animations, not their period, because nothing is counted while
// one plays. With an interval of 2 and frames of 0.5 s, the count reaches 2.5 on the fifth pass,
// and the sixth plays an animation.
plat::do2rur::Iterator ShopContent::IdleLoop(float interval)
{
    idleElapsed = 0.0f;
    for (;;)
    {
        if (!get_gameObject()->get_activeInHierarchy())
            co_return;
        if (idleElapsed > interval)
        {
            idleElapsed = 0.0f;
            // Set before the call, because PlayRandomIdle clears it again when there is no
            // character to play.
            idlePlaying = true;
            PlayRandomIdle();
        }
        else if (!idlePlaying)
            idleElapsed += ZizavEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
}
}
