#pragma once

// The engine's tear-down of every object, in the order scripts and managers rely on: the scene
// hierarchies from their roots, the other objects, the global managers from the last slot down
// (their slots emptied), then whatever remains. The player settings of slot 0 stay.
void CleanupAllObjects();
