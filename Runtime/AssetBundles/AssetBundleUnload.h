#pragma once

class AssetBundle;

// Releases a bundle with its archive: optionally the objects loaded from it (components added
// at run time first), then the bundle object, its serialized files, its archive mount and the
// converted data it was read from.
void UnloadAssetBundle(AssetBundle* bundle, bool unloadAllLoadedObjects, bool forgetFileReferences);
