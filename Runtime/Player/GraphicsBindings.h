#pragma once

// The internal calls of ZizavEngine.Graphics (the blits), and how script behaviours with
// "OnRenderImage" join their camera's image effects; the script runtime calls this while it
// starts.
void RegisterGraphicsInternalCalls();
