#pragma once

#include <cstdint>

#include "Scripts/Game/ui/GuiManager.h"

// The main menu's way to the daily gift: the button makes the gift dialog from its resource,
// hands it to the calendar (which opens it by itself once a gift is due) and opens it on a tap.
// Without a calendar (the feature is off in this build) the button hides.
namespace plat::do2rur
{
class AssemblyBuilder;
}

namespace Cobblecart
{
class DailyGiftDialog;

class GiftMenuButton : public MenuButton
{
    DO2RUR_CLASS(GiftMenuButton, MenuButton)
public:
    // Hidden while the dialog is open.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, host)
    DO2RUR_FIELD(Private, DailyGiftDialog*, dialog)

    void Start();
    DO2RUR_METHOD(Start)
    void OnNotifyArgs(std::int32_t kind, ZizavEngine::Vector3 position) override;
    DailyGiftDialog* get_Dialog() { return dialog; }
    DO2RUR_END
};

void RegisterMenuGiftClasses(plat::do2rur::AssemblyBuilder& a);
}
