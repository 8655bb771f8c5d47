#pragma once

#include "Tools/DataGen/services/DailyContent.h"

// The season's featured part selector on the boot flow, which survives scene loads: the cake
// race and its lobby look it up from the start.
void AddFeaturedPartSelector(DailyMenuAuthoring& authoring, GameObject& flow);
