#include "mln/binding/AdsWrappers.h"

#include <initializer_list>

using mln::Ads;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace ads_wrappers
{
const char* const kNullString = "null string";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kNullBytes = "std::vector< unsigned char > const & type is null";
const char* const kNullMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";

bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

// The first null text of the list reports; later ones are not looked at.
bool textsGiven(std::initializer_list<const char*> texts)
{
    for (const char* text : texts)
    {
        if (!given(text, kNullString))
            return false;
    }
    return true;
}

Ads* service(void* address)
{
    return static_cast<Ads*>(address);
}

const std::vector<uint8_t>& bytes(void* address)
{
    return *static_cast<const std::vector<uint8_t>*>(address);
}

const Ads::Params& params(void* address)
{
    return *static_cast<const Ads::Params*>(address);
}

// The handle stands in for the handler the service would take; the service's own handler calls
// the slot member through the object's virtual table, so a director's override answers.
template<class Handler>
Handler* slotHandle(void* handle)
{
    return static_cast<Handler*>(handle);
}
}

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
    if (m_SizeChanged)
        m_SizeChanged(handler, toScriptString(placement), width, height);
}

bool SwigDirector_Ads::onActionInvokedHandler(ActionInvokedHandler* handler, const std::string& placement,
    const std::string& action)
{
    if (!m_ActionInvoked)
        return false;
    char* placementText = toScriptString(placement);
    char* actionText = toScriptString(action);
    return m_ActionInvoked(handler, placementText, actionText) != 0;
}

bool SwigDirector_Ads::onRendererHandler(RendererHandler* handler, const std::string& placement,
    const std::string& mimeType, const std::vector<uint8_t>& content)
{
    if (!m_Renderer)
        return false;
    char* placementText = toScriptString(placement);
    char* mimeTypeText = toScriptString(mimeType);
    return m_Renderer(handler, placementText, mimeTypeText, const_cast<std::vector<uint8_t>*>(&content)) != 0;
}

void SwigDirector_Ads::onStateChangedHandler(StateChangedHandler* handler, const std::string& placement, State state)
{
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
    char* placementText = toScriptString(placement);
    char* dataText = toScriptString(data);
    m_RewardResult(handler, placementText, static_cast<int>(result), dataText);
}

