#pragma once

// The internal calls of ZizavEngine.AssetBundle; the script runtime calls this while it starts.
void RegisterAssetBundleInternalCalls();
