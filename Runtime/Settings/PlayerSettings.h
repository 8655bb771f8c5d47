/*
 * Declares the project's player options as one serialized global object, along with small records
 * for splash logos, aspect ratios and VR devices. The records' Transfer templates pass their
 * fields to a transfer object under fixed names, and the same code serves writing, reading and
 * building a type tree. The order of the calls therefore shapes the stored bytes, while the names
 * let a checked read match data that was written with another layout. Other code gets the object
 * through the free accessor functions and can use its public fields directly.
 */
#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Misc/Hash128.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"
#include "Runtime/Utilities/dynamic_array.h"

// Names of the asset classes the settings refer to, until those classes exist in this player.
namespace PlayerSettingsReferences
{
struct Texture2D
{
    static const char* GetClassStringStatic() { return "Texture2D"; }
};
struct Sprite
{
    static const char* GetClassStringStatic() { return "Sprite"; }
};
}

struct SplashScreenLogo
{
    PPtr<PlayerSettingsReferences::Sprite> logo;
    float duration;

    DECLARE_SERIALIZE(SplashScreenLogo)
};

struct AspectRatios
{
    bool ratio4x3, ratio5x4, ratio16x10, ratio16x9, others;

    DECLARE_SERIALIZE(AspectRatios)
};

// One record per VR device kind; both Google records carry the type name "Google".
struct VRSettings
{
    struct DeviceNone
    {
        static const char* GetTypeString() { return "DeviceNone"; }
        // Transfers nothing, but gives this kind the same interface as the others, so that
        // VRSettings can pass it on like a record with data.
        template<class TransferFunction>
        void Transfer(TransferFunction&) {}
    } none;
    struct Cardboard
    {
        int depthFormat;
        bool enableTransitionView;
        // Daydream returns the same type string, so the two records are told apart by their field
        // names, cardboard and daydream, and not by type.
        static const char* GetTypeString() { return "Google"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    } cardboard;
    struct Daydream
    {
        int depthFormat;
        bool useSustainedPerformanceMode, enableVideoLayer, useProtectedVideoMemory;
        int minimumSupportedHeadTracking, maximumSupportedHeadTracking;
        static const char* GetTypeString() { return "Google"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    } daydream;
    struct HoloLens
    {
        int depthFormat;
        bool depthBufferSharingEnabled;
        DECLARE_SERIALIZE(HoloLens)
    } hololens;
    struct Oculus
    {
        bool sharedDepthBuffer, dashSupport;
        DECLARE_SERIALIZE(Oculus)
    } oculus;

