#pragma once

#include <vector>

class Object;
struct SerializedFileObject;

// The deferred paths' light-volume meshes, added to the built-in resources.
void AddLightVolumeMeshes(std::vector<Object*>& made, std::vector<SerializedFileObject>& resources);
