#pragma once

// Registers the line renderer's internal calls with the script runtime.
void RegisterLineRendererInternalCalls();
