#pragma once

#include "Runtime/Utilities/EngineString.h"

// Joins the two with exactly one '/' between them; an empty part gives the other.
EngineString AppendPathName(const EngineString& path, const EngineString& name);

// The application's contents folder (the app bundle), as the player's start-up set it.
const EngineString& GetApplicationContentsPath();
void SetApplicationContentsPath(const EngineString& path);
