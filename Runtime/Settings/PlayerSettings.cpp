#include "Runtime/Settings/PlayerSettings.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <algorithm>

template<class TransferFunction>
void PlayerSettings::TransferSplashScreen(TransferFunction& transfer)
{
    transfer.Transfer(m_SplashScreenBackgroundColor, "m_SplashScreenBackgroundColor");
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        if (transfer.FileVersionAtMost(12) && m_SplashScreenBackgroundColor.r == kOldDefaultSplashBackground.r &&
            m_SplashScreenBackgroundColor.g == kOldDefaultSplashBackground.g &&
            m_SplashScreenBackgroundColor.b == kOldDefaultSplashBackground.b &&
            m_SplashScreenBackgroundColor.a == kOldDefaultSplashBackground.a)
            m_SplashScreenBackgroundColor = kDefaultSplashBackground;
    }
    transfer.Transfer(m_ShowZizavSplashScreen, "m_ShowZizavSplashScreen");
    transfer.Transfer(m_ShowZizavSplashLogo, "m_ShowZizavSplashLogo");
    transfer.Align();
    transfer.Transfer(m_SplashScreenOverlayOpacity, "m_SplashScreenOverlayOpacity");
    transfer.Transfer(m_SplashScreenAnimation, "m_SplashScreenAnimation");
    transfer.Transfer(m_SplashScreenLogoStyle, "m_SplashScreenLogoStyle");
    transfer.Transfer(m_SplashScreenDrawMode, "m_SplashScreenDrawMode");
    transfer.Align();
    transfer.Transfer(m_SplashScreenBackgroundAnimationZoom, "m_SplashScreenBackgroundAnimationZoom");
    transfer.Transfer(m_SplashScreenLogoAnimationZoom, "m_SplashScreenLogoAnimationZoom");
    transfer.Transfer(m_SplashScreenBackgroundLandscapeAspect, "m_SplashScreenBackgroundLandscapeAspect");
    transfer.Transfer(m_SplashScreenBackgroundPortraitAspect, "m_SplashScreenBackgroundPortraitAspect");
    transfer.Transfer(m_SplashScreenBackgroundLandscapeUvs, "m_SplashScreenBackgroundLandscapeUvs");
    transfer.Transfer(m_SplashScreenBackgroundPortraitUvs, "m_SplashScreenBackgroundPortraitUvs");
    transfer.Transfer(m_SplashScreenLogos, "m_SplashScreenLogos");
    transfer.Align();
    transfer.Transfer(m_SplashScreenBackgroundLandscape, "m_SplashScreenBackgroundLandscape");
    transfer.Transfer(m_SplashScreenBackgroundPortrait, "m_SplashScreenBackgroundPortrait");
    transfer.Transfer(m_VirtualRealitySplashScreen, "m_VirtualRealitySplashScreen");
}

