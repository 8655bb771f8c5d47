#pragma once

// The internal calls of the script Renderer, SkinnedMeshRenderer and RenderSettings, registered
// by name.
void RegisterRendererInternalCalls();
