/*
 * Places one daily gift dialog in the scene at start and shares it between this button and the
 * gift calendar, so that either can open it. A click passes through the base button first, which
 * reports it to the screen, and then opens the dialog. When the calendar, the prefab or the dialog
 * component is missing, the button switches its own object off.
 */
#include "Scripts/Game/menus/GiftMenuButton.h"

#include "Content/Manifest/services/DailyGift.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/daily/DailyChallengePopup.h"
#include "Scripts/Game/rewards/DailyGiftCalendar.h"
#include "Scripts/Game/rewards/DailyGiftDialog.h"

namespace Cobblecart
{
void GiftMenuButton::Start()
{
    DailyGiftCalendar* calendar = GenericSingleton<DailyGiftCalendar>::GetStoredInstance();
    auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Manifest::DailyGift::kDialogResource)));
    if (calendar == nullptr || !IsAlive(prefab))
    {
        get_gameObject()->SetActive(false);
        return;
    }
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(prefab, DailyChallengePopup::GetSpawnPosition(), ZizavEngine::Quaternion {0, 0, 0, 1}));
    dialog = made != nullptr ? GetComponentOf<DailyGiftDialog>(made) : nullptr;
    if (!IsAlive(dialog))
    {
        get_gameObject()->SetActive(false);
        return;
    }
    // Set before the calendar gets the dialog, so an opening from that side finds the host in
    // place.
    dialog->hostObject = host;
    // The calendar opens the dialog itself when a gift is due.
    calendar->SetDialog(made);
}

void GiftMenuButton::OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position)
{
    MenuButton::OnNotifyArgs(kind, position);
    // With the dialog already showing, a click opens nothing, though the base has counted and
    // reported it.
    if (kind == kPointerClick && IsAlive(dialog) && !dialog->get_gameObject()->get_activeSelf())
        dialog->Open();
}

void RegisterMenuGiftClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<GiftMenuButton>();
}
}

DO2RUR_DEFINE(Cobblecart::GiftMenuButton, "Cobblecart.dll", "Cobblecart", "GiftMenuButton")