    DECLARE_SERIALIZE(VRSettings)
};

// The project's player options (global manager slot 0). The player reads the orientation,
// screen, splash, cursor, background, stack-trace and colour-space settings; every other field
// is kept so that the stored form stays complete.
class PlayerSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(PlayerSettings, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    PlayerSettings(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    // Brings values back into range. The tests have a pixel density of 10 become 30 and 5000
    // become 1000, a present threshold of 500 become 100, and colour space 7 become 1.
    void CheckConsistency() override;
    void OnLoaded(int mode) override;

    // 0 portrait, 1 upside down, 2 landscape right, 3 landscape left; other values log
    // "orientation out of range" and answer false.
    bool IsOrientationAllowed(int orientation) const;
    int GetActiveColorSpace() const { return m_ActiveColorSpace; }
    bool GetRunInBackground() const { return runInBackground; }

    // The engine's default splash background colour, and the one files of version 12 or
    // older stored as theirs.
    static constexpr ColorRGBAf kDefaultSplashBackground {0.1372549f, 0.12156863f, 0.1254902f, 1.0f};
    // Replaced by the default above only when both the version and the colour match: the tests
    // keep any other colour at version 12, and keep this very colour at version 13. In 8-bit steps
    // it is 34, 44, 54, against 35, 31, 32 for the newer one.
    static constexpr ColorRGBAf kOldDefaultSplashBackground {0.13333334f, 0.17254902f, 0.21176471f, 1.0f};

    // Registers the former field names of older data.
    static void RegisterRenamedFields();

    // The fields from here on are open to direct writes, which check nothing; a value out of range
    // stays until CheckConsistency runs.
    GUID productGUID;
    bool AndroidProfiler, AndroidFilterTouchesWhenObscured;
    // The orientation defaults to 4, one past the values 0 to 3 that IsOrientationAllowed knows,
    // so handing this field to that query unchanged would log its range error.
    int defaultScreenOrientation, targetDevice;
    bool useOnDemandResources;
    int accelerometerFrequency;
    EngineString companyName, productName;
    PPtr<PlayerSettingsReferences::Texture2D> defaultCursor;
    Vector2f cursorHotspot;

    ColorRGBAf m_SplashScreenBackgroundColor;
    bool m_ShowZizavSplashScreen, m_ShowZizavSplashLogo;
    float m_SplashScreenOverlayOpacity;
    int m_SplashScreenAnimation, m_SplashScreenLogoStyle, m_SplashScreenDrawMode;
    float m_SplashScreenBackgroundAnimationZoom, m_SplashScreenLogoAnimationZoom;
    float m_SplashScreenBackgroundLandscapeAspect, m_SplashScreenBackgroundPortraitAspect;
    Rectf m_SplashScreenBackgroundLandscapeUvs, m_SplashScreenBackgroundPortraitUvs;
    dynamic_array<SplashScreenLogo> m_SplashScreenLogos;
    PPtr<PlayerSettingsReferences::Texture2D> m_SplashScreenBackgroundLandscape, m_SplashScreenBackgroundPortrait, m_VirtualRealitySplashScreen;

    PPtr<PlayerSettingsReferences::Texture2D> m_HolographicTrackingLossScreen;
    int defaultScreenWidth, defaultScreenHeight, defaultScreenWidthWeb, defaultScreenHeightWeb;
    int m_StereoRenderingPath, m_ActiveColorSpace;
    bool m_MTRendering;
    // Holds six entries, each 1 by default. A shorter list is filled up by CheckConsistency, so
    // code that indexes it by kind can count on all six only after that call.
    dynamic_array<int> m_StackTraceTypes;
    // The iOS indicator defaults to -1, so it must stay signed and cannot serve as an array index
    // without a test.
    int iosShowActivityIndicatorOnLoading, androidShowActivityIndicatorOnLoading, tizenShowActivityIndicatorOnLoading, iosAppInBackgroundBehavior, displayResolutionDialog;
    // The four allowedAutorotate flags stand in the order of the arguments 0 to 3 of
    // IsOrientationAllowed.
    bool iosAllowHTTPDownload, allowedAutorotateToPortrait, allowedAutorotateToPortraitUpsideDown, allowedAutorotateToLandscapeRight, allowedAutorotateToLandscapeLeft, useOSAutorotation, use32BitDisplayBuffer, preserveFramebufferAlpha, disableDepthAndStencilBuffers;
    int androidBlitType;
    bool defaultIsFullScreen, defaultIsNativeResolution, macRetinaSupport, runInBackground, captureSingleScreen, muteOtherAudioSources, prepareIOSForRecording, forceIOSSpeakersWhenRecording;
    int deferSystemGesturesMode;
    bool hideHomeButton, submitAnalytics, usePlayerLog, bakeCollisionMeshes, forceSingleInstance, resizableWindow, useMacAppStoreValidation;
    EngineString macAppStoreCategory;
    bool gpuSkinning, graphicsJobs, xboxPIXTextureCapture, xboxEnableAvatar, xboxEnableKinect, xboxEnableKinectAutoTracking, xboxEnableFitness, visibleInBackground, allowFullscreenSwitch;
    int graphicsJobMode, macFullscreenMode, d3d11FullscreenMode;
    unsigned int xboxSpeechDB;
    bool xboxEnableHeadOrientation, xboxEnableGuest, xboxEnablePIXSampling;
    bool metalFramebufferOnly, n3dsDisableStereoscopicView, n3dsEnableSharedListOpt, n3dsEnableVSync;
    int xboxOneResolution, xboxOneSResolution, xboxOneXResolution, xboxOneNuboLoggingLevel, xboxOneLoggingLevel;
    bool xboxOneDisableEsram;
    unsigned int xboxOnePresentImmediateThreshold;
    int videoMemoryForVertexBuffers, psp2PowerMode;
    bool psp2AcquireBGM;
    int wiiUTVResolution, wiiUGamePadMSAA;
    bool wiiUSupportsNunchuk, wiiUSupportsClassicController, wiiUSupportsBalanceBoard, wiiUSupportsMotionPlus, wiiUSupportsProController, wiiUAllowScreenCapture;
    int wiiUControllerCount;
    AspectRatios m_SupportedAspectRatios;
    EngineString bundleVersion;
    dynamic_array<PPtr<Object>> preloadedAssets;
    int metroInputSource;
    bool wsaTransparentSwapchain;
    bool m_HolographicPauseOnTrackingLoss, xboxOneDisableKinectGpuReservation, xboxOneEnable7thCore;
    VRSettings vrSettings;
    bool protectGraphicsMemory, useHDRDisplay;
    dynamic_array<int> m_ColorGamuts;
    int targetPixelDensity, resolutionScalingMode, androidSupportedAspectRatio;
    float androidMaxAspectRatio;
    EngineString cloudProjectId, projectName, organizationId;
    bool cloudEnabled, enableNativePlatformBackendsForNewInputSystem, disableOldInputManagerSupport;

private:
    template<class TransferFunction>
    void TransferSplashScreen(TransferFunction& transfer);
};

// Returns a reference, which cannot express a missing object. Code that may run before the
// settings exist needs the pointer form below and a null test.
PlayerSettings& GetPlayerSettings();
PlayerSettings* GetPlayerSettingsIfExists();
// Whether the player settings ask for linear colour space (false before they exist).
bool IsLinearColorSpace();

template<class TransferFunction>
void SplashScreenLogo::Transfer(TransferFunction& transfer)
{
    // The plain binary form is read back by position, so swapping these calls, or adding one
    // between them, makes bytes stored earlier land in the wrong fields.
    transfer.Transfer(logo, "logo");
    transfer.Transfer(duration, "duration");
    transfer.Align();
}

template<class TransferFunction>
void AspectRatios::Transfer(TransferFunction& transfer)
{
    // The stored names hold colons and start with digits, which no C++ identifier can, so they
    // differ from the members. Renaming a member is harmless to stored data; changing a string
    // here is not.
    transfer.Transfer(ratio4x3, "4:3");
    transfer.Transfer(ratio5x4, "5:4");
    transfer.Transfer(ratio16x10, "16:10");
    transfer.Transfer(ratio16x9, "16:9");
    transfer.Transfer(others, "Others");
    transfer.Align();
}

template<class TransferFunction>
void VRSettings::Cardboard::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
    transfer.Transfer(enableTransitionView, "enableTransitionView");
    transfer.Align();
}

template<class TransferFunction>
void VRSettings::Daydream::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
    transfer.Transfer(useSustainedPerformanceMode, "useSustainedPerformanceMode");
    transfer.Transfer(enableVideoLayer, "enableVideoLayer");
    transfer.Transfer(useProtectedVideoMemory, "useProtectedVideoMemory");
    // Pads the three bools so that the ints after them start on a boundary. With four-byte
    // alignment, depthFormat takes bytes 0 to 3, the bools 4 to 6, byte 7 is padding and the
    // minimum starts at 8.
    transfer.Align();
    transfer.Transfer(minimumSupportedHeadTracking, "minimumSupportedHeadTracking");
    transfer.Transfer(maximumSupportedHeadTracking, "maximumSupportedHeadTracking");
}

template<class TransferFunction>
void VRSettings::HoloLens::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(depthFormat, "depthFormat");
    transfer.Transfer(depthBufferSharingEnabled, "depthBufferSharingEnabled");
    transfer.Align();
}

template<class TransferFunction>
void VRSettings::Oculus::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(sharedDepthBuffer, "sharedDepthBuffer");
    transfer.Transfer(dashSupport, "dashSupport");
    transfer.Align();
}

template<class TransferFunction>
void VRSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(none, "none");
    // An Align follows each device record whatever its last field is. Daydream ends in two ints
    // and needs no padding now, but a bool added at its end would still leave hololens aligned.
    transfer.Align();
    transfer.Transfer(cardboard, "cardboard");
    transfer.Align();
    transfer.Transfer(daydream, "daydream");
    transfer.Align();
    transfer.Transfer(hololens, "hololens");
    transfer.Align();
    transfer.Transfer(oculus, "oculus");
    transfer.Align();
}
