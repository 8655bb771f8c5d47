#pragma once

#include "Tools/DataGen/engine/AnimatorContent.h"

#include <functional>

class Material;

// Makes a material of the data set's shaders: name, shader, colour.
using WorkerMaterialMaker = std::function<Material&(const char* name, const char* shader, const float color[4])>;

// The garage's humanoid worker: its rig, avatar, skinned mesh, material, clips and controller.
AnimatorContent MakeWorkerContent(const WorkerMaterialMaker& makeMaterial);
