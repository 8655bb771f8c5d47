#pragma once

// Registers the canvas toolkit's classes ("ZizavEngine.UI.dll") with the core and canvas
// modules they build on; later calls do nothing.
void RegisterZizavEngineUI();
