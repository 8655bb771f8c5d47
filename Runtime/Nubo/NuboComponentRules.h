#pragma once

struct ScriptComponentRules;

// What the component add and remove rules ask about script components: script assets and
// classes, and the required and once-only classes their attributes declare. Installed when the
// runtime starts, removed when it stops.
const ScriptComponentRules& GetNuboComponentRules();
void InstallNuboComponentRules();
void RemoveNuboComponentRules();
