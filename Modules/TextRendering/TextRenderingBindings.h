#pragma once

// Registers the text module's internal calls (TextMesh, Font, TextGenerator) and the renderer
// material setter the game's labels use.
void RegisterTextRenderingInternalCalls();
