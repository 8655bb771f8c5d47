#include "Modules/ZizavWebRequest/Public/DownloadHandlerAssetBundle.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"

DownloadHandlerAssetBundle::DownloadHandlerAssetBundle(MemLabelId label)
    : DownloadHandlerBuffer(label)
{
}

DownloadHandlerAssetBundle* DownloadHandlerAssetBundle::Create(ScriptingObjectPtr scriptObject)
{
    DownloadHandlerAssetBundle* handler = NewSharedObject<DownloadHandlerAssetBundle>(kMemWebRequest);
    handler->BindScriptObject(scriptObject);
    return handler;
}

AssetBundle* DownloadHandlerAssetBundle::GetAssetBundle()
{
    if (!IsDone())
        return nullptr;
    if (!m_Resolved)
    {
        m_Resolved = true;
        AssetBundleLoadFromMemoryAsyncOperation* operation = NewSharedObject<AssetBundleLoadFromMemoryAsyncOperation>(kMemTempAlloc);
        if (operation->FeedData(GetData(), GetDataSize()))
            operation->FinishData();
        operation->RunNow();
        m_BundleInstanceID = operation->GetResult();
        if (m_BundleInstanceID == 0)
            LogString(Format("Error while getting Asset Bundle: %s", operation->GetErrorMessage().c_str()).c_str(), 0, __FILE__, __LINE__, kLogModeError);
        operation->Release();
    }
    Object* object = FindObjectOrLoad(m_BundleInstanceID);
    return object != nullptr && object->Is<AssetBundle>() ? static_cast<AssetBundle*>(object) : nullptr;
}
