#pragma once

#include "Runtime/Utilities/EngineString.h"

class PersistentManager;

// Writes the data set's asset bundle into the folder: an archive whose one serialized file
// holds the bundle object, the wheel prefab (a game object with a mesh filter and renderer) and
// its mesh, both under the short name "wheel". Needs the authoring engine and the writing
// persistent manager; false with a message on failure.
bool WritePartsBundle(PersistentManager& writer, const EngineString& folder, EngineString* error);