template<class TransferFunction>
void PlayerSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(15);
    transfer.Transfer(productGUID, "productGUID");
    transfer.Transfer(AndroidProfiler, "AndroidProfiler");
    transfer.Transfer(AndroidFilterTouchesWhenObscured, "AndroidFilterTouchesWhenObscured");
    transfer.Align();
    transfer.Transfer(defaultScreenOrientation, "defaultScreenOrientation");
    transfer.Transfer(targetDevice, "targetDevice");
    transfer.Transfer(useOnDemandResources, "useOnDemandResources");
    transfer.Align();
    transfer.Transfer(accelerometerFrequency, "accelerometerFrequency");
    transfer.Align();
    transfer.Transfer(companyName, "companyName");
    transfer.Align();
    transfer.Transfer(productName, "productName");
    transfer.Align();
    transfer.Transfer(defaultCursor, "defaultCursor");
    transfer.Transfer(cursorHotspot, "cursorHotspot");
    TransferSplashScreen(transfer);
    transfer.Transfer(m_HolographicTrackingLossScreen, "m_HolographicTrackingLossScreen");
    transfer.Transfer(defaultScreenWidth, "defaultScreenWidth");
    transfer.Transfer(defaultScreenHeight, "defaultScreenHeight");
    transfer.Transfer(defaultScreenWidthWeb, "defaultScreenWidthWeb");
    transfer.Transfer(defaultScreenHeightWeb, "defaultScreenHeightWeb");
    transfer.Transfer(m_StereoRenderingPath, "m_StereoRenderingPath");
    transfer.Transfer(m_ActiveColorSpace, "m_ActiveColorSpace");
    transfer.Transfer(m_MTRendering, "m_MTRendering");
    transfer.Align();
    transfer.Transfer(m_StackTraceTypes, "m_StackTraceTypes");
    transfer.Align();
    transfer.Transfer(iosShowActivityIndicatorOnLoading, "iosShowActivityIndicatorOnLoading");
    transfer.Transfer(androidShowActivityIndicatorOnLoading, "androidShowActivityIndicatorOnLoading");
    transfer.Transfer(tizenShowActivityIndicatorOnLoading, "tizenShowActivityIndicatorOnLoading");
    transfer.Transfer(iosAppInBackgroundBehavior, "iosAppInBackgroundBehavior");
    transfer.Transfer(displayResolutionDialog, "displayResolutionDialog");
    transfer.Transfer(iosAllowHTTPDownload, "iosAllowHTTPDownload");
    transfer.Transfer(allowedAutorotateToPortrait, "allowedAutorotateToPortrait");
    transfer.Transfer(allowedAutorotateToPortraitUpsideDown, "allowedAutorotateToPortraitUpsideDown");
    transfer.Transfer(allowedAutorotateToLandscapeRight, "allowedAutorotateToLandscapeRight");
    transfer.Transfer(allowedAutorotateToLandscapeLeft, "allowedAutorotateToLandscapeLeft");
    transfer.Transfer(useOSAutorotation, "useOSAutorotation");
    transfer.Transfer(use32BitDisplayBuffer, "use32BitDisplayBuffer");
    transfer.Transfer(preserveFramebufferAlpha, "preserveFramebufferAlpha");
    transfer.Transfer(disableDepthAndStencilBuffers, "disableDepthAndStencilBuffers");
    transfer.Align();
    transfer.Transfer(androidBlitType, "androidBlitType");
    transfer.Align();
    transfer.Transfer(defaultIsFullScreen, "defaultIsFullScreen");
    transfer.Transfer(defaultIsNativeResolution, "defaultIsNativeResolution");
    transfer.Transfer(macRetinaSupport, "macRetinaSupport");
    transfer.Transfer(runInBackground, "runInBackground");
    transfer.Transfer(captureSingleScreen, "captureSingleScreen");
    transfer.Transfer(muteOtherAudioSources, "muteOtherAudioSources");
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Transfer(forceIOSSpeakersWhenRecording, "Force IOS Speakers When Recording");
    transfer.Align();
    transfer.Transfer(deferSystemGesturesMode, "deferSystemGesturesMode");
    transfer.Transfer(hideHomeButton, "hideHomeButton");
    transfer.Transfer(submitAnalytics, "submitAnalytics");
    transfer.Transfer(usePlayerLog, "usePlayerLog");
    transfer.Transfer(bakeCollisionMeshes, "bakeCollisionMeshes");
    transfer.Transfer(forceSingleInstance, "forceSingleInstance");
    transfer.Transfer(resizableWindow, "resizableWindow");
    transfer.Transfer(useMacAppStoreValidation, "useMacAppStoreValidation");
    transfer.Align();
    transfer.Transfer(macAppStoreCategory, "macAppStoreCategory");
    transfer.Align();
    transfer.Transfer(gpuSkinning, "gpuSkinning");
    transfer.Transfer(graphicsJobs, "graphicsJobs");
    transfer.Transfer(xboxPIXTextureCapture, "xboxPIXTextureCapture");
    transfer.Transfer(xboxEnableAvatar, "xboxEnableAvatar");
    transfer.Transfer(xboxEnableKinect, "xboxEnableKinect");
    transfer.Transfer(xboxEnableKinectAutoTracking, "xboxEnableKinectAutoTracking");
    transfer.Transfer(xboxEnableFitness, "xboxEnableFitness");
    transfer.Transfer(visibleInBackground, "visibleInBackground");
    transfer.Transfer(allowFullscreenSwitch, "allowFullscreenSwitch");
    transfer.Align();
    transfer.Transfer(graphicsJobMode, "graphicsJobMode");
    transfer.Transfer(macFullscreenMode, "macFullscreenMode");
    transfer.Transfer(d3d11FullscreenMode, "d3d11FullscreenMode");
    transfer.Align();
    transfer.Transfer(xboxSpeechDB, "xboxSpeechDB");
    transfer.Transfer(xboxEnableHeadOrientation, "xboxEnableHeadOrientation");
    transfer.Align();
    transfer.Transfer(xboxEnableGuest, "xboxEnableGuest");
    transfer.Align();
    transfer.Transfer(xboxEnablePIXSampling, "xboxEnablePIXSampling");
    transfer.Align();
    transfer.Transfer(metalFramebufferOnly, "metalFramebufferOnly");
    transfer.Transfer(n3dsDisableStereoscopicView, "n3dsDisableStereoscopicView");
    transfer.Transfer(n3dsEnableSharedListOpt, "n3dsEnableSharedListOpt");
    transfer.Transfer(n3dsEnableVSync, "n3dsEnableVSync");
    transfer.Transfer(xboxOneResolution, "xboxOneResolution");
    transfer.Transfer(xboxOneSResolution, "xboxOneSResolution");
    transfer.Transfer(xboxOneXResolution, "xboxOneXResolution");
    transfer.Transfer(xboxOneNuboLoggingLevel, "xboxOneNuboLoggingLevel");
    transfer.Transfer(xboxOneLoggingLevel, "xboxOneLoggingLevel");
    transfer.Transfer(xboxOneDisableEsram, "xboxOneDisableEsram");
    transfer.Align();
    transfer.Transfer(xboxOnePresentImmediateThreshold, "xboxOnePresentImmediateThreshold");
    transfer.Transfer(videoMemoryForVertexBuffers, "videoMemoryForVertexBuffers");
    transfer.Transfer(psp2PowerMode, "psp2PowerMode");
    transfer.Transfer(psp2AcquireBGM, "psp2AcquireBGM");
    transfer.Align();
    transfer.Transfer(wiiUTVResolution, "wiiUTVResolution");
    transfer.Transfer(wiiUGamePadMSAA, "wiiUGamePadMSAA");
    transfer.Transfer(wiiUSupportsNunchuk, "wiiUSupportsNunchuk");
    transfer.Transfer(wiiUSupportsClassicController, "wiiUSupportsClassicController");
    transfer.Transfer(wiiUSupportsBalanceBoard, "wiiUSupportsBalanceBoard");
    transfer.Transfer(wiiUSupportsMotionPlus, "wiiUSupportsMotionPlus");
    transfer.Transfer(wiiUSupportsProController, "wiiUSupportsProController");
    transfer.Transfer(wiiUAllowScreenCapture, "wiiUAllowScreenCapture");
    transfer.Align();
    transfer.Transfer(wiiUControllerCount, "wiiUControllerCount");
    transfer.Transfer(m_SupportedAspectRatios, "m_SupportedAspectRatios");
    transfer.Transfer(bundleVersion, "bundleVersion");
    transfer.Align();
    transfer.Transfer(preloadedAssets, "preloadedAssets");
    transfer.Align();
    transfer.Transfer(metroInputSource, "metroInputSource");
    transfer.Transfer(wsaTransparentSwapchain, "wsaTransparentSwapchain");
    transfer.Align();
    transfer.Transfer(m_HolographicPauseOnTrackingLoss, "m_HolographicPauseOnTrackingLoss");
    transfer.Transfer(xboxOneDisableKinectGpuReservation, "xboxOneDisableKinectGpuReservation");
    transfer.Transfer(xboxOneEnable7thCore, "xboxOneEnable7thCore");
    transfer.Align();
    transfer.Transfer(vrSettings, "vrSettings");
    transfer.Align();
    transfer.Transfer(protectGraphicsMemory, "protectGraphicsMemory");
    transfer.Align();
    transfer.Transfer(useHDRDisplay, "useHDRDisplay");
    transfer.Align();
    transfer.Transfer(m_ColorGamuts, "m_ColorGamuts");
    transfer.Align();
    transfer.Transfer(targetPixelDensity, "targetPixelDensity");
    transfer.Transfer(resolutionScalingMode, "resolutionScalingMode");
    transfer.Transfer(androidSupportedAspectRatio, "androidSupportedAspectRatio");
    transfer.Transfer(androidMaxAspectRatio, "androidMaxAspectRatio");
    transfer.Align();
    transfer.Transfer(cloudProjectId, "cloudProjectId");
    transfer.Align();
    transfer.Transfer(projectName, "projectName");
    transfer.Align();
    transfer.Transfer(organizationId, "organizationId");
    transfer.Align();
    transfer.Transfer(cloudEnabled, "cloudEnabled");
    transfer.Transfer(enableNativePlatformBackendsForNewInputSystem, "enableNativePlatformBackendsForNewInputSystem");
    transfer.Transfer(disableOldInputManagerSupport, "disableOldInputManagerSupport");
}

