#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/modules/ZizavWebRequestModule.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// A script of the first scene that fetches the URL a preference names, when one is set: it
// sends the request at its start and, in a later frame, notes the body its operation brought.
// Its start also waits on the operation, then fetches the URL once more through the older
// download class and waits on that. Without the preference it does nothing, so a normal run
// makes no request.
namespace Garage
{
struct WebProbeJournal
{
    int32_t sends;
    int32_t updates;
    int32_t updatesAtSend;
    int32_t updatesAtDone; // -1 until the operation is done
    int64_t responseCode;
    std::string body;
    std::string error;
    bool resumedAfterOperation; // the start went on once the operation was done
    bool resumedAfterDownload;  // and once the older download was
    std::string downloadText;
};
WebProbeJournal& GetWebProbeJournal();

class WebProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(WebProbe, ZizavEngine::NuboBehaviour)
public:
    static constexpr const char* kUrlKey = "garage.webProbeUrl";

    plat::do2rur::Iterator Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_FIELD(Private, ZizavEngine::Networking::ZizavWebRequestAsyncOperation*, operation)
    DO2RUR_END
};
}
