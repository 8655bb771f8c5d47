#pragma once

#include "Tools/DataGen/services/DailyContent.h"

// The Game Center service on its own object under the boot flow, which survives scene loads,
// with the leaderboards it loads after sign-in.
void AddGameCenterService(DailyMenuAuthoring& authoring, GameObject& flow);
