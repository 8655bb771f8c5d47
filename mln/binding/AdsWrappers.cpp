/*
 * Carries calls in both directions between C-linkage functions and the ads service. Inward, an
 * exported function checks its texts, then its vector or map, and forwards to the service; a null
 * is reported and the call ends with nothing or zero. Outward, a handler raised by the service
 * lands in the director's override, which converts its texts and calls the connected entry point.
 * The objects are made by _Mln_new_Ads, get their entry points from _Mln_Ads_director_connect, and
 * end in _Mln_delete_Ads. Handler setters tie the two directions together by binding a script
 * handle to one of the service's handler methods.
 */
#include "mln/binding/AdsWrappers.h"

#include "mln/binding/CallbackAdapter.h"
#include "mln/core/Exception.h"

#include <initializer_list>

using mln::Ads;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace ads_wrappers
{
// The tests compare these messages letter by letter, so changing one here means changing it there
// too.
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kNullBytes = "std::vector< unsigned char > const & type is null";
const char* const kNullMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";

// Reports instead of throwing, so control comes back to the caller, which has to stop on false;
// the exported function then returns normally and the script side learns of the null from the
// report.
bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    // The last argument names the offending parameter; null reports leave it out and rely on the
    // message alone.
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

// The first null text of the list reports; later ones are not looked at.
bool textsGiven(std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
    {
        // The test is on the pointer, not on the content: an empty text passes and reaches the
        // service, while a null pointer stops the list.
        if (!given(text, kNullString))
            return false;
    }
    return true;
}

// The address must be one that was an Ads pointer when it became void, which is what _Mln_new_Ads
// returns. A void pointer carries no type, so a cast from another class's address would not adjust
// it.
Ads* service(void* address)
{
    return static_cast<Ads*>(address);
}

// Dereferences at once, so callers run given on the address first. The result refers to the
// caller's vector and holds good as long as that vector does.
const std::vector<uint8_t>& bytes(void* address)
{
    return *static_cast<const std::vector<uint8_t>*>(address);
}

// As with bytes, the null check comes first and the map stays the caller's.
const Ads::Params& params(void* address)
{
    return *static_cast<const Ads::Params*>(address);
}
}

// Replaces the whole set of six in one go: a null argument disconnects a handler that an earlier
// call had connected. The pointers are kept raw, so the functions behind them must stay callable
// while the service can still raise handlers.
void SwigDirector_Ads::swig_connect_director(MlnAdsSizeEntry sizeChanged, MlnAdsActionEntry actionInvoked,
    MlnAdsRendererEntry renderer, MlnAdsStateEntry stateChanged, MlnAdsNewContentEntry newContent,
    MlnAdsRewardEntry rewardResult)
{
    m_SizeChanged = sizeChanged;
    m_ActionInvoked = actionInvoked;
    m_Renderer = renderer;
    m_StateChanged = stateChanged;
    m_NewContent = newContent;
    m_RewardResult = rewardResult;
}

void SwigDirector_Ads::onSizeChangedHandler(SizeChangedHandler* handler, const std::string& placement, int width,
    int height)
{
    // The connection is tested before the text is converted, so no script text is made that nobody
    // would take over.
    if (m_SizeChanged)
        m_SizeChanged(handler, toScriptString(placement), width, height);
}

bool SwigDirector_Ads::onActionInvokedHandler(ActionInvokedHandler* handler, const std::string& placement,
    const std::string& action)
{
    if (!m_ActionInvoked)
        return false;
    // Converted in separate statements because C++ leaves the order of evaluating call arguments
    // open; this way the placement is converted before the action.
    char* placementText = toScriptString(placement);
    char* actionText = toScriptString(action);
    // The script answers with an int, and any nonzero value counts as true: 2 and -1 both give
    // true, 0 gives false.
    return m_ActionInvoked(handler, placementText, actionText) != 0;
}

bool SwigDirector_Ads::onRendererHandler(RendererHandler* handler, const std::string& placement,
    const std::string& mimeType, const std::vector<uint8_t>& content)
{
    if (!m_Renderer)
        return false;
    char* placementText = toScriptString(placement);
    char* mimeTypeText = toScriptString(mimeType);
    // The entry point takes a plain void pointer, hence the const_cast. What travels is the
    // address of the vector object itself, not of its first byte, which is the form bytes() reads
    // when the script passes the content back. The vector is not copied and stays with the caller.
    return m_Renderer(handler, placementText, mimeTypeText, const_cast<std::vector<uint8_t>*>(&content)) != 0;
}

