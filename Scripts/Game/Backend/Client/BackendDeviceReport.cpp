#include "Scripts/Game/Backend/Client/BackendDeviceReport.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"

namespace Cobblecart
{
namespace
{
bool Same(System::String* text, const char* fixed) { return text != nullptr && text->ToUtf8() == fixed; }
}

void BackendDeviceReport::OnSessionResult(BackendResultBase* result)
{
    BackendSessionOptions* options = nullptr;
    if (auto* signIn = plat::do2rur::As<BackendSignInResult>(result))
        options = signIn->sessionOptions;
    else if (auto* tokenSignIn = plat::do2rur::As<BackendTokenSignInResult>(result))
        options = tokenSignIn->sessionOptions;
    else
        return;
    identifyEnabled = options != nullptr && options->identifyEnabled;
    deviceReportEnabled = options != nullptr && options->deviceReportEnabled;
    if (BackendClientSettings::deviceIdKind != nullptr && BackendClientSettings::deviceIdValue != nullptr)
        Identify();
    else
        RequestAdvertisingId();
    ReportDevice();
}

void BackendDeviceReport::Identify()
{
    if (!identifyEnabled || BackendClientSettings::adTrackingLimited)
        return;
    auto* request = plat::do2rur::New<IdentifyDeviceRequest>();
    if (Same(BackendClientSettings::deviceIdKind, kPrimaryKind))
        request->primaryDeviceId = BackendClientSettings::deviceIdValue;
    else if (Same(BackendClientSettings::deviceIdKind, kAdvertisingKind))
        request->advertisingDeviceId = BackendClientSettings::deviceIdValue;
    if (identifyDone == nullptr)
        identifyDone = BackendResultCallback::Bind<&OnIdentifyDone>();
    BackendClientApi::Identify(request, identifyDone, nullptr, nullptr, nullptr);
}

void BackendDeviceReport::OnIdentifyDone(BackendResultBase*)
{
    const std::string kind = BackendClientSettings::deviceIdKind != nullptr ? BackendClientSettings::deviceIdKind->ToUtf8() : std::string();
    BackendClientSettings::deviceIdKind = System::String::New((kind + kIdentifiedSuffix).c_str());
}

void BackendDeviceReport::ReportDevice()
{
    if (!deviceReportEnabled)
        return;
    auto* request = plat::do2rur::New<BackendDeviceReportRequest>();
    request->deviceInfo = ReadDeviceInfo();
    if (reportDone == nullptr)
        reportDone = BackendResultCallback::Bind<&OnReportDone>();
    if (reportFailed == nullptr)
        reportFailed = BackendErrorCallback::Bind<&OnReportFailed>();
    BackendHttpTransport::InvokeApi<WriteEventResult>(System::String::New(BackendClientApi::PathOf(99)), request, BackendCredentialMode::SessionToken, reportDone, reportFailed,
        nullptr, nullptr, false);
}

void BackendDeviceReport::RequestAdvertisingId()
{
    using Callback = ZizavEngine::Application::AdvertisingIdentifierCallback;
    if (advertisingId == nullptr)
        advertisingId = Callback::Bind<&OnAdvertisingId>();
    ZizavEngine::Application::RequestAdvertisingIdentifierAsync(static_cast<Callback*>(advertisingId));
}

void BackendDeviceReport::OnAdvertisingId(System::String* id, bool trackingEnabled, System::String*)
{
    BackendClientSettings::adTrackingLimited = !trackingEnabled;
    if (!trackingEnabled)
        return;
    BackendClientSettings::deviceIdKind = System::String::New(kAdvertisingKind);
    BackendClientSettings::deviceIdValue = id;
    Identify();
}

BackendDeviceInfo* BackendDeviceReport::ReadDeviceInfo()
{
    using ZizavEngine::Application;
    using ZizavEngine::SystemInfo;
    auto* info = plat::do2rur::New<BackendDeviceInfo>();
    info->productName = Application::get_productName();
    info->version = Application::get_version();
    info->companyName = Application::get_companyName();
    info->platform = Application::get_platform();
    info->graphicsMultiThreaded = SystemInfo::get_graphicsMultiThreaded();
    info->graphicsDeviceType = SystemInfo::get_graphicsDeviceType();
    info->dataPath = Application::get_dataPath();
    info->persistentDataPath = Application::get_persistentDataPath();
    info->streamingAssetsPath = Application::get_streamingAssetsPath();
    info->targetFrameRate = Application::get_targetFrameRate();
    info->zizavVersion = Application::get_zizavVersion();
    info->runInBackground = Application::get_runInBackground();
    info->deviceModel = SystemInfo::get_deviceModel();
    info->deviceName = SystemInfo::get_deviceName();
    info->deviceType = SystemInfo::get_deviceType();
    info->deviceUniqueIdentifier = BackendClientSettings::get_DeviceUniqueId();
    info->operatingSystem = SystemInfo::get_operatingSystem();
    info->graphicsDeviceID = SystemInfo::get_graphicsDeviceID();
    info->graphicsDeviceName = SystemInfo::get_graphicsDeviceName();
    info->graphicsMemorySize = SystemInfo::get_graphicsMemorySize();
    info->graphicsShaderLevel = SystemInfo::get_graphicsShaderLevel();
    info->systemMemorySize = SystemInfo::get_systemMemorySize();
    info->processorCount = SystemInfo::get_processorCount();
    info->processorType = SystemInfo::get_processorType();
    info->supportsAccelerometer = SystemInfo::get_supportsAccelerometer();
    info->supportsGyroscope = SystemInfo::get_supportsGyroscope();
    info->supportsLocationService = SystemInfo::get_supportsLocationService();
    return info;
}
}
