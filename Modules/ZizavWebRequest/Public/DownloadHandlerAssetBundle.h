#pragma once

#include "Modules/ZizavWebRequest/Public/DownloadHandler.h"

class AssetBundle;

// Collects an asset bundle's bytes; the bundle is loaded from them once, when it is first asked
// for after the download has finished.
class DownloadHandlerAssetBundle : public DownloadHandlerBuffer
{
public:
    explicit DownloadHandlerAssetBundle(MemLabelId label);
    // A new handler (reference count 1) bound to the script object.
    static DownloadHandlerAssetBundle* Create(ScriptingObjectPtr scriptObject);

    // Null before the download has finished and when the bytes are no bundle (logged once).
    AssetBundle* GetAssetBundle();

private:
    bool m_Resolved = false;
    std::int32_t m_BundleInstanceID = 0;
};
