/*
 * Gates a menu element by comparing the player's level with a required level. Initialize picks
 * that level, applies the first state through SetLocked and then subscribes to experience changes,
 * which feed the same comparison again. Shutdown removes the subscription, so the two must stay
 * paired.
 */
#include "Scripts/Game/progress/RemoteTunedValue.h"

#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/ExperienceMeter.h"

#include <charconv>

namespace Cobblecart
{
std::int32_t RemoteTunedValue::GetRemoteInt(const std::string& key)
{
    if (key.empty() || !GameDataTable::HasValue(TunedValueTable, key))
        return -1;
    const std::string text = GameDataTable::GetString(TunedValueTable, key, "");
    std::int32_t value = -1;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12" gives 12, while "12x" stops the parse at the x and
    // gives -1, as does an empty text.
    return error == std::errc() && at == text.data() + text.size() && !text.empty() ? value : -1;
}

void RemoteTunedValue::SetLocked(bool locked)
{
    // Set before the listener runs, so one that asks get_IsLocked sees the new state.
    isLocked = locked;
    if (IsAlive(lockedObject))
        lockedObject->SetActive(locked);
    if (IsAlive(unlockedObject))
        unlockedObject->SetActive(!locked);
    if (locked)
    {
        // A gate shown locked without its label is a fault of the scene.
        if (!IsAlive(requiredLevelLabel))
            plat::do2rur::RaiseNullReference();
        requiredLevelLabel->set_text(System::String::New(std::to_string(requiredLevel).c_str()));
    }
    if (onUnlockedChanged != nullptr)
        onUnlockedChanged->Invoke(!locked);
}

void RemoteTunedValue::Initialize()
{
    // A null key becomes an empty one, which yields -1 and keeps the scene's level; a tuned 0 does
    // replace it.
    const std::int32_t tuned = GetRemoteInt(remoteKey != nullptr ? remoteKey->ToUtf8() : std::string());
    if (tuned >= 0)
        requiredLevel = tuned;
    // The level itself is enough: with 5 required, level 4 locks and level 5 unlocks.
    SetLocked(ExperienceMeter::get_Instance()->get_Level() < requiredLevel);
    TypedEvent<ExperienceChangedEvent>::AddListener(this, &RemoteTunedValue::OnExperienceChanged);
}

void RemoteTunedValue::Shutdown()
{
    TypedEvent<ExperienceChangedEvent>::RemoveListener(this, &RemoteTunedValue::OnExperienceChanged);
}

void RemoteTunedValue::OnExperienceChanged(System::Object* target, const ExperienceChangedEvent&)
{
    if (auto* gate = plat::do2rur::As<RemoteTunedValue>(target); IsAlive(gate))
        gate->SetLocked(ExperienceMeter::get_Instance()->get_Level() < gate->requiredLevel);
}
}
