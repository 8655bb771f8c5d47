#pragma once

namespace Manifest
{
// The downloadable content bundles: the manager's object in the boot scene, its entries, where
// shipped copies sit, the progress-store key suffixes, the missing-content dialogs and the
// scene loads that release the level bundles.
namespace ContentBundles
{
inline constexpr const char* kManagerObject = "ContentBundles";
// The catalog is built once this scene is the active one.
inline constexpr const char* kStartScene = "MainMenu";
inline constexpr const char* kVariant = "cobble";
// Shipped copies: the streaming-assets folder, then this prefix and the bundle's key.
inline constexpr const char* kStreamingPrefix = "Bundles/";
inline constexpr const char* kFileScheme = "file://";
inline constexpr const char* kRemoteScheme = "http";
// The progress keys of a bundle, after its name: its downloaded file, that file's hash, the shipped
// copy's hash.
inline constexpr const char* PathKey = ".bundlePath";
inline constexpr const char* DownloadedHashKey = ".bundleHash";
inline constexpr const char* ShippedHashKey = ".bundleShippedHash";
// The first dialog when start-up bundles are not ready (retry), the second otherwise (go on).
inline constexpr const char* kRetryDialogResource = "ContentBundles/RetryDialog";
inline constexpr const char* kSkipDialogResource = "ContentBundles/SkipDialog";
inline constexpr const char* kDialogButton = "DialogButton";
inline constexpr const char* kDialogMessage = "DialogMessage";
inline constexpr const char* kRetryText = "Some content could not be loaded.\nCheck your connection and try again.";
inline constexpr const char* kSkipText = "Some extra content is missing.\nYou can play on without it.";
inline constexpr const char* kRetryButtonText = "Retry";
inline constexpr const char* kSkipButtonText = "Play";
inline constexpr int kDialogLineWidth = 32;
// Loading either of these scenes releases the bundles whose names start with the prefix.
inline constexpr const char* kReleaseScenes[2] = {"MainMenu", "EpisodeSelect"};
inline constexpr const char* kReleasePrefix = "level";
// The data set's bundles, in the entries' order: the menu art, loaded at start, and the level
// art, loaded on request; each holds one drawn picture.
inline constexpr const char* kEntryNames[2] = {"menuart", "levelart"};
inline constexpr bool kEntryLoadAtStart[2] = {true, false};
inline constexpr const char* kPicturePaths[2] = {"assets/content/menubanner", "assets/content/levelsign"};
inline constexpr int kPictureSizes[2][2] = {{256, 96}, {128, 128}};
}
} // namespace Manifest
