/*
 * Attaches the panel layout script to the settings object; the returned instance is dropped, so no
 * field is set here.
 */
#include "Tools/DataGen/menus/MenuPanelLayoutContent.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Game/screens/MenuPanelLayout.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

void AddMenuPanelLayout(DailyMenuAuthoring& a, GameObject& settings)
{
    AttachMenuScript<Cobblecart::MenuPanelLayout>(a, settings);
}
