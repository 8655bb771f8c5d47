#pragma once

#include "Tools/DataGen/DailyContent.h"

// The persistent managers that ride on the boot flow, which survives scene loads: the context
// flags, the social login, the empty persistent singleton, and the object the achievement
// plug-in answers (named as the plug-in sends to it).
void AddFlowManagers(DailyMenuAuthoring& authoring, GameObject& flow);
