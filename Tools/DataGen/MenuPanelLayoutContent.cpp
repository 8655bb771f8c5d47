#include "Tools/DataGen/MenuPanelLayoutContent.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Game/screens/MenuPanelLayout.h"
#include "Tools/DataGen/MenuAuthoringHelpers.h"

void AddMenuPanelLayout(DailyMenuAuthoring& a, GameObject& settings)
{
    AttachMenuScript<Cobblecart::MenuPanelLayout>(a, settings);
}
