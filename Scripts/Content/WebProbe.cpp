#include "Scripts/Content/WebProbe.h"

#include "Scripts/Engine/Time.h"

namespace Garage
{
WebProbeJournal& GetWebProbeJournal()
{
    static WebProbeJournal journal {0, 0, 0, -1, 0, std::string(), std::string()};
    return journal;
}

void WebProbe::Start()
{
    System::String* url = ZizavEngine::PlayerPrefs::GetString(System::String::New(kUrlKey), System::String::New(""));
    if (url->get_Length() == 0)
        return;
    WebProbeJournal& journal = GetWebProbeJournal();
    ++journal.sends;
    journal.updatesAtSend = journal.updates;
    operation = ZizavEngine::Networking::ZizavWebRequest::Get(url)->SendWebRequest();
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
