#pragma once

// The internal calls of ZizavEngine.Camera and ZizavEngine.Display that picking with the mouse
// needs; the script runtime calls this while it starts.
void RegisterCameraInternalCalls();