extern "C"
{
    void* _Mln_new_Ads(void* session)
    {
        if (!ads_wrappers::given(session, ads_wrappers::kNullSession))
            return nullptr;
        return static_cast<Ads*>(new SwigDirector_Ads(*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session)));
    }

    void _Mln_delete_Ads(void* ads)
    {
        delete ads_wrappers::service(ads);
    }

    void _Mln_Ads_director_connect(void* ads, MlnAdsSizeEntry sizeChanged, MlnAdsActionEntry actionInvoked,
        MlnAdsRendererEntry renderer, MlnAdsStateEntry stateChanged, MlnAdsNewContentEntry newContent,
        MlnAdsRewardEntry rewardResult)
    {
        if (auto* director = dynamic_cast<SwigDirector_Ads*>(ads_wrappers::service(ads)))
            director->swig_connect_director(sizeChanged, actionInvoked, renderer, stateChanged, newContent,
                rewardResult);
    }

    void _Mln_Ads_OnSizeChangedHandler(void* ads, void* handle, const char* placement, int width, int height)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->onSizeChangedHandler(static_cast<Ads::SizeChangedHandler*>(handle), placement,
                width, height);
    }

    void _Mln_Ads_OnSizeChangedHandlerSwigExplicitAds(void* ads, void* handle, const char* placement, int width,
        int height)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->Ads::onSizeChangedHandler(static_cast<Ads::SizeChangedHandler*>(handle),
                placement, width, height);
    }

    unsigned int _Mln_Ads_OnActionInvokedHandler(void* ads, void* handle, const char* placement, const char* action)
    {
        if (!ads_wrappers::textsGiven({placement, action}))
            return 0;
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
        return ads_wrappers::service(ads)->Ads::onActionInvokedHandler(static_cast<Ads::ActionInvokedHandler*>(handle),
                   placement, action)
                   ? 1
                   : 0;
    }

    unsigned int _Mln_Ads_OnRendererHandler(void* ads, void* handle, const char* placement, const char* mimeType,
        void* content)
    {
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
        return ads_wrappers::service(ads)->Ads::onRendererHandler(static_cast<Ads::RendererHandler*>(handle), placement,
                   mimeType, ads_wrappers::bytes(content))
                   ? 1
                   : 0;
    }

    void _Mln_Ads_OnStateChangedHandler(void* ads, void* handle, const char* placement, int state)
    {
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

    void _Mln_Ads_AddPlacement_0(void* ads, const char* placement)
    {
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->addPlacement(placement);
    }

    void _Mln_Ads_AddPlacement_1(void* ads, const char* placement, void* renderer)
    {
        if (!ads_wrappers::textsGiven({placement}))
            return;
        Ads* service = ads_wrappers::service(ads);
        service->addPlacement(placement,
            [service, renderer](const std::string& name, const std::string& mimeType, const std::vector<uint8_t>& content) {
                return service->onRendererHandler(ads_wrappers::slotHandle<Ads::RendererHandler>(renderer), name,
                    mimeType, content);
            });
    }

    void _Mln_Ads_AddPlacement_2(void* ads, const char* placement, int x, int y, int width, int height)
    {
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
        if (ads_wrappers::textsGiven({placement}) && ads_wrappers::given(parameters, ads_wrappers::kNullMap))
            ads_wrappers::service(ads)->setTargetingParams(placement, ads_wrappers::params(parameters));
    }

    void _Mln_Ads_SetStateChangedHandler(void* ads, void* handle)
    {
        Ads* service = ads_wrappers::service(ads);
        service->setStateChangedHandler([service, handle](const std::string& placement, Ads::State state) {
            service->onStateChangedHandler(ads_wrappers::slotHandle<Ads::StateChangedHandler>(handle), placement, state);
        });
    }

    void _Mln_Ads_SetSizeChangedHandler(void* ads, void* handle)
    {
        Ads* service = ads_wrappers::service(ads);
        service->setSizeChangedHandler([service, handle](const std::string& placement, int width, int height) {
            service->onSizeChangedHandler(ads_wrappers::slotHandle<Ads::SizeChangedHandler>(handle), placement, width,
                height);
        });
    }

    void _Mln_Ads_SetActionInvokedHandler(void* ads, void* handle)
    {
        Ads* service = ads_wrappers::service(ads);
        service->setActionInvokedHandler([service, handle](const std::string& placement, const std::string& action) {
            return service->onActionInvokedHandler(ads_wrappers::slotHandle<Ads::ActionInvokedHandler>(handle),
                placement, action);
        });
    }

    void _Mln_Ads_SetRewardResultHandler(void* ads, void* handle)
    {
        Ads* service = ads_wrappers::service(ads);
        service->setRewardResultHandler(
            [service, handle](const std::string& placement, Ads::RewardResult result, const std::string& data) {
                service->onRewardResultHandler(ads_wrappers::slotHandle<Ads::RewardResultHandler>(handle), placement,
                    result, data);
            });
    }

    void _Mln_Ads_SetNewContentHandler(void* ads, void* handle)
    {
        Ads* service = ads_wrappers::service(ads);
        service->setNewContentHandler([service, handle](const std::string& placement, int unseenAds) {
            service->onNewContentHandler(ads_wrappers::slotHandle<Ads::NewContentHandler>(handle), placement, unseenAds);
        });
    }

    int _Mln_Ads_GetState(void* ads, const char* placement)
    {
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
        if (ads_wrappers::textsGiven({placement}))
            ads_wrappers::service(ads)->trackEvent(placement, static_cast<Ads::EventType>(type));
    }

    void _Mln_Ads_TrackEvent_1(void* ads, const char* placement, int type, const char* extra)
    {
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
