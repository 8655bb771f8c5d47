/*
 * Runs the unused-asset collection as a queued preload operation: Queue creates it and hands it to
 * the preload manager, and IntegrateMainThread does the whole collection in one call.
 */
#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"

#include "Runtime/GameCode/UnloadUnusedAssets.h"
#include "Runtime/SceneManager/PreloadManager.h"

UnloadUnusedAssetsOperation::UnloadUnusedAssetsOperation(MemLabelId label, bool includeScriptReferences)
    : PreloadManagerOperation(label)
    , m_IncludeScriptReferences(includeScriptReferences)
{
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    CollectUnusedAssets(m_IncludeScriptReferences);
    // Set after the collection returns, so no partial progress is reported from here.
    m_Progress = 1.0f;
}

UnloadUnusedAssetsOperation* UnloadUnusedAssetsOperation::Queue(bool includeScriptReferences)
{
    UnloadUnusedAssetsOperation* operation = NewSharedObject<UnloadUnusedAssetsOperation>(kMemFile, includeScriptReferences);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
