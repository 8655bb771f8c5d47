#pragma once

// Registers the game's script assembly ("Cobblecart.dll") and the engine modules it uses;
// later calls do nothing.
void RegisterGameScripts();

// The file name of the game's script assembly.
inline constexpr const char* kGameAssemblyFile = "Cobblecart.dll";