void SwigDirector_Ads::onStateChangedHandler(StateChangedHandler* handler, const std::string& placement, State state)
{
    // The state crosses as its number, so the script's enumeration has to use the same values as
    // Ads::State.
    if (m_StateChanged)
        m_StateChanged(handler, toScriptString(placement), static_cast<int>(state));
}

void SwigDirector_Ads::onNewContentHandler(NewContentHandler* handler, const std::string& placement, int unseenAds)
{
    if (m_NewContent)
        m_NewContent(handler, toScriptString(placement), unseenAds);
}

void SwigDirector_Ads::onRewardResultHandler(RewardResultHandler* handler, const std::string& placement,
    RewardResult result, const std::string& data)
{
    if (!m_RewardResult)
        return;
    // Same fixed order as in the other two-text handlers: placement first, then data.
    char* placementText = toScriptString(placement);
    char* dataText = toScriptString(data);
    m_RewardResult(handler, placementText, static_cast<int>(result), dataText);
}

extern "C"
{
    // Takes the address of a shared pointer, not of the session itself. The address is checked
    // here, the session inside it by the service's constructor, so the two failures come out as
    // different kinds of report: a null argument and a bad argument.
    void* _Mln_new_Ads(void* session)
    {
        if (!ads_wrappers::given(session, ads_wrappers::kNullSession))
            return nullptr;
        // A holder without a session is refused by the service's throw; the script side gets a report.
        try
        {
            // The director has two base classes, so its own address and that of its Ads part need
            // not be equal. Converting to Ads before the result becomes void gives service()
            // exactly the pointer type it casts back to.
            return static_cast<Ads*>(new SwigDirector_Ads(*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session)));
        }
        catch (const mln::Exception& error)
        {
            // The exception is turned into a report because the caller on the other side of this C
            // function cannot catch a C++ exception. No object is left behind: when a constructor
            // throws, new releases the memory.
            reportArgumentException(BindingArgumentExceptionKind::Argument, error.what(), "session");
            return nullptr;
        }
    }

    void _Mln_delete_Ads(void* ads)
    {
        // Null is accepted, since deleting a null pointer does nothing. Afterwards the address
        // must not be passed to another function here.
        delete ads_wrappers::service(ads);
    }

    void _Mln_Ads_director_connect(void* ads, MlnAdsSizeEntry sizeChanged, MlnAdsActionEntry actionInvoked,
        MlnAdsRendererEntry renderer, MlnAdsStateEntry stateChanged, MlnAdsNewContentEntry newContent,
        MlnAdsRewardEntry rewardResult)
    {
        // The cast finds out at run time whether the service is a director. A null address or a
        // plain Ads yields null, and the call then does nothing.
        if (auto* director = dynamic_cast<SwigDirector_Ads*>(ads_wrappers::service(ads)))
            director->swig_connect_director(sizeChanged, actionInvoked, renderer, stateChanged, newContent,
                rewardResult);
    }

    // Dispatches virtually, so on a connected director the call goes on to the script's entry
    // point.
    void _Mln_Ads_OnSizeChangedHandler(void* ads, void* handle, const char* placement, int width, int height)
    {
        // The check has to come before the call, because the text is turned into a std::string on
        // the way in and building one from null is undefined.
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->onSizeChangedHandler(static_cast<Ads::SizeChangedHandler*>(handle), placement,
                width, height);
    }

    void _Mln_Ads_OnSizeChangedHandlerSwigExplicitAds(void* ads, void* handle, const char* placement, int width,
        int height)
    {
        // The qualified name Ads:: switches off virtual dispatch and runs the service's own
        // handler. A script override that wants the base behaviour needs this; through the virtual
        // call it would land in the director, which would call the same override again without
        // end.
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->Ads::onSizeChangedHandler(static_cast<Ads::SizeChangedHandler*>(handle),
                placement, width, height);
    }

    unsigned int _Mln_Ads_OnActionInvokedHandler(void* ads, void* handle, const char* placement, const char* action)
    {
        if (!ads_wrappers::textsGiven({placement, action}))
            return 0;
        // The bool is spelled out as 1 or 0, so the script reads a full unsigned int with a
        // defined value. The 0 of a refused null looks the same as a handler's false; the report
        // tells them apart.
        return ads_wrappers::service(ads)->onActionInvokedHandler(static_cast<Ads::ActionInvokedHandler*>(handle),
                   placement, action)
                   ? 1
                   : 0;
    }

    unsigned int _Mln_Ads_OnActionInvokedHandlerSwigExplicitAds(void* ads, void* handle, const char* placement,
        const char* action)
    {
        if (!ads_wrappers::textsGiven({placement, action}))
            return 0;
        // Runs the service's own answer even when the action entry point is connected; the test
        // expects 0 here while the script's handler would answer 1.
        return ads_wrappers::service(ads)->Ads::onActionInvokedHandler(static_cast<Ads::ActionInvokedHandler*>(handle),
                   placement, action)
                   ? 1
                   : 0;
    }

    unsigned int _Mln_Ads_OnRendererHandler(void* ads, void* handle, const char* placement, const char* mimeType,
        void* content)
    {
        // The || stops at the first failure, so a call with both a null text and null content
        // reports the text alone.
        if (!ads_wrappers::textsGiven({placement, mimeType}) || !ads_wrappers::given(content, ads_wrappers::kNullBytes))
            return 0;
        return ads_wrappers::service(ads)->onRendererHandler(static_cast<Ads::RendererHandler*>(handle), placement,
                   mimeType, ads_wrappers::bytes(content))
                   ? 1
                   : 0;
    }

    unsigned int _Mln_Ads_OnRendererHandlerSwigExplicitAds(void* ads, void* handle, const char* placement,
        const char* mimeType, void* content)
    {
        if (!ads_wrappers::textsGiven({placement, mimeType}) || !ads_wrappers::given(content, ads_wrappers::kNullBytes))
            return 0;
        // Qualified like the other explicit variants, so the script's renderer is not entered
        // again.
        return ads_wrappers::service(ads)->Ads::onRendererHandler(static_cast<Ads::RendererHandler*>(handle), placement,
                   mimeType, ads_wrappers::bytes(content))
                   ? 1
                   : 0;
    }

    void _Mln_Ads_OnStateChangedHandler(void* ads, void* handle, const char* placement, int state)
    {
        // The number is cast without a range check, so the script must send values that Ads::State
        // knows.
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->onStateChangedHandler(static_cast<Ads::StateChangedHandler*>(handle), placement,
                static_cast<Ads::State>(state));
    }

    void _Mln_Ads_OnStateChangedHandlerSwigExplicitAds(void* ads, void* handle, const char* placement, int state)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->Ads::onStateChangedHandler(static_cast<Ads::StateChangedHandler*>(handle),
                placement, static_cast<Ads::State>(state));
    }

    void _Mln_Ads_OnNewContentHandler(void* ads, void* handle, const char* placement, int unseenAds)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->onNewContentHandler(static_cast<Ads::NewContentHandler*>(handle), placement,
                unseenAds);
    }

    void _Mln_Ads_OnNewContentHandlerSwigExplicitAds(void* ads, void* handle, const char* placement, int unseenAds)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->Ads::onNewContentHandler(static_cast<Ads::NewContentHandler*>(handle),
                placement, unseenAds);
    }

    void _Mln_Ads_OnRewardResultHandler(void* ads, void* handle, const char* placement, int result, const char* data)
    {
        // Both texts are required: data may be empty but not null. A result of 2 with data ""
        // reaches the handler as given.
        if (ads_wrappers::textsGiven({placement, data}))
            ads_wrappers::service(ads)->onRewardResultHandler(static_cast<Ads::RewardResultHandler*>(handle), placement,
                static_cast<Ads::RewardResult>(result), data);
    }

    void _Mln_Ads_OnRewardResultHandlerSwigExplicitAds(void* ads, void* handle, const char* placement, int result,
        const char* data)
    {
        if (ads_wrappers::textsGiven({placement, data}))
            ads_wrappers::service(ads)->Ads::onRewardResultHandler(static_cast<Ads::RewardResultHandler*>(handle),
                placement, static_cast<Ads::RewardResult>(result), data);
    }

    // Functions with C linkage cannot be overloaded, so the service's overloads are told apart by
    // a number at the end of the name.
    void _Mln_Ads_AddPlacement_0(void* ads, const char* placement)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->addPlacement(placement);
    }

    void _Mln_Ads_AddPlacement_1(void* ads, const char* placement, void* renderer)
    {
        // The renderer is not checked with the placement, because a zero handle is a legal value
        // to bind.
        if (!ads_wrappers::textsGiven({placement}))
            return;
        Ads* service = ads_wrappers::service(ads);
        // The member pointer names Ads::onRendererHandler, but calling a virtual method through a
        // member pointer still picks the override. A render request therefore reaches the
        // director, and from there the script's entry point, along with the handle bound here.
        service->addPlacement(placement,
            mln::binding::adapt(service, &Ads::onRendererHandler, renderer));
    }

    void _Mln_Ads_AddPlacement_2(void* ads, const char* placement, int x, int y, int width, int height)
    {
        // Whole-number position and size; the normalized variant below takes the same four values
        // in the same order as floats.
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->addPlacement(placement, x, y, width, height);
    }

    void _Mln_Ads_AddPlacementNormalized(void* ads, const char* placement, float x, float y, float width, float height)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->addPlacementNormalized(placement, x, y, width, height);
    }

    void _Mln_Ads_StartSession(void* ads)
    {
        ads_wrappers::service(ads)->startSession();
    }

    unsigned int _Mln_Ads_Show(void* ads, const char* placement)
    {
        if (!ads_wrappers::textsGiven({placement}))
            return 0;
        // An unknown placement is no error and gives 0 as well, with no report made.
        return ads_wrappers::service(ads)->show(placement) ? 1 : 0;
    }

    void _Mln_Ads_Hide(void* ads, const char* placement)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->hide(placement);
    }

    void _Mln_Ads_SetTargetingParams_0(void* ads, void* parameters)
    {
        if (ads_wrappers::given(parameters, ads_wrappers::kNullMap))
            ads_wrappers::service(ads)->setTargetingParams(ads_wrappers::params(parameters));
    }

    void _Mln_Ads_SetTargetingParams_1(void* ads, const char* placement, void* parameters)
    {
        // The placement is checked before the map: with both null, the one report is "null
        // string", and the map's message appears only when the placement is present.
        if (ads_wrappers::textsGiven({placement}) && ads_wrappers::given(parameters, ads_wrappers::kNullMap))
            ads_wrappers::service(ads)->setTargetingParams(placement, ads_wrappers::params(parameters));
    }

    void _Mln_Ads_SetStateChangedHandler(void* ads, void* handle)
    {
        Ads* service = ads_wrappers::service(ads);
        // The binding holds the service's address, and the service in turn stores the binding, so
        // it is meant to live no longer than the service it points to. The other setters follow
        // the same pattern with their own handler method.
        service->setStateChangedHandler(mln::binding::adapt(service, &Ads::onStateChangedHandler, handle));
    }

    void _Mln_Ads_SetSizeChangedHandler(void* ads, void* handle)
    {
        Ads* service = ads_wrappers::service(ads);
        service->setSizeChangedHandler(mln::binding::adapt(service, &Ads::onSizeChangedHandler, handle));
    }

    void _Mln_Ads_SetActionInvokedHandler(void* ads, void* handle)
    {
        Ads* service = ads_wrappers::service(ads);
        service->setActionInvokedHandler(mln::binding::adapt(service, &Ads::onActionInvokedHandler, handle));
    }

    void _Mln_Ads_SetRewardResultHandler(void* ads, void* handle)
    {
        Ads* service = ads_wrappers::service(ads);
        service->setRewardResultHandler(mln::binding::adapt(service, &Ads::onRewardResultHandler, handle));
    }

    void _Mln_Ads_SetNewContentHandler(void* ads, void* handle)
    {
        Ads* service = ads_wrappers::service(ads);
        service->setNewContentHandler(mln::binding::adapt(service, &Ads::onNewContentHandler, handle));
    }

    int _Mln_Ads_GetState(void* ads, const char* placement)
    {
        // The 0 for a null placement is put in here and not asked of the service, so the caller
        // has to look at the report before reading it as a state.
        if (!ads_wrappers::textsGiven({placement}))
            return 0;
        return static_cast<int>(ads_wrappers::service(ads)->getState(placement));
    }

    void _Mln_Ads_HandleClick(void* ads, const char* placement)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->handleClick(placement);
    }

    void _Mln_Ads_TrackEvent_0(void* ads, const char* placement, int type)
    {
        // The event type is cast unchecked; its number has to match Ads::EventType on both sides.
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->trackEvent(placement, static_cast<Ads::EventType>(type));
    }

    void _Mln_Ads_TrackEvent_1(void* ads, const char* placement, int type, const char* extra)
    {
        // A null extra is refused like a null placement. A caller with nothing to add uses the
        // variant without the extra, or passes an empty text.
        if (ads_wrappers::textsGiven({placement, extra}))
            ads_wrappers::service(ads)->trackEvent(placement, static_cast<Ads::EventType>(type), extra);
    }

    void _Mln_Ads_RefreshNativePlacement(void* ads, const char* placement)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->refreshNativePlacement(placement);
    }

    void _Mln_Ads_SetTrackingParams(void* ads, const char* placement, void* parameters)
    {
        if (ads_wrappers::textsGiven({placement}) && ads_wrappers::given(parameters, ads_wrappers::kNullMap))
            ads_wrappers::service(ads)->setTrackingParams(placement, ads_wrappers::params(parameters));
    }
}
