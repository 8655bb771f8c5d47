#include "Scripts/Content/WebProbe.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/modules/ZizavWebRequestWWWModule.h"

namespace Garage
{
WebProbeJournal& GetWebProbeJournal()
{
    static WebProbeJournal journal {0, 0, 0, -1, 0, std::string(), std::string(), false, false, std::string()};
    return journal;
}

plat::do2rur::Iterator WebProbe::Start()
{
    System::String* url = ZizavEngine::PlayerPrefs::GetString(System::String::New(kUrlKey), System::String::New(""));
    if (url->get_Length() == 0)
        co_return;
    WebProbeJournal& journal = GetWebProbeJournal();
    ++journal.sends;
    journal.updatesAtSend = journal.updates;
    ZizavEngine::Networking::ZizavWebRequestAsyncOperation* sent = ZizavEngine::Networking::ZizavWebRequest::Get(url)->SendWebRequest();
    operation = sent;
    co_yield sent;
    journal.resumedAfterOperation = sent->get_isDone();

    ZizavEngine::WWW* download = plat::do2rur::New<ZizavEngine::WWW>(url);
    co_yield download;
    journal.resumedAfterDownload = !download->get_keepWaiting();
    System::String* text = download->get_text();
    journal.downloadText = text != nullptr ? text->ToUtf8() : std::string();
    download->Dispose();
}

void WebProbe::Update()
{
    WebProbeJournal& journal = GetWebProbeJournal();
    ++journal.updates;
    if (operation == nullptr || !operation->get_isDone())
        return;
    ZizavEngine::Networking::ZizavWebRequest* request = operation->webRequest;
    operation = nullptr;
    journal.updatesAtDone = journal.updates;
    journal.responseCode = request->get_responseCode();
    System::String* error = request->get_error();
    journal.error = error != nullptr ? error->ToUtf8() : std::string();
    journal.body = request->get_downloadHandler()->get_text()->ToUtf8();
    request->Dispose();
}
}
