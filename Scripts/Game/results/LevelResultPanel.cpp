/*
 * Fills the end-of-level panel once, in Start, and keeps its input blocking in step with whether
 * it is shown. Key events arrive from InputBlocker at OnKeyEvent, go on to OnKey and leave as a
 * GameCommandEvent, the same event the two button handlers send. The started and registered flags
 * tie the lifecycle calls together: OnEnable registers only after Start has run, and OnDisable
 * clears the registration so that the next enable can make it again.
 */
#include "Scripts/Game/results/LevelResultPanel.h"

#include "Content/Manifest/levels/LevelPanels.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/rewards/LevelRewardOffers.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"

#include <string>

namespace Cobblecart
{
namespace Panels = Manifest::LevelPanels;

namespace
{
// Returns nullptr for a dead parent as well as for a child that is not found, so callers need one
// test only.
ZizavEngine::GameObject* ChildOf(ZizavEngine::GameObject* parent, const char* name)
{
    if (!IsAlive(parent))
        return nullptr;
    ZizavEngine::Transform* child = parent->get_transform()->Find(System::String::New(name));
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}
}

void LevelResultPanel::Start()
{
    if (LevelManager* level = LevelManager::Current(); IsAlive(level))
    {
        const bool canContinue = LevelRewardOffers::Of(level)->canContinue;
        if (auto* holder = GetComponentOf<CallbackHolder>(panel); IsAlive(holder))
            holder->set_SuppressActivation(!canContinue);
        if (ZizavEngine::GameObject* marker = ChildOf(panel, Panels::kContinueMarker))
        {
            marker->SetActive(!canContinue);
            // The renderer is enabled in both cases, so whether the marker shows depends on
            // SetActive alone.
            if (auto* renderer = GetComponentOf<ZizavEngine::Renderer>(marker); IsAlive(renderer))
                renderer->set_enabled(true);
        }
        const std::int32_t count = GameProgress::GetCounterE();
        auto* label = GetComponentOf<ZizavEngine::TextMesh>(ChildOf(panel, Panels::kCountLabel));
        auto* shadow = GetComponentOf<ZizavEngine::TextMesh>(ChildOf(panel, Panels::kCountShadow));
        // Both labels change together or not at all: a count of 3 writes "3" to each, while 0, a
        // locked level or one missing label leaves both texts as they were.
        if (count > 0 && canContinue && IsAlive(label) && IsAlive(shadow))
        {
            System::String* text = System::String::New(std::to_string(count).c_str());
            label->set_text(text);
            shadow->set_text(text);
        }
    }
    // Reached even without a live level, so the panel blocks input in that case too.
    started = true;
    Register();
}

void LevelResultPanel::OnEnable()
{
    // Hidden by its buttons and shown again, the panel blocks input once more.
    if (started)
        Register();
    LevelManager* level = LevelManager::Current();
    if (!IsAlive(level) || LevelRewardOffers::Of(level)->canContinue)
        return;
    if (auto* relay = GetComponentOf<AnimationRelay>(panel); IsAlive(relay))
        relay->RaiseStop();
    if (auto* relay = GetComponentOf<AnimationRelay>(animatedPart); IsAlive(relay))
        relay->Play();
}

void LevelResultPanel::Register()
{
    // Start and OnEnable both lead here; the guard keeps the handler from being added twice.
    if (registered)
        return;
    InputBlocker::Register(this);
    InputBlocker::add_OnBlockChanged(this, &LevelResultPanel::OnKeyEvent);
    registered = true;
}

void LevelResultPanel::OnDisable()
{
    InputBlocker::remove_OnBlockChanged(this, &LevelResultPanel::OnKeyEvent);
    if (registered)
        InputBlocker::Unregister(this);
    registered = false;
}

void LevelResultPanel::OnKeyEvent(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* panel = plat::do2rur::As<LevelResultPanel>(target); IsAlive(panel))
        panel->OnKey(event.keyCode);
}

void LevelResultPanel::OnKey(std::int32_t keyCode)
{
    // Key 27 sends command 29 and leaves the panel active, unlike the buttons, which hide it
    // first.
    if (keyCode == kEscapeKey)
        TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kEscapeCode});
}

void LevelResultPanel::OnButton(std::int32_t code)
{
    // Hidden before the command goes out, so its receivers find the panel already inactive.
    get_gameObject()->SetActive(false);
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {code});
}

void LevelResultPanel::OnButtonB(std::int32_t code)
{
    get_gameObject()->SetActive(false);
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {code});
}
}
