/*
 * Handles what follows a sign-in: the result's session options set two switches, and these decide
 * whether an identify call and a device report call go out. The identifier comes from
 * BackendClientSettings when kind and value are both there, otherwise from an asynchronous engine
 * request whose callback stores it and then identifies. The report does not wait for that request.
 * The switches and callback objects are static, so they last from one sign-in to the next.
 */
#include "Scripts/Game/Backend/Client/BackendDeviceReport.h"

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Client/BackendUtil.h"
#include "Scripts/Game/Backend/Json/TypeAccess.h"

#include <string>

namespace Cobblecart
{
namespace
{
// A null text matches nothing, so the callers need no null check of their own.
bool Same(System::String* text, const char* fixed) { return text != nullptr && text->ToUtf8() == fixed; }
}

// Two result classes carry session options. For another result the method returns before touching
// the switches, so those of the last sign-in stay.
void BackendDeviceReport::OnSessionResult(BackendResultBase* result)
{
    BackendData05* options = nullptr;
    if (auto* signIn = plat::do2rur::As<BackendResult134>(result))
        options = signIn->sessionOptions;
    else if (auto* tokenSignIn = plat::do2rur::As<BackendResult091>(result))
        options = tokenSignIn->sessionOptions;
    else
        return;
    // A sign-in without options turns both switches off rather than keeping old values.
    identifyEnabled = options != nullptr && options->identifyEnabled;
    deviceReportEnabled = options != nullptr && options->deviceReportEnabled;
    // Identify needs the kind as well as the value. With either missing, the call to it comes
    // later, from OnAdvertisingId.
    if (BackendClientSettings::deviceIdKind != nullptr && BackendClientSettings::deviceIdValue != nullptr)
        Identify();
    else
        RequestAdvertisingId();
    ReportDevice();
}

void BackendDeviceReport::Identify()
{
    // Limited tracking stops the call for both kinds of identifier, not just the advertising one.
    if (!identifyEnabled || BackendClientSettings::adTrackingLimited)
        return;
    auto* request = plat::do2rur::New<BackendRequest009>();
    if (Same(BackendClientSettings::deviceIdKind, kPrimaryKind))
        request->primaryDeviceId = BackendClientSettings::deviceIdValue;
    else if (Same(BackendClientSettings::deviceIdKind, kAdvertisingKind))
        request->advertisingDeviceId = BackendClientSettings::deviceIdValue;
    if (identifyDone == nullptr)
        identifyDone = BackendResultHandler<BackendResult009>::Bind<&OnIdentifyDone>();
    BackendClientApi::Identify(request, identifyDone, nullptr, nullptr, nullptr);
}

void BackendDeviceReport::OnIdentifyDone(BackendResult009*)
{
    // With kind "advertising" the stored text becomes "advertising-identified"; a null kind counts
    // as empty text, which leaves the suffix alone.
    const std::string kind = BackendClientSettings::deviceIdKind != nullptr ? BackendClientSettings::deviceIdKind->ToUtf8() : std::string();
    BackendClientSettings::deviceIdKind = System::String::New((kind + kIdentifiedSuffix).c_str());
}

void BackendDeviceReport::ReportDevice()
{
    if (!deviceReportEnabled)
        return;
    auto* request = plat::do2rur::New<BackendRequest015>();
    request->deviceInfo = ReadDeviceInfo();
    if (reportDone == nullptr)
        reportDone = BackendResultHandler<BackendResult015>::Bind<&OnReportDone>();
    if (reportFailed == nullptr)
        reportFailed = BackendErrorCallback::Bind<&OnReportFailed>();
    // InvokeApi reads the session header from the connection, so the sign-in's token must be there
    // by now. The last argument, false, hands the call to the connection without holding it.
    BackendHttpTransport::InvokeApi<BackendResult015>(System::String::New(BackendClientApi::PathOf(99)), request, BackendCredentialMode::SessionToken, reportDone, reportFailed,
        nullptr, nullptr, false);
}

void BackendDeviceReport::RequestAdvertisingId()
{
    using Callback = ZizavEngine::Application::AdvertisingIdentifierCallback;
    if (advertisingId == nullptr)
        advertisingId = Callback::Bind<&OnAdvertisingId>();
    // The field has the base delegate type; the cast holds because a Callback is what was stored
    // in it above.
    ZizavEngine::Application::RequestAdvertisingIdentifierAsync(static_cast<Callback*>(advertisingId));
}

void BackendDeviceReport::OnAdvertisingId(System::String* id, bool trackingEnabled, System::String*)
{
    // Stored before Identify runs, which reads this flag: a true left from an earlier answer would
    // make it return without a call.
    BackendClientSettings::adTrackingLimited = !trackingEnabled;
    if (!trackingEnabled)
        return;
    BackendClientSettings::deviceIdKind = System::String::New(kAdvertisingKind);
    BackendClientSettings::deviceIdValue = id;
    Identify();
}

BackendData20* BackendDeviceReport::ReadDeviceInfo()
{
    using ZizavEngine::Application;
    using ZizavEngine::SystemInfo;
    auto* info = plat::do2rur::New<BackendData20>();
    BackendData20& d = *info;
    d.productName = Application::get_productName();
    d.version = Application::get_version();
    d.companyName = Application::get_companyName();
    d.platform = Application::get_platform();
    d.graphicsMultiThreaded = SystemInfo::get_graphicsMultiThreaded();
    d.graphicsDeviceType = SystemInfo::get_graphicsDeviceType();
    d.dataPath = Application::get_dataPath();
    d.persistentDataPath = Application::get_persistentDataPath();
    d.streamingAssetsPath = Application::get_streamingAssetsPath();
    d.targetFrameRate = Application::get_targetFrameRate();
    d.zizavVersion = Application::get_zizavVersion();
    d.runInBackground = Application::get_runInBackground();
    d.deviceModel = SystemInfo::get_deviceModel();
    d.deviceName = SystemInfo::get_deviceName();
    d.deviceType = SystemInfo::get_deviceType();
    d.deviceUniqueIdentifier = BackendClientSettings::get_DeviceUniqueId();
    d.operatingSystem = SystemInfo::get_operatingSystem();
    d.graphicsDeviceID = SystemInfo::get_graphicsDeviceID();
    d.graphicsDeviceName = SystemInfo::get_graphicsDeviceName();
    d.graphicsMemorySize = SystemInfo::get_graphicsMemorySize();
    d.graphicsShaderLevel = SystemInfo::get_graphicsShaderLevel();
    d.systemMemorySize = SystemInfo::get_systemMemorySize();
    d.processorCount = SystemInfo::get_processorCount();
    d.processorType = SystemInfo::get_processorType();
    d.supportsAccelerometer = SystemInfo::get_supportsAccelerometer();
    d.supportsGyroscope = SystemInfo::get_supportsGyroscope();
    d.supportsLocationService = SystemInfo::get_supportsLocationService();
    return info;
}

System::String* BackendDeviceReport::DeviceText(BackendData20* info)
{
    std::string text = "Device information\n";
    // The list comes from the object's runtime class, so a public field added to the record
    // appears in the text without a change here.
    auto* getters = TypeAccess::GetFields(info->do2rurClass);
    for (std::int32_t i = 0; i < getters->Length(); ++i)
    {
        TypeMember* field = getters->Data()[i];
        if (field->isStatic || !field->isPublic)
            continue;
        System::Object* value = TypeAccess::CreateGetter(field)->Invoke(info);
        System::String* valueText = BackendUtil::ValueText(value);
        // A null value still gets its line, with nothing after the colon and space.
        text += field->name->ToUtf8() + ": " + (valueText != nullptr ? valueText->ToUtf8() : std::string()) + "\n";
    }
    return System::String::New(text.c_str());
}
}
