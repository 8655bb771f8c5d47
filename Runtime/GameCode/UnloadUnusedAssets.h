#pragma once

// The collector of engine objects: deletes every loaded object that nothing in the running
// game reaches any more. Roots are the scene's components, the global managers, what loaded
// asset bundles reference, objects flagged never to be unloaded (hide flag 32), what the root
// providers mark (GlobalCallbacks::unusedAssetRoots; AssetReferenceStorage's counted IDs are
// one) and, with script references included, every object whose script wrapper the script
// statics or the script object of a reached object reach. Main thread; one collection at a
// time. Writes the two console lines with the count and the phase times.
void CollectUnusedAssets(bool includeScriptReferences);

// The hide flag that keeps an object although nothing references it.
constexpr unsigned kHideFlagDontUnloadUnusedAsset = 32;
