#pragma once

#include "Tools/DataGen/services/DailyContent.h"

// The persistent managers that ride on the boot flow, which survives scene loads: the context
// flags, the social login, the empty persistent singleton, and the object the achievement
// plug-in answers (named as the plug-in sends to it).
void AddFlowManagers(DailyMenuAuthoring& authoring, GameObject& flow);

class ShopAuthoring;
namespace Cobblecart
{
class StartupBootstrap;
}

// The native message bridge's prefab, waiting inactive in the boot scene, added to the
// bootstrap's list so that its one copy is made once and outlives the scene loads.
void AddNativeMessageBridgePrefab(ShopAuthoring& authoring, Cobblecart::StartupBootstrap& bootstrap);
