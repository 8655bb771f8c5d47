#pragma once

// The asset-bundle cache is the content bundle manager's catalog.
#include "Scripts/Game/content/ContentBundleManager.h"
