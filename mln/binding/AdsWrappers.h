/*
 * Declares how a script runtime drives the ads service through C functions and how the service
 * calls back. A script creates a service, connects its entry points once the object exists, and
 * then uses the returned address as the first argument of the other functions. The director class
 * sits between the two sides: the service calls its virtual handlers, and the overrides forward to
 * the connected function pointers. Handler functions come in two forms, one that dispatches
 * virtually and one, marked SwigExplicitAds, that runs the service's own version.
 */
#pragma once

#include "mln/ads/Ads.h"
#include "mln/binding/BindingRuntime.h"

// Script entry points of the ads service's handlers, each given the handler handle first; the
// two answering ones return nonzero for true.
extern "C"
{
    // The texts are not const because they are handed over: the tests' entry points free them, and
    // the service does not touch them after the call.
    typedef void (*MlnAdsSizeEntry)(void* handle, char* placement, int width, int height);
    typedef int (*MlnAdsActionEntry)(void* handle, char* placement, char* action);
    // The content is the address of a std::vector of bytes, lent for the duration of the call. It
    // can be passed back to _Mln_Ads_OnRendererHandler but must not be freed by the script.
    typedef int (*MlnAdsRendererEntry)(void* handle, char* placement, char* mimeType, void* content);
    typedef void (*MlnAdsStateEntry)(void* handle, char* placement, int state);
    typedef void (*MlnAdsNewContentEntry)(void* handle, char* placement, int unseenAds);
    // The result is the number of an Ads::RewardResult; data may be an empty text.
    typedef void (*MlnAdsRewardEntry)(void* handle, char* placement, int result, char* data);
}

// The ads service whose handlers reach the connected script entry points; a handler not connected
// behaves as the service's own (nothing, or false).
class SwigDirector_Ads : public mln::Ads, public Swig::Director
{
public:
    using mln::Ads::Ads;

    // Sets the six pointers together, null meaning not connected. Changing one handler later means
    // passing the other five again, or they are lost.
    void swig_connect_director(MlnAdsSizeEntry sizeChanged, MlnAdsActionEntry actionInvoked, MlnAdsRendererEntry renderer,
        MlnAdsStateEntry stateChanged, MlnAdsNewContentEntry newContent, MlnAdsRewardEntry rewardResult);

    // The overrides are what make the binding work: a handler bound by one of the setters is
    // called through the Ads method and arrives here by virtual dispatch.
    void onSizeChangedHandler(SizeChangedHandler* handler, const std::string& placement, int width, int height) override;
    bool onActionInvokedHandler(ActionInvokedHandler* handler, const std::string& placement,
        const std::string& action) override;
    bool onRendererHandler(RendererHandler* handler, const std::string& placement, const std::string& mimeType,
        const std::vector<uint8_t>& content) override;
    void onStateChangedHandler(StateChangedHandler* handler, const std::string& placement, State state) override;
    void onNewContentHandler(NewContentHandler* handler, const std::string& placement, int unseenAds) override;
    void onRewardResultHandler(RewardResultHandler* handler, const std::string& placement, RewardResult result,
        const std::string& data) override;

private:
    // These start out null, so handlers raised between construction and the connect call do not
    // reach the script.
    MlnAdsSizeEntry m_SizeChanged = nullptr;
    MlnAdsActionEntry m_ActionInvoked = nullptr;
    MlnAdsRendererEntry m_Renderer = nullptr;
    MlnAdsStateEntry m_StateChanged = nullptr;
    MlnAdsNewContentEntry m_NewContent = nullptr;
    MlnAdsRewardEntry m_RewardResult = nullptr;
};

