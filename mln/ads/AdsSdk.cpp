/*
 * Finds the adapter class for a network by name, makes an adapter and relays its reports.
 * Factories live in one process-wide table guarded by a mutex. AdsSdk::load() replaces the
 * adapter, attaches the delegate and passes the configuration on as a flat map of texts; poke(),
 * show() and hide() do nothing without an adapter. Reports run from the adapter through
 * AdsSdkDelegate to the listener and are dropped while none is set.
 */
#include "mln/ads/AdsSdk.h"

#include "Platform/Core/ClassRegistry.h"
#include "Tessel/util/JSON.h"
#include "mln/ads/AdsError.h"
#include "mln/core/Logging.h"

#include <exception>
#include <mutex>

namespace mln::ads
{
void registerBuiltInAdsSdkClasses();

namespace
{
std::mutex s_classesMutex;
std::map<std::string, AdsSdkFactory>& classes()
{
    static std::map<std::string, AdsSdkFactory> table;
    return table;
}
}

void registerAdsSdkClass(const std::string& className, AdsSdkFactory factory)
{
    // The platform's class registry says whether the class exists; the table keeps how it makes
    // adapters.
    plat::RegisterClass(className, nullptr);
    std::lock_guard<std::mutex> lock(s_classesMutex);
    classes()[className] = std::move(factory);
}

AdsSdkFactory findAdsSdkClass(const std::string& className)
{
    static std::once_flag builtIn;
    // Runs before the mutex is taken, because registerAdsSdkClass() locks the same mutex and it is
    // not recursive.
    std::call_once(builtIn, registerBuiltInAdsSdkClasses);
    if (plat::LookupClass(className) == nullptr)
        return AdsSdkFactory();
    std::lock_guard<std::mutex> lock(s_classesMutex);
    auto found = classes().find(className);
    // The factory is copied out, so the caller runs it without holding the lock.
    return found == classes().end() ? AdsSdkFactory() : found->second;
}

// Hands the adapter's callbacks to the wrapper's listener.
class AdsSdkDelegate : public AdsSdkInterfaceDelegate
{
public:
    explicit AdsSdkDelegate(AdsSdk* iface)
        : _iface(iface)
    {
    }
    void setListener(AdsSdk::Listener* listener) { _listener = listener; }

    void onAdReady(bool ready) override
    {
        if (_listener)
            _listener->onAdReady(*_iface, ready);
    }
    void onAdError(int code, const std::string& message) override
    {
        if (_listener)
            _listener->onAdError(*_iface, code, message);
    }
    void onAdError(int code) override { onAdError(code, errorAsString(code)); }
    void onAdShown() override
    {
        if (_listener)
            _listener->onAdShown(*_iface);
    }
    void onAdHidden(bool completed) override
    {
        if (_listener)
            _listener->onAdHidden(*_iface, completed);
    }
    void onClick() override
    {
        if (_listener)
            _listener->onClick(*_iface);
    }
    void onAdSizeChanged(int width, int height) override
    {
        if (_listener)
            _listener->onAdSizeChanged(*_iface, width, height);
    }

private:
    AdsSdk* _iface;
    AdsSdk::Listener* _listener = nullptr;
};

struct AdsSdk::Impl
{
    std::unique_ptr<AdsSdkInterface> adapter;
    std::unique_ptr<AdsSdkDelegate> delegate;
    AdType adType = INTERSTITIAL;
};

AdsSdk::AdsSdk(AdType adType)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->adType = adType;
    m_impl->delegate = std::make_unique<AdsSdkDelegate>(this);
}

AdsSdk::~AdsSdk()
{
    if (m_impl->adapter)
        m_impl->adapter->setDelegate(nullptr);
    // Members are destroyed in reverse order, so without this reset the delegate would go before
    // the adapter that points to it.
    m_impl->adapter.reset();
}

void AdsSdk::setListener(Listener* listener)
{
    m_impl->delegate->setListener(listener);
}

void AdsSdk::load(const std::string& sdkName, const std::string& config)
{
    if (m_impl->adapter)
    {
        m_impl->adapter->setDelegate(nullptr);
        m_impl->adapter.reset();
    }
    if (AdsSdkFactory factory = findAdsSdkClass(sdkName + "Sdk"))
        m_impl->adapter = factory(m_impl->adType);
    if (!m_impl->adapter)
    {
        // The same pair as AdsSdkReporter::fail(): the error first, then not ready.
        m_impl->delegate->onAdError(NO_SUCH_SDK);
        m_impl->delegate->onAdReady(false);
        return;
    }
    // Attached before load(), since an adapter may answer within that call.
    m_impl->adapter->setDelegate(m_impl->delegate.get());
    std::map<std::string, std::string> dictionary;
    try
    {
        const util::JSON root = util::toJSON(config);
        root.checkType(util::JSON::TYPE_OBJECT);
        // Values that are not strings are passed as their JSON text: 5 becomes "5" and true
        // becomes "true".
        for (const auto& [key, value] : root.asObject())
            dictionary[key] = value.getType() == util::JSON::TYPE_STRING ? value.asString() : value.toString(false);
    }
    catch (const std::exception& e)
    {
        // A bad configuration does not stop the load: the adapter gets the entries read so far,
        // none if the text did not parse.
        logInternalTag(1, "Ads/AdsSdk", "Failed to parse SDK config: %s", e.what());
    }
    m_impl->adapter->load(dictionary);
}

void AdsSdk::poke()
{
    if (m_impl->adapter)
        m_impl->adapter->poke();
}

void AdsSdk::show()
{
    if (m_impl->adapter)
        m_impl->adapter->present();
}

void AdsSdk::hide()
{
    if (m_impl->adapter)
        m_impl->adapter->dismiss();
}
}
