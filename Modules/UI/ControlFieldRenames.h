#pragma once

// The canvas controls' script fields as older data named them: a checked read of a control, or
// of a record it holds, finds a field stored under its former name.
void RegisterControlFieldRenames();
