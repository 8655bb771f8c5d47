/*
 * Shows the currency balance as text and listens to a flying counter that animates its growth.
 * Awake fills in what the scene left unset and registers the label with the counter; from then on
 * arrivals step the number up. The number on screen and the saved balance are separate values:
 * flights and arrivals change only the first.
 */
#include "Scripts/Game/counters/CoinCounterLabel.h"

#include <string>

#include "Content/Manifest/Counters.h"
#include "Scripts/Engine/AudioModule.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"

namespace Cobblecart
{
namespace
{
// The counter's sounds among the project's resources, where the scene gives none.
plat::do2rur::Array<ZizavEngine::AudioSource*>* CounterSounds(const char* name)
{
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(name)));
    ZizavEngine::AudioSource* source = IsAlive(prefab) ? GetComponentOf<ZizavEngine::AudioSource>(prefab) : nullptr;
    // The result holds one source, or none when the resource or its source is missing.
    auto* sounds = plat::do2rur::NewArray<ZizavEngine::AudioSource*>(source != nullptr ? 1 : 0);
    if (source != nullptr)
        (*sounds)[0] = source;
    return sounds;
}
}

CoinCounterLabel* CoinCounterLabel::get_Instance()
{
    // Callers get null instead of a label that is no longer alive.
    return IsAlive(s_Instance) ? s_Instance : nullptr;
}

void CoinCounterLabel::Awake()
{
    s_Instance = this;
    if (!IsAlive(number))
        if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(Manifest::Counters::kCoinNumber)))
            number = GetComponentOf<ZizavEngine::TextMesh>(child->get_gameObject());
    if (IsAlive(counter))
        counter->SetListener(this);
    if (arrivalSounds == nullptr || arrivalSounds->Length() == 0)
        arrivalSounds = CounterSounds(Manifest::Counters::kArrivalSound);
    if (launchSounds == nullptr || launchSounds->Length() == 0)
        launchSounds = CounterSounds(Manifest::Counters::kLaunchSound);
}

void CoinCounterLabel::OnEnable()
{
    Refresh();
}

void CoinCounterLabel::OnDestroy()
{
    // Another label may have taken the pointer in its own Awake; only the current holder clears
    // it.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void CoinCounterLabel::Refresh()
{
    Show(GameProgress::GetCurrencyB());
}

void CoinCounterLabel::FlyFrom(ZizavEngine::GameObject* source, std::int32_t amount)
{
    if (!IsAlive(counter) || !IsAlive(source))
        return;
    // Delays run 0, 0.1, 0.2 and so on: the first coin leaves at once and the others wait as
    // pending launches. They start at rest, so the counter's steering alone moves them.
    for (std::int32_t i = 0; i < amount; ++i)
        counter->LaunchFrom(source->get_transform(), ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.1f * static_cast<float>(i));
}

void CoinCounterLabel::OnItemArrived(std::int32_t amount)
{
    // The number never runs ahead of the saved balance.
    const std::int32_t balance = GameProgress::GetCurrencyB();
    // With 7 shown and a balance of 10, one arrival shows 8; with 10 shown it stays 10.
    Show(shown + amount < balance ? shown + amount : balance);
}

void CoinCounterLabel::OnBatchComplete(std::int32_t)
{
    // A burst leaves coin by coin, each its own batch: the number catches up with the balance
    // only once nothing more is on its way.
    if (!IsAlive(counter) || counter->get_PendingLaunches() == 0)
        Refresh();
}

void CoinCounterLabel::Show(std::int32_t value)
{
    shown = value;
    if (IsAlive(number))
        number->set_text(System::String::New(std::to_string(value).c_str()));
}
}
