#pragma once

// The internal calls of ZizavEngine.Shader, Material and MaterialPropertyBlock; the script
// runtime calls this while it starts.
void RegisterMaterialInternalCalls();
