#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace mln::ads
{
class AdsSdk;

// The callbacks of one network adapter.
class AdsSdkInterfaceDelegate
{
public:
    virtual ~AdsSdkInterfaceDelegate() = default;
    virtual void onAdReady(bool ready) = 0;
    virtual void onAdError(int code, const std::string& message) = 0;
    // The message is the code's own text.
    virtual void onAdError(int code) = 0;
    virtual void onAdShown() = 0;
    virtual void onAdHidden(bool completed) = 0;
    virtual void onClick() = 0;
    virtual void onAdSizeChanged(int width, int height) = 0;
};

// One network adapter object: it drives the network's SDK and answers only through its delegate.
class AdsSdkInterface
{
public:
    virtual ~AdsSdkInterface() = default;
    // Not owned; null detaches the adapter, which reports nothing more.
    virtual void setDelegate(AdsSdkInterfaceDelegate* delegate) = 0;
    virtual void load(const std::map<std::string, std::string>& config) = 0;
    virtual void poke() = 0;
    virtual void present() = 0;
    virtual void dismiss() = 0;
};

// What an adapter tells its delegate, while it has one: the network adapters' one way to report.
class AdsSdkReporter
{
protected:
    template<class Fn>
    void report(Fn fn)
    {
        if (_delegate)
            fn(*_delegate);
    }
    // A load that failed or could not start: the error, then not ready.
    void fail(int code)
    {
        report([code](AdsSdkInterfaceDelegate& d) {
            d.onAdError(code);
            d.onAdReady(false);
        });
    }

    AdsSdkInterfaceDelegate* _delegate = nullptr;
};

// An adapter class: a new adapter for the ad type, or none when the network serves no such ads.
using AdsSdkFactory = std::function<std::unique_ptr<AdsSdkInterface>(int adType)>;

// The adapter classes by class name (the network name followed by "Sdk"), as the platform's
// runtime finds them (one marked absent in the class registry is not found); the adapters of
// this SDK are registered on first use.
void registerAdsSdkClass(const std::string& className, AdsSdkFactory factory);
AdsSdkFactory findAdsSdkClass(const std::string& className);

// The SDK's face of one network adapter.
class AdsSdk
{
public:
    enum AdType : int
    {
        INTERSTITIAL = 0,
        BANNER = 1,
        REWARDED_VIDEO = 2
    };

    class Listener
    {
    public:
        virtual void onAdReady(AdsSdk& sdk, bool ready) = 0;
        virtual void onAdShown(AdsSdk& sdk) = 0;
        virtual void onAdError(AdsSdk& sdk, int code, const std::string& message) = 0;
        virtual void onAdHidden(AdsSdk& sdk, bool completed) = 0;
        virtual void onClick(AdsSdk& sdk) = 0;
        virtual void onAdSizeChanged(AdsSdk& sdk, int width, int height) = 0;

    protected:
        ~Listener() = default;
    };

    explicit AdsSdk(AdType adType);
    ~AdsSdk();
    AdsSdk(const AdsSdk&) = delete;
    AdsSdk& operator=(const AdsSdk&) = delete;

    void setListener(Listener* listener);
    void load(const std::string& sdkName, const std::string& config);
    void poke();
    void show();
    void hide();

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
}