IMPLEMENT_OBJECT_CLASS(PlayerSettings)
IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

void PlayerSettings::RegisterClass()
{
    RegisterObjectClass<PlayerSettings>(129, "PlayerSettings");
}

void PlayerSettings::RegisterRenamedFields()
{
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterRenamedField("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    RegisterRenamedField("PlayerSettings", "preloadShaders", "keepLoadedShadersAlive");
    RegisterRenamedField("PlayerSettings", "Override IPod Music", "muteOtherAudioSources");
    RegisterRenamedField("PlayerSettings", "singlePassStereoRendering", "m_StereoRenderingPath");
}

PlayerSettings::PlayerSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , companyName(label)
    , productName(label)
    , m_SplashScreenLogos(label)
    , m_StackTraceTypes(label)
    , macAppStoreCategory(label)
    , bundleVersion(label)
    , preloadedAssets(label)
    , m_ColorGamuts(label)
    , cloudProjectId(label)
    , projectName(label)
    , organizationId(label)
{
    Reset();
}

void PlayerSettings::Reset()
{
    Super::Reset();
    const MemLabelId label = companyName.get_memory_label();
    // Everything not named below is 0, false or empty.
    productGUID = GUID {};
    AndroidProfiler = AndroidFilterTouchesWhenObscured = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    companyName = EngineString(label);
    productName = EngineString(label);
    defaultCursor = PPtr<PlayerSettingsReferences::Texture2D>();
    cursorHotspot = Vector2f(0.0f, 0.0f);

    m_SplashScreenBackgroundColor = kDefaultSplashBackground;
    m_ShowZizavSplashScreen = m_ShowZizavSplashLogo = true;
    m_SplashScreenOverlayOpacity = 1.0f;
    m_SplashScreenAnimation = 1;
    m_SplashScreenLogoStyle = 1;
    m_SplashScreenDrawMode = 0;
    m_SplashScreenBackgroundAnimationZoom = m_SplashScreenLogoAnimationZoom = 1.0f;
    m_SplashScreenBackgroundLandscapeAspect = m_SplashScreenBackgroundPortraitAspect = 1.0f;
    m_SplashScreenBackgroundLandscapeUvs = m_SplashScreenBackgroundPortraitUvs = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_SplashScreenLogos.clear();
    m_SplashScreenBackgroundLandscape = m_SplashScreenBackgroundPortrait = m_VirtualRealitySplashScreen = PPtr<PlayerSettingsReferences::Texture2D>();

    m_HolographicTrackingLossScreen = PPtr<PlayerSettingsReferences::Texture2D>();
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_StereoRenderingPath = 0;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_StackTraceTypes.clear();
    m_StackTraceTypes.resize_initialized(6, 1);
    iosShowActivityIndicatorOnLoading = androidShowActivityIndicatorOnLoading = tizenShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = allowedAutorotateToPortraitUpsideDown = allowedAutorotateToLandscapeRight = allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = use32BitDisplayBuffer = true;
    preserveFramebufferAlpha = disableDepthAndStencilBuffers = false;
    androidBlitType = 0;
    defaultIsFullScreen = defaultIsNativeResolution = macRetinaSupport = true;
    runInBackground = captureSingleScreen = muteOtherAudioSources = prepareIOSForRecording = forceIOSSpeakersWhenRecording = false;
    deferSystemGesturesMode = 0;
    hideHomeButton = false;
    submitAnalytics = usePlayerLog = true;
    bakeCollisionMeshes = forceSingleInstance = resizableWindow = useMacAppStoreValidation = false;
    macAppStoreCategory = EngineString("public.app-category.games", label);
    gpuSkinning = graphicsJobs = xboxPIXTextureCapture = xboxEnableAvatar = xboxEnableKinect = xboxEnableKinectAutoTracking = xboxEnableFitness = false;
    visibleInBackground = allowFullscreenSwitch = true;
    graphicsJobMode = 0;
    macFullscreenMode = 2;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = xboxEnableGuest = xboxEnablePIXSampling = false;
    metalFramebufferOnly = n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    xboxOneResolution = xboxOneSResolution = 0;
    xboxOneXResolution = 3;
    xboxOneNuboLoggingLevel = 0;
    xboxOneLoggingLevel = 1;
    xboxOneDisableEsram = false;
    xboxOnePresentImmediateThreshold = 0;
    videoMemoryForVertexBuffers = psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = wiiUSupportsClassicController = wiiUSupportsBalanceBoard = wiiUSupportsMotionPlus = wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    m_SupportedAspectRatios = AspectRatios {true, true, true, true, true};
    bundleVersion = EngineString("1.0", label);
    preloadedAssets.clear();
    metroInputSource = 0;
    wsaTransparentSwapchain = false;
    m_HolographicPauseOnTrackingLoss = true;
    xboxOneDisableKinectGpuReservation = xboxOneEnable7thCore = false;
    vrSettings = VRSettings {};
    vrSettings.daydream.maximumSupportedHeadTracking = 1;
    vrSettings.hololens.depthFormat = 1;
    protectGraphicsMemory = useHDRDisplay = false;
    m_ColorGamuts.clear();
    m_ColorGamuts.push_back(0);
    targetPixelDensity = resolutionScalingMode = 0;
    androidSupportedAspectRatio = 1;
    androidMaxAspectRatio = 2.1f;
    cloudProjectId = EngineString(label);
    projectName = EngineString(label);
    organizationId = EngineString(label);
    cloudEnabled = enableNativePlatformBackendsForNewInputSystem = disableOldInputManagerSupport = false;
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_ActiveColorSpace = std::clamp(m_ActiveColorSpace, 0, 1);
    targetPixelDensity = std::clamp(targetPixelDensity, 30, 1000);
    if (m_StackTraceTypes.size() != 6)
        m_StackTraceTypes.resize_initialized(6, 1);
    xboxOnePresentImmediateThreshold = std::min(xboxOnePresentImmediateThreshold, 100u);
}

void PlayerSettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    for (int type = 0; type < 6 && type < static_cast<int>(m_StackTraceTypes.size()); ++type)
    {
        // A stored value outside the enum's range takes the default.
        int& stored = m_StackTraceTypes[type];
        if (stored < kStackTraceLogNone || stored > kStackTraceLogFull)
            stored = kStackTraceLogScriptOnly;
        SetStackTraceLogType(type, static_cast<StackTraceLogType>(stored));
    }
}

bool PlayerSettings::IsOrientationAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0: return allowedAutorotateToPortrait;
    case 1: return allowedAutorotateToPortraitUpsideDown;
    case 2: return allowedAutorotateToLandscapeRight;
    case 3: return allowedAutorotateToLandscapeLeft;
    default:
        LogString("orientation out of range", 0, "", __LINE__, kLogModeError);
        return false;
    }
}

PlayerSettings& GetPlayerSettings()
{
    return *GetPlayerSettingsIfExists();
}

PlayerSettings* GetPlayerSettingsIfExists()
{
    return static_cast<PlayerSettings*>(GetGlobalManager(kPlayerSettingsSlot));
}

bool IsLinearColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    return settings != nullptr && settings->GetActiveColorSpace() == 1;
}
