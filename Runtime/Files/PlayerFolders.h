#pragma once

#include "Runtime/Utilities/EngineString.h"

// The player's folders: the data folder inside the application contents, its "Raw"
// streaming-assets folder, the documents and caches folders (created when missing; empty
// when the system gives none or they cannot be made) and the shared folder name.
EngineString GetDataPath();
EngineString GetStreamingAssetsPath();
EngineString GetPersistentDataPath();
EngineString GetTemporaryCachePath();
EngineString GetSharedFolder();
