#pragma once

#include "Runtime/SceneManager/PreloadManagerOperation.h"

// The queued load operation that deletes the assets nothing references any more. The
// collection runs while the operation integrates on the main thread, where no script or
// engine code is using the objects it examines.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    UnloadUnusedAssetsOperation(MemLabelId label, bool includeScriptReferences);

    void Perform() override {}
    void IntegrateMainThread() override;
    // Nothing else is read while the unload runs: the preload thread waits until it is done.
    bool CanContinueDuringIntegration() override { return false; }
    EngineString GetDebugName() override { return EngineString("UnloadUnusedAssets"); }

    // Creates the operation and queues it; the caller owns the one reference returned.
    static UnloadUnusedAssetsOperation* Queue(bool includeScriptReferences);

private:
    bool m_IncludeScriptReferences;
};
