#pragma once

#include "Runtime/Utilities/EngineString.h"

// Joins the two with exactly one '/' between them; an empty part gives the other.
EngineString AppendPathName(const EngineString& path, const EngineString& name);

// The application's contents folder (the app bundle), as the player's start-up set it.
const EngineString& GetApplicationContentsPath();
void SetApplicationContentsPath(const EngineString& path);

// True when the path names an existing directory.
bool IsDirectoryCreated(const EngineString& path);
// Creates the directory and its missing parents; true when the directory exists afterwards
// (false when a file of that name is in the way or creation fails).
bool CreateDirectoryRecursive(const EngineString& path);
