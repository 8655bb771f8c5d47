#pragma once

#include "Tools/DataGen/engine/AnimatorContent.h"

// The engine test scene's GUI workbench: a root with its script component, switched off, whose
// fields hold the window's title and the entries it lists.
AnimatorContent MakeGUIWorkbenchContent();