extern "C"
{
    // The address of a heap shared pointer to the session; null reports and makes nothing.
    void* _Mln_new_Ads(void* session);
    // The script owns the service and ends it here; null is allowed.
    void _Mln_delete_Ads(void* ads);
    // Does nothing when the object is not a director.
    void _Mln_Ads_director_connect(void* ads, MlnAdsSizeEntry sizeChanged, MlnAdsActionEntry actionInvoked,
        MlnAdsRendererEntry renderer, MlnAdsStateEntry stateChanged, MlnAdsNewContentEntry newContent,
        MlnAdsRewardEntry rewardResult);
    // The service's members; texts null report "null string", maps null their own message. A
    // handler handle is bound as given (zero included) and carried back to the entry point.
    void _Mln_Ads_AddPlacement_0(void* ads, const char* placement);
    // The placement must not be null, while a zero renderer handle is bound like any other.
    void _Mln_Ads_AddPlacement_1(void* ads, const char* placement, void* renderer);
    void _Mln_Ads_AddPlacement_2(void* ads, const char* placement, int x, int y, int width, int height);
    void _Mln_Ads_AddPlacementNormalized(void* ads, const char* placement, float x, float y, float width, float height);
    void _Mln_Ads_StartSession(void* ads);
    // Answers 1 or 0; 0 also covers a placement the service does not know and a null one.
    unsigned int _Mln_Ads_Show(void* ads, const char* placement);
    void _Mln_Ads_Hide(void* ads, const char* placement);
    void _Mln_Ads_SetTargetingParams_0(void* ads, void* parameters);
    void _Mln_Ads_SetTargetingParams_1(void* ads, const char* placement, void* parameters);
    void _Mln_Ads_SetStateChangedHandler(void* ads, void* handle);
    void _Mln_Ads_SetSizeChangedHandler(void* ads, void* handle);
    void _Mln_Ads_SetActionInvokedHandler(void* ads, void* handle);
    void _Mln_Ads_SetRewardResultHandler(void* ads, void* handle);
    void _Mln_Ads_SetNewContentHandler(void* ads, void* handle);
    // The number of an Ads::State, or 0 after a null placement has been reported.
    int _Mln_Ads_GetState(void* ads, const char* placement);
    void _Mln_Ads_HandleClick(void* ads, const char* placement);
    void _Mln_Ads_TrackEvent_0(void* ads, const char* placement, int type);
    void _Mln_Ads_TrackEvent_1(void* ads, const char* placement, int type, const char* extra);
    void _Mln_Ads_RefreshNativePlacement(void* ads, const char* placement);
    void _Mln_Ads_SetTrackingParams(void* ads, const char* placement, void* parameters);

    void _Mln_Ads_OnSizeChangedHandler(void* ads, void* handle, const char* placement, int width, int height);
    // For a script override calling its base behaviour: the virtual form would lead straight back
    // into that override.
    void _Mln_Ads_OnSizeChangedHandlerSwigExplicitAds(void* ads, void* handle, const char* placement, int width,
        int height);
    unsigned int _Mln_Ads_OnActionInvokedHandler(void* ads, void* handle, const char* placement, const char* action);
    unsigned int _Mln_Ads_OnActionInvokedHandlerSwigExplicitAds(void* ads, void* handle, const char* placement,
        const char* action);
    unsigned int _Mln_Ads_OnRendererHandler(void* ads, void* handle, const char* placement, const char* mimeType,
        void* content);
    unsigned int _Mln_Ads_OnRendererHandlerSwigExplicitAds(void* ads, void* handle, const char* placement,
        const char* mimeType, void* content);
    void _Mln_Ads_OnStateChangedHandler(void* ads, void* handle, const char* placement, int state);
    void _Mln_Ads_OnStateChangedHandlerSwigExplicitAds(void* ads, void* handle, const char* placement, int state);
    void _Mln_Ads_OnNewContentHandler(void* ads, void* handle, const char* placement, int unseenAds);
    void _Mln_Ads_OnNewContentHandlerSwigExplicitAds(void* ads, void* handle, const char* placement, int unseenAds);
    void _Mln_Ads_OnRewardResultHandler(void* ads, void* handle, const char* placement, int result, const char* data);
    void _Mln_Ads_OnRewardResultHandlerSwigExplicitAds(void* ads, void* handle, const char* placement, int result,
        const char* data);
}
