#include "Scripts/Game/Backend/Api/BackendApiEvents.h"

#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"

#include <vector>

namespace Cobblecart
{
namespace
{
using plat::do2rur::ClassOf;

struct CallClasses
{
    std::int32_t ordinal;
    plat::do2rur::Class* request;
    plat::do2rur::Class* result;
};

// The request and result class of every typed call, in declaration order.
const std::vector<CallClasses>& Calls()
{
    static const std::vector<CallClasses> calls = {
        {1, ClassOf<Call001Request>(), ClassOf<Call001Result>()},
        {2, ClassOf<Call002Request>(), ClassOf<Call002Result>()},
        {3, ClassOf<Call003Request>(), ClassOf<Call003Result>()},
        {4, ClassOf<Call004Request>(), ClassOf<Call004Result>()},
        {5, ClassOf<Call005Request>(), ClassOf<Call005Result>()},
        {6, ClassOf<Call006Request>(), ClassOf<Call006Result>()},
        {7, ClassOf<Call007Request>(), ClassOf<Call007Result>()},
        {8, ClassOf<Call008Request>(), ClassOf<Call008Result>()},
        {9, ClassOf<IdentifyDeviceRequest>(), ClassOf<IdentifyDeviceResult>()},
        {10, ClassOf<Call010Request>(), ClassOf<Call010Result>()},
        {11, ClassOf<Call011Request>(), ClassOf<Call011Result>()},
        {12, ClassOf<Call012Request>(), ClassOf<Call012Result>()},
        {13, ClassOf<FunctionCallRequest>(), ClassOf<FunctionCallResult>()},
        {14, ClassOf<ApplyValueChangeRequest>(), ClassOf<ApplyValueChangeResult>()},
        {15, ClassOf<Call015Request>(), ClassOf<Call015Result>()},
        {16, ClassOf<Call016Request>(), ClassOf<Call016Result>()},
        {17, ClassOf<Call017Request>(), ClassOf<Call017Result>()},
        {18, ClassOf<Call018Request>(), ClassOf<Call018Result>()},
        {19, ClassOf<Call019Request>(), ClassOf<Call019Result>()},
        {20, ClassOf<Call020Request>(), ClassOf<Call020Result>()},
        {21, ClassOf<Call018Request>(), ClassOf<Call018Result>()},
        {22, ClassOf<Call022Request>(), ClassOf<Call022Result>()},
        {23, ClassOf<Call023Request>(), ClassOf<Call023Result>()},
        {24, ClassOf<Call024Request>(), ClassOf<Call024Result>()},
        {25, ClassOf<Call025Request>(), ClassOf<Call025Result>()},
        {26, ClassOf<Call026Request>(), ClassOf<Call026Result>()},
        {27, ClassOf<Call027Request>(), ClassOf<Call027Result>()},
        {28, ClassOf<Call028Request>(), ClassOf<Call028Result>()},
        {29, ClassOf<StatisticValueRequest>(), ClassOf<Call025Result>()},
        {30, ClassOf<Call030Request>(), ClassOf<Call030Result>()},
        {31, ClassOf<StatisticCountRequest>(), ClassOf<StatisticCountResult>()},
        {32, ClassOf<Call032Request>(), ClassOf<Call032Result>()},
        {33, ClassOf<Call033Request>(), ClassOf<Call033Result>()},
        {34, ClassOf<Call034Request>(), ClassOf<Call034Result>()},
        {35, ClassOf<Call035Request>(), ClassOf<Call035Result>()},
        {36, ClassOf<Call036Request>(), ClassOf<Call036Result>()},
        {37, ClassOf<Call037Request>(), ClassOf<Call037Result>()},
        {38, ClassOf<ReportNamesRequest>(), ClassOf<ReportNamesResult>()},
        {39, ClassOf<Call039Request>(), ClassOf<Call039Result>()},
        {40, ClassOf<Call040Request>(), ClassOf<Call040Result>()},
        {41, ClassOf<Call041Request>(), ClassOf<Call041Result>()},
        {42, ClassOf<Call042Request>(), ClassOf<Call042Result>()},
        {43, ClassOf<Call043Request>(), ClassOf<Call043Result>()},
        {44, ClassOf<Call044Request>(), ClassOf<Call044Result>()},
        {45, ClassOf<Call045Request>(), ClassOf<Call045Result>()},
        {46, ClassOf<Call046Request>(), ClassOf<Call046Result>()},
        {47, ClassOf<Call047Request>(), ClassOf<Call047Result>()},
        {48, ClassOf<Call048Request>(), ClassOf<Call048Result>()},
        {49, ClassOf<Call049Request>(), ClassOf<Call049Result>()},
        {50, ClassOf<Call050Request>(), ClassOf<Call050Result>()},
        {51, ClassOf<Call051Request>(), ClassOf<Call051Result>()},
        {52, ClassOf<Call052Request>(), ClassOf<Call052Result>()},
        {53, ClassOf<Call053Request>(), ClassOf<Call053Result>()},
        {54, ClassOf<SingleTextRequest>(), ClassOf<SingleTextResult>()},
        {55, ClassOf<Call055Request>(), ClassOf<Call055Result>()},
        {56, ClassOf<Call056Request>(), ClassOf<Call056Result>()},
        {57, ClassOf<Call057Request>(), ClassOf<Call057Result>()},
        {58, ClassOf<StoredValuesDownloadRequest>(), ClassOf<StoredValuesDownloadResult>()},
        {59, ClassOf<PlayerStoredValuesRequest>(), ClassOf<PlayerStoredValuesResult>()},
        {60, ClassOf<StoredValuesDownloadRequest>(), ClassOf<StoredValuesDownloadResult>()},
        {61, ClassOf<StoredValuesDownloadRequest>(), ClassOf<StoredValuesDownloadResult>()},
        {62, ClassOf<StoredValuesDownloadRequest>(), ClassOf<StoredValuesDownloadResult>()},
        {63, ClassOf<Call063Request>(), ClassOf<Call063Result>()},
        {64, ClassOf<Call064Request>(), ClassOf<Call064Result>()},
        {65, ClassOf<Call065Request>(), ClassOf<Call065Result>()},
        {66, ClassOf<Call066Request>(), ClassOf<Call066Result>()},
        {67, ClassOf<LinkAccountRequest>(), ClassOf<LinkAccountResult>()},
        {68, ClassOf<Call068Request>(), ClassOf<Call068Result>()},
        {69, ClassOf<Call069Request>(), ClassOf<Call069Result>()},
        {70, ClassOf<Call070Request>(), ClassOf<Call070Result>()},
        {71, ClassOf<Call071Request>(), ClassOf<Call071Result>()},
        {72, ClassOf<Call072Request>(), ClassOf<Call072Result>()},
        {73, ClassOf<Call073Request>(), ClassOf<Call073Result>()},
        {74, ClassOf<Call074Request>(), ClassOf<Call074Result>()},
        {75, ClassOf<Call075Request>(), ClassOf<BackendSignInResult>()},
        {76, ClassOf<DeviceSignInRequest>(), ClassOf<BackendSignInResult>()},
        {77, ClassOf<Call077Request>(), ClassOf<BackendSignInResult>()},
        {78, ClassOf<TokenSignInRequest>(), ClassOf<BackendSignInResult>()},
        {79, ClassOf<Call079Request>(), ClassOf<BackendSignInResult>()},
        {80, ClassOf<Call080Request>(), ClassOf<BackendSignInResult>()},
        {81, ClassOf<Call081Request>(), ClassOf<BackendSignInResult>()},
        {82, ClassOf<Call082Request>(), ClassOf<BackendSignInResult>()},
        {83, ClassOf<Call083Request>(), ClassOf<BackendSignInResult>()},
        {84, ClassOf<Call084Request>(), ClassOf<BackendSignInResult>()},
        {85, ClassOf<Call085Request>(), ClassOf<BackendSignInResult>()},
        {86, ClassOf<Call086Request>(), ClassOf<BackendSignInResult>()},
        {87, ClassOf<Call087Request>(), ClassOf<Call087Result>()},
        {88, ClassOf<Call088Request>(), ClassOf<Call088Result>()},
        {89, ClassOf<Call089Request>(), ClassOf<Call089Result>()},
        {90, ClassOf<Call090Request>(), ClassOf<Call090Result>()},
        {91, ClassOf<Call091Request>(), ClassOf<Call091Result>()},
        {92, ClassOf<Call092Request>(), ClassOf<Call092Result>()},
        {93, ClassOf<Call093Request>(), ClassOf<BackendTokenSignInResult>()},
        {94, ClassOf<Call094Request>(), ClassOf<BackendSignInResult>()},
        {95, ClassOf<Call095Request>(), ClassOf<Call095Result>()},
        {96, ClassOf<Call096Request>(), ClassOf<Call096Result>()},
        {97, ClassOf<Call097Request>(), ClassOf<Call097Result>()},
        {98, ClassOf<Call098Request>(), ClassOf<Call098Result>()},
        {99, ClassOf<BackendDeviceReportRequest>(), ClassOf<WriteEventResult>()},
        {100, ClassOf<Call100Request>(), ClassOf<Call100Result>()},
        {101, ClassOf<Call101Request>(), ClassOf<Call101Result>()},
        {102, ClassOf<Call102Request>(), ClassOf<Call102Result>()},
        {103, ClassOf<Call103Request>(), ClassOf<Call103Result>()},
        {104, ClassOf<Call104Request>(), ClassOf<Call104Result>()},
        {105, ClassOf<Call105Request>(), ClassOf<Call105Result>()},
        {106, ClassOf<Call106Request>(), ClassOf<Call106Result>()},
        {107, ClassOf<Call107Request>(), ClassOf<Call007Result>()},
        {108, ClassOf<Call108Request>(), ClassOf<Call108Result>()},
        {109, ClassOf<Call109Request>(), ClassOf<Call109Result>()},
        {110, ClassOf<Call110Request>(), ClassOf<Call110Result>()},
        {111, ClassOf<Call111Request>(), ClassOf<Call111Result>()},
        {112, ClassOf<Call112Request>(), ClassOf<Call112Result>()},
        {113, ClassOf<Call113Request>(), ClassOf<Call113Result>()},
        {114, ClassOf<Call114Request>(), ClassOf<Call114Result>()},
        {115, ClassOf<Call115Request>(), ClassOf<Call115Result>()},
        {116, ClassOf<Call116Request>(), ClassOf<Call116Result>()},
        {117, ClassOf<Call117Request>(), ClassOf<Call117Result>()},
        {118, ClassOf<Call118Request>(), ClassOf<Call118Result>()},
        {119, ClassOf<Call119Request>(), ClassOf<Call118Result>()},
        {120, ClassOf<Call120Request>(), ClassOf<WriteEventResult>()},
        {121, ClassOf<Call121Request>(), ClassOf<Call121Result>()},
        {122, ClassOf<Call122Request>(), ClassOf<Call122Result>()},
        {123, ClassOf<NamedValuesRequest>(), ClassOf<NamedValuesResult>()},
        {124, ClassOf<Call124Request>(), ClassOf<Call124Result>()},
        {125, ClassOf<StoreValuesRequest>(), ClassOf<StoreValuesResult>()},
        {126, ClassOf<StoreValuesRequest>(), ClassOf<StoreValuesResult>()},
        {127, ClassOf<DisplayNameRequest>(), ClassOf<DisplayNameResult>()},
        {128, ClassOf<Call128Request>(), ClassOf<Call128Result>()},
        {129, ClassOf<Call129Request>(), ClassOf<Call129Result>()},
        {130, ClassOf<Call130Request>(), ClassOf<Call130Result>()},
        {131, ClassOf<Call131Request>(), ClassOf<Call131Result>()},
        {132, ClassOf<Call132Request>(), ClassOf<Call132Result>()},
        {133, ClassOf<Call133Request>(), ClassOf<Call132Result>()},
        {134, ClassOf<Call134Request>(), ClassOf<Call132Result>()},
    };
    return calls;
}

bool SharesSignInResult(std::int32_t n) { return (n >= 75 && n <= 86) || n == 94; }

struct Entry
{
    plat::do2rur::Class* klass;
    std::int32_t field;
};

// The request events by rising field, and the result events (field 0 first).
const std::vector<Entry>& Entries(bool results)
{
    static const std::vector<Entry> requests = [] {
        std::vector<Entry> list;
        for (const CallClasses& call : Calls())
            list.push_back({call.request, BackendApiEvents::RequestField(call.ordinal)});
        return list;
    }();
    static const std::vector<Entry> resultList = [] {
        std::vector<Entry> list = {{ClassOf<BackendSignInResult>(), BackendApiEvents::kSignInResultField}};
        for (const CallClasses& call : Calls())
            if (!SharesSignInResult(call.ordinal))
                list.push_back({call.result, BackendApiEvents::ResultField(call.ordinal)});
        return list;
    }();
    return results ? resultList : requests;
}

template<class D>
D*& FieldAt(plat::do2rur::Array<System::Object*>* events, std::int32_t field)
{
    return reinterpret_cast<D*&>((*events)[field]);
}

// A copy of one callable without the ones combined before it.
template<class D>
struct SingleCall : D
{
    static D* Of(D* call) { return D::Copy(call, nullptr); }
};

template<class D>
void RemoveTarget(D*& field, System::Object* target)
{
    D* seen = __atomic_load_n(&field, __ATOMIC_ACQUIRE);
    for (;;)
    {
        std::vector<D*> calls;
        for (D* call = seen; call != nullptr; call = call->m_Previous)
            calls.insert(calls.begin(), call);
        D* kept = nullptr;
        bool removed = false;
        for (D* call : calls)
        {
            if (call->get_Target() == target)
                removed = true;
            else
                kept = D::Combine(kept, SingleCall<D>::Of(call));
        }
        if (!removed)
            return;
        if (__atomic_compare_exchange_n(&field, &seen, kept, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return;
    }
}
}

std::int32_t BackendApiEvents::RequestField(std::int32_t n)
{
    if (n >= 1 && n <= 74)
        return 2 * n - 1;
    if (n >= 75 && n <= 86)
        return n + 74;
    if (n >= 87 && n <= 93)
        return 2 * n - 13;
    if (n == 94)
        return 175;
    if (n >= 95 && n <= 134)
        return 2 * n - 14;
    return -1;
}

std::int32_t BackendApiEvents::ResultField(std::int32_t n)
{
    if (n >= 1 && n <= 74)
        return 2 * n;
    if (SharesSignInResult(n))
        return kSignInResultField;
    if (n >= 87 && n <= 93)
        return 2 * n - 12;
    if (n >= 95 && n <= 134)
        return 2 * n - 13;
    return -1;
}

BackendApiEvents* BackendApiEvents::get_Instance()
{
    if (instance != nullptr)
        return instance;
    auto* hub = plat::do2rur::New<BackendApiEvents>();
    hub->events = plat::do2rur::NewArray<System::Object*>(kEventCount);
    instance = hub;
    BackendHttpTransport::add_RequestEvent(BackendRequestEventHandler::Bind<&BackendApiEvents::Dispatch>(hub));
    BackendHttpTransport::add_RequestFailed(BackendRequestFailedHandler::Bind<&BackendApiEvents::OnRequestFailed>(hub));
    return hub;
}

void BackendApiEvents::add_RequestEvent(std::int32_t ordinal, RequestHandler* handler)
{
    if (const std::int32_t field = RequestField(ordinal); field >= 0)
        ZizavEngine::Events::CombineInto(FieldAt<RequestHandler>(events, field), handler);
}

void BackendApiEvents::remove_RequestEvent(std::int32_t ordinal, RequestHandler* handler)
{
    if (const std::int32_t field = RequestField(ordinal); field >= 0)
        ZizavEngine::Events::RemoveFrom(FieldAt<RequestHandler>(events, field), handler);
}

void BackendApiEvents::add_ResultEvent(std::int32_t ordinal, ResultHandler* handler)
{
    if (const std::int32_t field = ResultField(ordinal); field >= 0)
        ZizavEngine::Events::CombineInto(FieldAt<ResultHandler>(events, field), handler);
}

void BackendApiEvents::remove_ResultEvent(std::int32_t ordinal, ResultHandler* handler)
{
    if (const std::int32_t field = ResultField(ordinal); field >= 0)
        ZizavEngine::Events::RemoveFrom(FieldAt<ResultHandler>(events, field), handler);
}

void BackendApiEvents::add_RequestFailed(RequestFailedHandler* handler) { ZizavEngine::Events::CombineInto(FieldAt<RequestFailedHandler>(events, kFailureField), handler); }

void BackendApiEvents::remove_RequestFailed(RequestFailedHandler* handler) { ZizavEngine::Events::RemoveFrom(FieldAt<RequestFailedHandler>(events, kFailureField), handler); }

void BackendApiEvents::Dispatch(BackendRequestEventArgs* record)
{
    if (record == nullptr)
        return;
    const bool isResult = record->kind != 0;
    System::Object* message = isResult ? static_cast<System::Object*>(record->result) : static_cast<System::Object*>(record->request);
    if (message == nullptr)
        return;
    plat::do2rur::Class* klass = message->do2rurClass;
    for (const Entry& entry : Entries(isResult))
    {
        if (entry.klass != klass)
            continue;
        if (isResult)
        {
            if (ResultHandler* handlers = __atomic_load_n(&FieldAt<ResultHandler>(events, entry.field), __ATOMIC_ACQUIRE))
            {
                handlers->Invoke(record->result);
                return;
            }
        }
        else if (RequestHandler* handlers = __atomic_load_n(&FieldAt<RequestHandler>(events, entry.field), __ATOMIC_ACQUIRE))
        {
            handlers->Invoke(record->request);
            return;
        }
    }
}

void BackendApiEvents::OnRequestFailed(BackendRequestBase* request, BackendError* error)
{
    if (RequestFailedHandler* handlers = __atomic_load_n(&FieldAt<RequestFailedHandler>(events, kFailureField), __ATOMIC_ACQUIRE))
        handlers->Invoke(request, error);
}

void BackendApiEvents::UnregisterInstance(System::Object* target)
{
    BackendApiEvents* hub = instance;
    if (hub == nullptr)
        return;
    for (std::int32_t field = 0; field < kFailureField; ++field)
    {
        if ((*hub->events)[field] == nullptr)
            continue;
        // Request fields hold request handlers; the rest result handlers.
        bool requestField = false;
        for (const Entry& entry : Entries(false))
            requestField = requestField || entry.field == field;
        if (requestField)
            RemoveTarget(FieldAt<RequestHandler>(hub->events, field), target);
        else
            RemoveTarget(FieldAt<ResultHandler>(hub->events, field), target);
    }
}
}
