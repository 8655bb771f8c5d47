#pragma once

#include "Runtime/Utilities/EngineString.h"

// The file names of the player's default data set, in the data folder.
inline constexpr const char* kDefaultDataSetFiles[] = {"globalgamemanagers", "globalgamemanagers.assets", "level0", "sharedassets0.assets", "level1", "sharedassets1.assets", "level2", "sharedassets2.assets",
    "level3", "sharedassets3.assets", "level4", "sharedassets4.assets", "level5", "sharedassets5.assets", "level6", "sharedassets6.assets", "level7", "sharedassets7.assets",
    "zizav default resources", "parts.bundle"};

// Starts the engine as far as authoring needs: the object system, the player's classes with
// their numbering, the message handler and the class initializers, and an active scene.
void StartAuthoringEngine();
void StopAuthoringEngine();

// Writes the default data set into the folder: "globalgamemanagers" with every registered
// global manager at local identifier slot + 1, "globalgamemanagers.assets" and
// every scene's shared assets with their preload data at 1, the boot scene "level0", the other
// scenes after it and the engine's test scene last; the built-in resources "zizav default resources" hold the engine's shaders,
// which the shader name map lists. Each file to a temporary file and renamed into place. The same engine always writes
// the same bytes. Needs the authoring engine; false with a message on failure.
bool WriteDefaultDataSet(const char* folder, EngineString* error);
