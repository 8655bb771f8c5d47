#pragma once

class ShopAuthoring;

// The boot scene's crash-report bootstrap with the reporter's prefab under it: the bootstrap
// makes the one reporter that outlives the scene loads.
void MakeCrashReporterBootContent(ShopAuthoring& authoring);
