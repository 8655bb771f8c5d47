#pragma once

// The canvas toolkit's script fields as older data named them: a checked read of a component,
// or of a record it holds, finds a field stored under its former name.
void RegisterUIFieldRenames();
