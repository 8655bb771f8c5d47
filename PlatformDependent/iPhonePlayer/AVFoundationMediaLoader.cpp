/*
 * Plays one video, from a URL or from a byte range of a file, and hands out its pixel buffers and
 * the samples of its audio tracks. Opening makes an asset whose values load in the background;
 * Prepare then builds the composition, item and player, and ConfigureOutput finishes on the main
 * loop once the item is ready and installed. Tasks posted to the main loop reach the loader
 * through m_Self, a shared cell the destructor empties, while the item's and player's observers
 * hold a raw pointer and rely on Close to detach them. The composition is shortened by
 * m_CompositionRateMultiplier for fast playback, so times are divided by it on the way to the
 * player and multiplied on the way back.
 */
#include "PlatformDependent/iPhonePlayer/AVFoundationMediaLoader.h"

#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/Media/MediaAudioTap.h"
#include "Platform/Media/MediaPlayer.h"
#include "PlatformDependent/iPhonePlayer/AVFoundationVideoPlayback.h"
#include "PlatformDependent/iPhonePlayer/VideoDataFileProvider.h"
#include "PlatformDependent/iPhonePlayer/VideoReadBufferPool.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/SimpleLock.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>

namespace
{
// OpenWithFile puts this in front of the escaped path, and ShouldWaitForLoadingOfRequestedResource
// refuses requests with another scheme. The comparison is exact, so the text must stay in lower
// case and the same in both places.
const char* const kScheme = "dodazarezi";
constexpr uint32_t kMinReadChunk = 131072;
constexpr uint32_t kMaxReadChunk = 16777216;
// The default chunk and cap serve requests that come before the track's data rate is known, while
// m_ReadChunkSize is still 0.
constexpr uint32_t kDefaultReadChunk = 4194304;
constexpr uint32_t kDefaultReadCap = 8388608;
// Failures one to four of the "tracks" value open the asset again; the fifth is reported.
constexpr int kMaxTracksReloads = 4;
constexpr uint32_t kSubtypeProRes4444 = 0x61703468; // 'ap4h'

void Warn(const EngineString& message)
{
    LogString(message.c_str(), 0, "", 0, kLogModeWarning, 0);
}

std::string Lower(std::string text)
{
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 0x7f are where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string SchemeOf(const std::string& url)
{
    size_t colon = url.find("://");
    return colon == std::string::npos ? std::string() : url.substr(0, colon);
}

// Percent escapes for the bytes a URL cannot carry as they are.
std::string AddPercentEscapes(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text)
    {
        // Works byte by byte: a space (0x20) becomes "%20" and a two-byte UTF-8 letter becomes two
        // escapes. A '%' in a file name is escaped too, so the text must not be escaped already.
        // '/' and ':' stay, to keep the path's shape.
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~' || c == ':')
            out += static_cast<char>(c);
        else
        {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// The storage of one audio tap.
struct AudioTapContext
{
    // Not owned, and a copy of the loader's pointer: clearing m_PlayerPriv in the loader does not
    // change it, which is why `stopped` exists.
    PlayerPriv* playerPriv;
    float* samples;
    // Counts floats over all channels, not frames.
    size_t sampleCount;
    uint16_t trackIndex;
    bool stopped;
};

// Null when there is no player or its playback is gone, so callers test the result each time
// instead of keeping it.
VideoAudioTrackOutput* TrackOutputOf(const AudioTapContext& context)
{
    return context.playerPriv != nullptr && context.playerPriv->playback != nullptr ? &context.playerPriv->playback->GetAudioTrackOutput() : nullptr;
}

void TapInit(plat::MediaAudioTap*, void* clientInfo, void** storage)
{
    // `clientInfo` is the PlayerPriv set by ConfigureAudioOutput. It says nothing about the track,
    // so trackIndex starts at 0 and is filled in there once the tap exists.
    AudioTapContext* context = ZIZAV_NEW(AudioTapContext, kMemVideo)();
    context->playerPriv = static_cast<PlayerPriv*>(clientInfo);
    context->samples = nullptr;
    context->sampleCount = 0;
    context->trackIndex = 0;
    context->stopped = false;
    *storage = context;
}

void TapPrepare(plat::MediaAudioTap* tap, int64_t maxFrames, const plat::MediaAudioFormat& format)
{
    AudioTapContext& context = *static_cast<AudioTapContext*>(tap->Storage());
    // Room for every channel of the largest block: 4096 frames of 2 channels need 8192 floats, or
    // 32768 bytes. The old samples are not carried over, since TapProcess writes the buffer afresh
    // for each block.
    size_t count = static_cast<size_t>(maxFrames) * format.channelsPerFrame;
    if (count > context.sampleCount)
    {
        ZIZAV_FREE(kMemVideo, context.samples);
        context.samples = static_cast<float*>(ZIZAV_MALLOC(kMemVideo, count * sizeof(float)));
    }
    context.sampleCount = count;
}

// Takes the track's audio away from the player: pulls the source block, interleaves it into the
// context's buffer, passes it to the track output and reports zero frames back. A stopped tap
// still empties the block, so the track stays silent instead of falling back to the player's own
// output.
void TapProcess(plat::MediaAudioTap* tap, int64_t frames, plat::MediaAudioBufferList& buffers, int64_t* framesOut)
{
    AudioTapContext& context = *static_cast<AudioTapContext*>(tap->Storage());
    plat::MediaTimeRange range;
    if (tap->GetSourceAudio(frames, buffers, &range, framesOut) != 0)
    {
        *framesOut = 0;
        return;
    }
    // A valid range of zero length carries no audio to forward; the output is told to skip what it
    // has buffered instead.
    if (!context.stopped && range.IsValid() && range.duration.value == 0)
    {
        if (VideoAudioTrackOutput* output = TrackOutputOf(context))
            output->SkipBufferedAudio();
        return;
    }
    const size_t channels = buffers.size();
    const int64_t got = *framesOut;
    // A block larger than TapPrepare made room for is left as the source filled it; copying it
    // would run past the buffer.
    if (context.sampleCount < channels * static_cast<size_t>(got))
        return;
    for (size_t c = 0; c < channels; ++c)
    {
        // One buffer per channel becomes one interleaved buffer: with 2 channels, frame 3 of
        // channel 1 goes to index 3 * 2 + 1 = 7.
        for (int64_t f = 0; f < got; ++f)
            context.samples[static_cast<size_t>(f) * channels + c] = buffers[c].data[f];
        buffers[c].byteSize = 0;
    }
    *framesOut = 0;
    if (!context.stopped)
        if (VideoAudioTrackOutput* output = TrackOutputOf(context))
            output->WriteTrackSamples(context.trackIndex, context.samples, static_cast<uint32_t>(got));
}

void TapFinalize(plat::MediaAudioTap* tap)
{
    AudioTapContext* context = static_cast<AudioTapContext*>(tap->Storage());
    if (context == nullptr)
        return;
    ZIZAV_FREE(kMemVideo, context->samples);
    ZIZAV_DELETE(context, kMemVideo);
}
}

// The lock is made once here and outlives Close, so the loader can be opened again with the same
// one. A rate multiplier of 0 means that no composition has been scaled for playback yet;
// ObserveItemStatus sets it to 1.
AVFoundationMediaLoader::AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha)
    : m_CompositionRateMultiplier(0)
    , m_PendingSeekTime(plat::MediaTime::Invalid())
    , m_ChangingCompositionRateMultiplier(false)
    , m_DataProvider(nullptr)
    , m_DataProviderLock(ZIZAV_NEW(SimpleLock, kMemVideo)())
    , m_Initialized(false)
    , m_PlayerReady(false)
    , m_PlayerItemReady(false)
    , m_AssetTracksReady(false)
    , m_ReadChunkSize(0)
    , m_FailedLoadTracksAttempts(0)
    , m_ShouldStartPlaying(false)
    , m_TrackWidth(0)
    , m_TrackHeight(0)
    , m_TimeScale(0)
    , m_Duration(0)
    , m_PlaybackRate(0)
    , m_FrameRate(0)
    , m_SourceHasAlpha(false)
    , m_HasSplitAlpha(hasSplitAlpha)
    , m_Status(0)
    , m_ErrorCallback(nullptr)
    , m_ReadyCallback(nullptr)
    , m_ReachedEndCallback(nullptr)
    , m_SeekCompletedCallback(nullptr)
    , m_ErrorCallbackTarget(nullptr)
    , m_ReadyCallbackTarget(nullptr)
    , m_ReachedEndCallbackTarget(nullptr)
    , m_SeekCompletedCallbackTarget(nullptr)
    , m_Looping(false)
    , m_PlayerPriv(playerPriv)
    , m_Self(std::make_shared<AVFoundationMediaLoader*>(this))
{
}

AVFoundationMediaLoader::~AVFoundationMediaLoader()
{
    *m_Self = nullptr;
    // Runs after m_Self is emptied, so tasks already queued find null and do nothing. The lock
    // goes last because Close takes it to delete the data provider.
    Close();
    ZIZAV_DELETE(m_DataProviderLock, kMemVideo);
}

// Queues the task even when called on the main thread, so it runs after the current call has
// returned. The task is a plain function pointer: lambdas passed here cannot capture and get the
// loader as their argument. The copied shared pointer keeps the cell readable after the loader is
// gone.
void AVFoundationMediaLoader::PostToMain(void (*task)(AVFoundationMediaLoader&))
{
    std::shared_ptr<AVFoundationMediaLoader*> self = m_Self;
    plat::RunLoop::Main().Post([self, task] {
        if (*self != nullptr && !(*self)->IsTerminated())
            task(**self);
    });
}

void AVFoundationMediaLoader::StopOutput()
{
    // Clearing this pointer keeps later audio set-up from reaching the player. Taps already
    // installed have their own copy, so each one is found through the item's mix and marked
    // stopped.
    m_PlayerPriv = nullptr;
    if (m_PlayerItem && m_PlayerItem->AudioMix())
        for (const plat::MediaAudioMixInputParameters& parameters : m_PlayerItem->AudioMix()->inputParameters)
            if (parameters.audioTapProcessor)
                if (AudioTapContext* context = static_cast<AudioTapContext*>(parameters.audioTapProcessor->Storage()))
                    context->stopped = true;
}

bool AVFoundationMediaLoader::SchemeSupported(const std::string& scheme)
{
    return scheme == kScheme;
}

bool AVFoundationMediaLoader::OpenWithURL(const EngineString& text)
{
    if (text.empty())
        return false;
    // Both spellings are kept: the one with '/' decides the scheme and is what a web address opens
    // with, while a file path starts from the original text, so its backslashes reach the file
    // system as given.
    std::string original(text.c_str());
    std::string replaced = original;
    if (replaced.find('\\') != std::string::npos)
    {
        Warn(Format("URL passed to VideoPlayer contains '\\' which is explicitly forbidden by RFC 2396. They were changed to '/'.\n%s\n", original.c_str()));
        std::replace(replaced.begin(), replaced.end(), '\\', '/');
    }
    std::string scheme = Lower(SchemeOf(replaced));
    bool opened = false;
    if (scheme == "http" || scheme == "https")
        opened = Open(replaced);
    else
    {
        std::string path = original;
        if (Lower(path.substr(0, 7)) == "file://")
            path = path.substr(7);
        EngineString absolute = GetFileSystem().ToAbsolute(path.c_str());
        opened = !absolute.empty() && Open("file://" + std::string(absolute.c_str()));
    }
    if (!opened)
    {
        m_Status = 2;
        Close();
    }
    return opened;
}

bool AVFoundationMediaLoader::OpenWithFile(const EngineString& path, uint32_t offset, uint32_t size)
{
    bool opened = false;
    // A loader that already has a data provider refuses a second file, and the failure path then
    // closes the first one as well. Call Close before opening another file.
    if (m_DataProvider == nullptr && !path.empty())
    {
        m_DataProvider = ZIZAV_NEW(VideoDataFileProvider, kMemVideo)();
        // The provider must be in place before Open, which installs the resource loader delegate
        // only when there is one.
        if (m_DataProvider->Init(path, offset, size))
            opened = Open(std::string(kScheme) + "://" + AddPercentEscapes(path.c_str()));
    }
    if (!opened)
    {
        m_Status = 2;
        Close();
    }
    return opened;
}

// Needs a loader without an asset. True means only that loading has begun; later failures arrive
// through the error callback.
bool AVFoundationMediaLoader::Open(const std::string& url)
{
    if (m_Asset)
        return false;
    if (Thread::CurrentThreadIsMainThread())
        m_Asset = plat::MediaAsset::Create(url, true);
    else
    {
        // The asset is made on the main queue while this thread waits, so the caller must not be a
        // thread the main one is itself waiting for. If the loader ends meanwhile, m_Asset stays
        // null and the open fails.
        std::shared_ptr<AVFoundationMediaLoader*> self = m_Self;
        plat::DispatchQueue::Main().Sync([self, url] {
            if (*self != nullptr && !(*self)->IsTerminated())
                (*self)->m_Asset = plat::MediaAsset::Create(url, true);
        });
    }
    if (!m_Asset)
        return false;
    // Set before the values are requested, so that the first reads of a file-backed asset already
    // find their delegate.
    if (m_DataProvider != nullptr)
        m_Asset->SetResourceLoaderDelegate(this);
    m_PlayerReady = false;
    m_PlayerItemReady = false;
    m_AssetTracksReady = false;
    m_ReadChunkSize = 0;
    m_TrackWidth = m_TrackHeight = 0;
    m_Duration = 0;
    m_FrameRate = 0;
    m_SourceHasAlpha = false;
    m_Initialized = true;
    std::string scheme = Lower(SchemeOf(url));
    std::vector<std::string> keys = {"tracks", "playable"};
    // For http and https the duration is not waited for, so Prepare can go on before it is loaded.
    if (scheme != "http" && scheme != "https")
        keys.push_back("duration");
    std::shared_ptr<plat::MediaAsset> asset = m_Asset;
    std::shared_ptr<AVFoundationMediaLoader*> self = m_Self;
    // Goes on to the main loop whatever thread the completion runs on. The asset is checked again
    // there, because Close may have dropped it since the request.
    asset->LoadValuesAsynchronously(keys, [self, keys] {
        plat::RunLoop::Main().Post([self, keys] {
            if (*self != nullptr && !(*self)->IsTerminated() && (*self)->m_Asset)
                (*self)->Prepare((*self)->m_Asset, keys);
        });
    });
    return true;
}

void AVFoundationMediaLoader::Prepare(const std::shared_ptr<plat::MediaAsset>& asset, const std::vector<std::string>& keys)
{
    // A copy, because `asset` refers to m_Asset itself and is empty after the reset below; the
    // reopening and the error message still need the address.
    const std::string url = asset->URL();
    for (const std::string& key : keys)
    {
        if (asset->StatusOfValue(key) == plat::MediaAsset::kStatusLoaded)
            continue;
        // Only "tracks" is tried again. A successful Open starts a new load that ends in another
        // Prepare, so this one returns; the count survives Open, which bounds the retries.
        if (key == "tracks" && ++m_FailedLoadTracksAttempts <= kMaxTracksReloads)
        {
            m_Asset.reset();
            if (Open(url))
                return;
        }
        m_Status = 2;
        ReportError("Player failed to load \"%s\"", url.c_str());
        return;
    }
    m_FailedLoadTracksAttempts = 0;
    if (!asset->IsPlayable())
        Warn("Video may not be playable.");
    m_Composition = plat::MediaComposition::Create();
    m_Composition->InsertTimeRange({plat::MediaTime::Zero(), asset->Duration()}, asset, plat::MediaTime::Zero());
    // The whole asset goes into the composition at half its length: 10 seconds become 5.
    // ObserveItemStatus brings back the full length when it sets the multiplier to 1.
    m_Composition->ScaleTimeRange({plat::MediaTime::Zero(), m_Composition->Duration()}, DivideTime(asset->Duration(), 2));
    m_PlayerItem = plat::MediaPlayerItem::Create(m_Composition);
    if (!m_PlayerItem)
    {
        ReportError("Player failed to create playback item for [%s]", url.c_str());
        return;
    }
    m_PlayerItem->SetAudioTimePitchAlgorithm("TimeDomain");
    // The handlers below keep this raw pointer, not m_Self, so Close has to remove them before the
    // loader goes away.
    AVFoundationMediaLoader* self = this;
    m_PlayerItem->SetStatusObserver([self](plat::MediaPlayerItem::Status status) { self->ObserveItemStatus(status); }, true);
    m_PlayerItem->SetDidPlayToEndHandler([self] { self->PlayerReachedEnd(); });
    m_PlayerItem->SetStalledHandler([self] { self->HandleStallNotification(); });
    m_Player = plat::MediaPlayer::Create(nullptr);
    if (!m_Player)
    {
        ReportError("Player failed to initialize with [%s]", url.c_str());
        return;
    }
    // Observed before the item is installed, so that ObserveCurrentItem hears of it and can set
    // m_PlayerItemReady.
    m_Player->SetCurrentItemObserver([self](plat::MediaPlayerItem* item) { self->ObserveCurrentItem(item != nullptr); }, true);
    m_Player->ReplaceCurrentItem(m_PlayerItem);
}

void AVFoundationMediaLoader::ObserveItemStatus(int status)
{
    // Output needs two events in either order: the tracks read here and the item seen by
    // ObserveCurrentItem. Each compares the state before and after itself, so the one that
    // completes the pair posts ConfigureOutput and repeated notices do not.
    const bool wasReady = m_PlayerItemReady && m_AssetTracksReady;
    if (status == plat::MediaPlayerItem::kStatusFailed)
        ReportError("Error decoding %s\n%s", m_Asset->URL().c_str(), m_PlayerItem->ErrorDescription().c_str());
    else if (status == plat::MediaPlayerItem::kStatusReadyToPlay && !m_AssetTracksReady)
    {
        std::vector<const plat::MediaTrack*> video = m_Asset->TracksWithMediaType(plat::MediaType::kVideo);
        if (video.empty())
            ReportError("No video tracks found in %s", m_Asset->URL().c_str());
        else
        {
            const plat::MediaTrack& track = *video[0];
            m_TrackWidth = track.width;
            m_TrackHeight = track.height;
            m_TimeScale = track.naturalTimeScale;
            // The length of the first video track, which can differ from the asset's own duration
            // used for scaling the composition.
            m_Duration = track.timeRange.duration.Seconds();
            m_FrameRate = track.nominalFrameRate;
            m_SourceHasAlpha = TrackHasAlpha(track);
            m_ReadChunkSize = ReadChunkSizeFor(track.estimatedDataRate, track.nominalFrameRate);
            m_AssetTracksReady = true;
            m_CompositionRateMultiplier = 1;
            if (m_Composition)
                m_Composition->ScaleTimeRange({plat::MediaTime::Zero(), m_Composition->Duration()}, DivideTime(m_Asset->Duration(), 1));
            // Leaves the algorithm as Prepare set it. The same pair of calls follows the other
            // rescaling of the composition, in SetEffectivePlayerRate.
            m_PlayerItem->SetAudioTimePitchAlgorithm("Varispeed");
            m_PlayerItem->SetAudioTimePitchAlgorithm("TimeDomain");
        }
    }
    if (!wasReady && m_PlayerItemReady && m_AssetTracksReady)
        PostToMain([](AVFoundationMediaLoader& loader) { loader.ConfigureOutput(); });
}

void AVFoundationMediaLoader::ObserveCurrentItem(bool hasItem)
{
    const bool wasReady = m_PlayerItemReady && m_AssetTracksReady;
    // Losing the item does not clear the flag; Open and Close do.
    if (hasItem)
        m_PlayerItemReady = true;
    if (!wasReady && m_PlayerItemReady && m_AssetTracksReady)
        PostToMain([](AVFoundationMediaLoader& loader) { loader.ConfigureOutput(); });
}

// Picks the power of two nearest to the average bytes-per-frame figure it is given, kept between
// 131072 and 16777216. For a ratio of 200000 the neighbours are 131072 and 262144, at distances
// 68928 and 62144, so it takes 262144; 190000 gives 131072. A tie goes up, and a zero or unusable
// ratio ends at the minimum.
uint32_t AVFoundationMediaLoader::ReadChunkSizeFor(float estimatedDataRate, float frameRate)
{
    double ratio = frameRate > 0 ? static_cast<double>(estimatedDataRate) / frameRate : 0.0;
    uint32_t v = ratio > 0 && ratio < 4294967295.0 ? static_cast<uint32_t>(ratio) : 0;
    // 64 bits, because a ratio above 2147483648 needs p to reach 4294967296.
    uint64_t p = 1;
    while (p < v)
        p <<= 1;
    uint64_t chosen = (static_cast<int64_t>(v) - static_cast<int64_t>(p / 2) < static_cast<int64_t>(p) - static_cast<int64_t>(v)) ? p / 2 : p;
    return static_cast<uint32_t>(std::clamp<uint64_t>(chosen, kMinReadChunk, kMaxReadChunk));
}

void AVFoundationMediaLoader::ConfigureOutput()
{
    // An existing output means that this has already run; a second pass would add another output
    // and call the ready callback again.
    if (m_VideoOutput)
        return;
    plat::PixelBufferAttributes attributes;
    attributes.pixelFormat = plat::kPixelFormat32BGRA;
    attributes.glesCompatible = true;
    attributes.ioSurfaceBacked = true;
    attributes.metalCompatible = true;
    m_VideoOutput = plat::MediaVideoOutput::Create(attributes);
    if (!m_VideoOutput)
    {
        ReportError("Player failed to create video output.");
        return;
    }
    m_PlayerItem->AddOutput(m_VideoOutput);
    ConfigureAudioOutput();
    bool first = true;
    for (plat::MediaPlayerItemTrack& itemTrack : m_PlayerItem->Tracks())
    {
        const plat::MediaTrack* track = m_Asset->TrackWithID(itemTrack.assetTrackID);
        if (track == nullptr || track->mediaType != plat::MediaType::kVideo)
            continue;
        // Leaves one video track enabled, the first in the item's order. Audio tracks are skipped,
        // since ConfigureAudioOutput has just decided on them.
        itemTrack.enabled = first;
        first = false;
    }
    // Set before the callback, so that the callback can already call Play, SetLoop and the other
    // methods that need IsReady. A Play asked for earlier was only noted in m_ShouldStartPlaying
    // and takes effect after it.
    m_PlayerReady = true;
    if (m_ReadyCallback != nullptr)
        m_ReadyCallback(m_ReadyCallbackTarget);
    if (m_ShouldStartPlaying)
        Play();
}

void AVFoundationMediaLoader::ReportError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // Formatted before any posting: the arguments may point into strings that end with the
    // caller's statement.
    EngineString message = VFormat(format, arguments);
    va_end(arguments);
    // On the main thread the callback runs inside this call, so a caller must expect the owner's
    // code to have run when it returns.
    if (Thread::CurrentThreadIsMainThread())
    {
        if (m_ErrorCallback != nullptr)
            m_ErrorCallback(m_ErrorCallbackTarget, message);
        return;
    }
    std::shared_ptr<AVFoundationMediaLoader*> self = m_Self;
    plat::RunLoop::Main().Post([self, message] {
        AVFoundationMediaLoader* loader = *self;
        if (loader != nullptr && !loader->IsTerminated() && loader->m_ErrorCallback != nullptr)
            loader->m_ErrorCallback(loader->m_ErrorCallbackTarget, message);
    });
}

// Detaches before releasing: first the handlers that hold a raw pointer to the loader, then the
// output and the current item, then the asset's delegate, and only then the objects and the data
// provider. It can be called on a loader that never opened, as each step checks for its object.
void AVFoundationMediaLoader::Close()
{
    if (m_Player)
        m_Player->Pause();
    if (m_PlayerItem)
    {
        m_PlayerItem->SetStatusObserver(nullptr, false);
        m_PlayerItem->SetDidPlayToEndHandler(nullptr);
        m_PlayerItem->SetStalledHandler(nullptr);
        if (m_VideoOutput)
            m_PlayerItem->RemoveOutput(m_VideoOutput);
    }
    if (m_Player)
    {
        m_Player->SetCurrentItemObserver(nullptr, false);
        m_Player->ReplaceCurrentItem(nullptr);
    }
    if (m_Asset)
        m_Asset->SetResourceLoaderDelegate(nullptr);
    m_AudioTaps.clear();
    m_DirectAudioInfos.clear();
    m_VideoOutput.reset();
    m_Asset.reset();
    m_PlayerItem.reset();
    m_Composition.reset();
    m_CompositionRateMultiplier = 0;
    m_PendingSeekTime = plat::MediaTime::Invalid();
    m_ChangingCompositionRateMultiplier = false;
    m_Player.reset();
    if (m_DataProvider != nullptr)
    {
        // ReadAt runs under the same lock, so a read in progress ends before the provider is
        // deleted.
        SimpleLock::AutoLock lock(*m_DataProviderLock);
        ZIZAV_DELETE(m_DataProvider, kMemVideo);
        m_DataProvider = nullptr;
    }
    m_TrackWidth = m_TrackHeight = 0;
    m_Duration = 0;
    m_SourceHasAlpha = false;
    m_PlayerReady = m_PlayerItemReady = m_AssetTracksReady = false;
    m_FailedLoadTracksAttempts = 0;
    m_ShouldStartPlaying = false;
    m_Status = 0;
    m_Looping = false;
    // The callbacks go as well, so an owner that opens the loader again must set them again.
    // m_PlaybackRate is kept and applies to the next Play.
    m_ErrorCallback = nullptr;
    m_ReadyCallback = m_ReachedEndCallback = m_SeekCompletedCallback = nullptr;
    m_ErrorCallbackTarget = m_ReadyCallbackTarget = m_ReachedEndCallbackTarget = m_SeekCompletedCallbackTarget = nullptr;
    m_Initialized = false;
}

void AVFoundationMediaLoader::SetErrorCallback(ErrorCallback callback, void* target)
{
    m_ErrorCallback = callback;
    m_ErrorCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReadyCallback(EventCallback callback, void* target)
{
    m_ReadyCallback = callback;
    m_ReadyCallbackTarget = target;
}

void AVFoundationMediaLoader::SetReachedEndCallback(EventCallback callback, void* target)
{
    m_ReachedEndCallback = callback;
    m_ReachedEndCallbackTarget = target;
}

bool AVFoundationMediaLoader::IsReady() const
{
    return m_Player && m_PlayerReady;
}

bool AVFoundationMediaLoader::IsPlaying() const
{
    return IsReady() && m_Player->Rate() != 0 && m_ShouldStartPlaying;
}

uint32_t AVFoundationMediaLoader::GetWidth() const
{
    if (!m_AssetTracksReady)
        return 0;
    uint32_t width = static_cast<uint32_t>(m_TrackWidth);
    // With split alpha only half the track's width counts as picture: 1920 gives 960. The height
    // is unchanged.
    return m_HasSplitAlpha ? width >> 1 : width;
}

uint32_t AVFoundationMediaLoader::GetHeight() const
{
    return m_AssetTracksReady ? static_cast<uint32_t>(m_TrackHeight) : 0;
}

int AVFoundationMediaLoader::GetPixelFormat() const
{
    // 1 stands for a picture with alpha and 0 for one without. Split alpha is known from
    // construction, so it answers before the tracks are ready.
    if (m_HasSplitAlpha)
        return 1;
    return m_AssetTracksReady && m_SourceHasAlpha ? 1 : 0;
}

double AVFoundationMediaLoader::GetFrameRate() const
{
    return m_AssetTracksReady ? m_FrameRate : 0;
}

double AVFoundationMediaLoader::GetDuration() const
{
    return m_AssetTracksReady ? m_Duration : 0;
}

int32_t AVFoundationMediaLoader::GetTimeScale() const
{
    return m_AssetTracksReady ? m_TimeScale : 1000000000;
}

plat::MediaTime AVFoundationMediaLoader::GetCurrentTime() const
{
    if (!IsReady())
        return plat::MediaTime::Zero();
    // While the composition is being rescaled, the item's own time does not fit the new
    // multiplier, so the target of the running seek is given instead. Otherwise composition time
    // becomes video time: 2.5 seconds at multiplier 4 are 10 seconds.
    if (m_ChangingCompositionRateMultiplier)
        return m_PendingSeekTime;
    return plat::Multiply(m_PlayerItem->CurrentTime(), m_CompositionRateMultiplier);
}

bool AVFoundationMediaLoader::CanStep() const
{
    return m_PlayerItem && m_PlayerItem->CanStepForward();
}

void AVFoundationMediaLoader::Play()
{
    if (IsReady())
    {
        // A rate never set, or set to 0, plays at normal speed.
        if (m_PlaybackRate == 0)
            m_PlaybackRate = 1.0f;
        SetEffectivePlayerRate(m_PlaybackRate);
    }
    m_ShouldStartPlaying = true;
}

void AVFoundationMediaLoader::Pause()
{
    if (m_Player)
        m_Player->Pause();
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::Stop()
{
    if (IsReady())
    {
        m_Player->Pause();
        // Asking for callbacks with a null completion clears the stored one, so an earlier seek's
        // completion is not called for this seek.
        SeekTo(plat::MediaTime::Zero(), true, nullptr, nullptr, plat::MediaTime::Zero(), plat::MediaTime::Zero());
    }
    m_ShouldStartPlaying = false;
}

void AVFoundationMediaLoader::SetPlaybackRate(float rate)
{
    m_PlaybackRate = rate;
    if (IsReady() && m_ShouldStartPlaying)
        SetEffectivePlayerRate(rate);
}

void AVFoundationMediaLoader::SetLoop(bool loop)
{
    if (!IsReady())
        return;
    m_Looping = loop;
    // With no action at the end the player does not pause itself, and PlayerReachedEnd seeks back
    // to the start. Calls before the loader is ready are ignored.
    m_Player->SetActionAtItemEnd(loop ? plat::MediaPlayer::kActionNone : plat::MediaPlayer::kActionPause);
}

void AVFoundationMediaLoader::StepForwards()
{
    if (CanStep())
        m_PlayerItem->StepByCount(1);
}

void AVFoundationMediaLoader::SeekTo(const plat::MediaTime& time)
{
    SeekTo(time, false, nullptr, nullptr, plat::MediaTime::Zero(), plat::MediaTime::Zero());
}

void AVFoundationMediaLoader::SeekTo(const plat::MediaTime& time, bool doCallbacks, EventCallback completion, void* completionTarget,
    const plat::MediaTime& toleranceBefore, const plat::MediaTime& toleranceAfter)
{
    if (!m_Player)
        return;
    if (doCallbacks)
    {
        // There is one slot for the completion: a later seek with callbacks replaces it, while
        // internal seeks pass false and leave it alone.
        m_SeekCompletedCallback = completion;
        m_SeekCompletedCallbackTarget = completionTarget;
    }
    m_PendingSeekTime = time;
    std::shared_ptr<AVFoundationMediaLoader*> self = m_Self;
    m_Player->SeekToTime(DivideTime(time, m_CompositionRateMultiplier), toleranceBefore, toleranceAfter, [self, doCallbacks](bool finished) {
        // A seek that did not finish clears nothing, so the pending time and the rescaling flag
        // stay for the seek that took its place.
        if (!finished)
            return;
        plat::RunLoop::Main().Post([self, doCallbacks] {
            AVFoundationMediaLoader* loader = *self;
            if (loader == nullptr || loader->IsTerminated())
                return;
            loader->m_PendingSeekTime = plat::MediaTime::Invalid();
            // The multiplier is not chosen anew while a rescale is under way. The rate is applied
            // again here in case it changed in the meantime.
            if (loader->m_ChangingCompositionRateMultiplier)
            {
                loader->m_ChangingCompositionRateMultiplier = false;
                loader->SetEffectivePlayerRate(loader->m_PlaybackRate);
            }
            if (doCallbacks && loader->m_SeekCompletedCallback != nullptr)
                loader->m_SeekCompletedCallback(loader->m_SeekCompletedCallbackTarget);
        });
    });
}

// Reaches high speeds by shortening the composition and running the player slower: at rate 4 the
// multiplier becomes 4 and the player runs at 1. Each change of rate or multiplier pauses, seeks
// to the kept position and starts again.
void AVFoundationMediaLoader::SetEffectivePlayerRate(float rate)
{
    if (!m_Player)
        return;
    if (!m_Composition)
    {
        m_Player->SetRate(rate);
        return;
    }
    const int32_t m = m_CompositionRateMultiplier;
    int32_t multiplier = m;
    const float magnitude = std::fabs(rate);
    // The multiplier changes only above twice its value or at half of it and below, so small
    // changes of rate do not rescale. From 1, rate 2 keeps 1, while rate 3 gives log2 1.58,
    // rounded to 2, so multiplier 4 and player rate 0.75. From 4, rate 3 stays at 4 and rate 1
    // returns to 1.
    if (!m_ChangingCompositionRateMultiplier && ((m >= 2 && magnitude <= static_cast<float>(m / 2)) || magnitude > 2.0f * static_cast<float>(m)))
        multiplier = static_cast<int32_t>(std::pow(2.0, std::floor(std::max(std::log2(static_cast<double>(magnitude)), 0.0) + 0.5)));
    const float playerRate = multiplier != 0 ? rate / static_cast<float>(multiplier) : rate;
    if (multiplier == m && m_Player->Rate() == playerRate)
        return;
    m_Player->Pause();
    // Read with the old multiplier and before the rescale, while the item's time still matches it.
    // The target of a seek already under way is kept, since the item may not have got there yet.
    if (!m_PendingSeekTime.IsValid())
        m_PendingSeekTime = plat::Multiply(m_PlayerItem->CurrentTime(), m);
    if (multiplier != m)
    {
        m_CompositionRateMultiplier = multiplier;
        // Raised before the composition changes length, so that an end reached because of the
        // shortening is ignored by PlayerReachedEnd.
        m_ChangingCompositionRateMultiplier = true;
        m_Composition->ScaleTimeRange({plat::MediaTime::Zero(), m_Composition->Duration()}, DivideTime(m_Asset->Duration(), multiplier));
        m_PlayerItem->SetAudioTimePitchAlgorithm("Varispeed");
        m_PlayerItem->SetAudioTimePitchAlgorithm("TimeDomain");
    }
    // In composition time: rate 4 with multiplier 4 allows 4 * 0.5 / 4 = 0.5 seconds. The slack
    // lies only in the direction of play, so playing forwards never resumes before the position
    // asked for.
    const plat::MediaTime tolerance = plat::MediaTime::FromSeconds(magnitude * 0.5 / std::max(multiplier, 1), GetTimeScale());
    SeekTo(m_PendingSeekTime, false, nullptr, nullptr, rate > 0 ? plat::MediaTime::Zero() : tolerance, rate < 0 ? plat::MediaTime::Zero() : tolerance);
    m_Player->SetRate(playerRate);
}

std::shared_ptr<plat::PixelBuffer> AVFoundationMediaLoader::CopyPixelBufferForItemTime(const plat::MediaTime& time)
{
    if (!m_VideoOutput)
        return nullptr;
    // The output works in composition time. Null also means that there is no newer picture for
    // this time, so the caller can keep the one it has.
    plat::MediaTime itemTime = DivideTime(time, m_CompositionRateMultiplier);
    if (!m_VideoOutput->HasNewPixelBufferForItemTime(itemTime))
        return nullptr;
    return m_VideoOutput->CopyPixelBufferForItemTime(itemTime);
}

void AVFoundationMediaLoader::PlayerReachedEnd()
{
    if (m_ChangingCompositionRateMultiplier)
        return;
    // The seek back starts at once; the callback comes later from the main loop, for looping
    // videos too.
    if (m_Looping)
        SeekTo(plat::MediaTime::Zero());
    PostToMain([](AVFoundationMediaLoader& loader) {
        if (loader.m_ReachedEndCallback != nullptr)
            loader.m_ReachedEndCallback(loader.m_ReachedEndCallbackTarget);
    });
}

void AVFoundationMediaLoader::HandleStallNotification()
{
    // Seeks to the position it is already at to get the player going again.
    const plat::MediaTime now = GetCurrentTime();
    Warn(Format("Video playback stalled at %.2fs. Forcing resume.\n\nUnable to maintain real-time playback of clip.", now.Seconds()));
    SeekTo(now);
}

plat::MediaTime AVFoundationMediaLoader::DivideTime(const plat::MediaTime& time, int32_t divisor)
{
    if (divisor != 0)
    {
        int32_t scaled = 0;
        // Multiplying the timescale keeps the result exact: 3000/600 (5 seconds) divided by 4 is
        // 3000/2400 (1.25 seconds). A timescale of 1000000000 times 4 does not fit in 32 bits, so
        // that case, like a negative divisor, goes through floating point.
        if (time.IsNumeric() && !__builtin_mul_overflow(time.timescale, divisor, &scaled) && scaled > 0)
        {
            plat::MediaTime result = time;
            result.timescale = scaled;
            return result;
        }
        return plat::MultiplyByFloat(time, 1.0 / divisor);
    }
    if (!time.IsNumeric())
        return time;
    // Division by zero follows floating-point habits: 0/0 is invalid, anything else is an infinity
    // with the sign of the time.
    if (time.value == 0)
        return plat::MediaTime::Invalid();
    return (time.value < 0) != (time.timescale < 0) ? plat::MediaTime::NegativeInfinity() : plat::MediaTime::PositiveInfinity();
}

bool AVFoundationMediaLoader::TrackHasAlpha(const plat::MediaTrack& track)
{
    if (track.mediaSubtype == 0)
        return false;
    // For the 4444 subtype the code alone is not enough; the depth must be 32 as well.
    return track.mediaSubtype == plat::kMediaSubtype32ARGB || track.mediaSubtype == plat::kMediaSubtype32BGRA || (track.mediaSubtype == kSubtypeProRes4444 && track.depth == 32);
}

bool AVFoundationMediaLoader::ConfigureAudioOutput()
{
    std::vector<const plat::MediaTrack*> tracks = m_Asset->TracksWithMediaType(plat::MediaType::kAudio);
    if (tracks.empty())
        return true;
    VideoAudioTrackOutput* output = m_PlayerPriv != nullptr && m_PlayerPriv->playback != nullptr ? &m_PlayerPriv->playback->GetAudioTrackOutput() : nullptr;
    // Same indexes as the asset's audio tracks; tracks without a tap keep a null entry.
    m_AudioTaps.assign(tracks.size(), nullptr);
    std::vector<plat::MediaAudioMixInputParameters> collected;
    bool direct = false;
    for (uint16_t i = 0; i < tracks.size(); ++i)
    {
        const plat::MediaTrack& track = *tracks[i];
        // Without a playback every audio track is switched off.
        const bool enabled = output != nullptr && output->TrackEnabled(i);
        for (plat::MediaPlayerItemTrack& itemTrack : m_PlayerItem->Tracks())
            if (itemTrack.assetTrackID == track.trackID)
                itemTrack.enabled = enabled;
        // An enabled track goes one of two ways: with a source its samples leave through a tap,
        // otherwise the player sounds it directly and the direct volume and mute apply.
        if (enabled && output->TrackHasSource(i))
        {
            if (!output->PrepareTrackAudio(i, static_cast<uint16_t>(track.channelsPerFrame), static_cast<uint32_t>(track.sampleRate)))
                return false;
            plat::MediaAudioTapCallbacks callbacks;
            callbacks.clientInfo = m_PlayerPriv;
            callbacks.init = TapInit;
            callbacks.prepare = TapPrepare;
            callbacks.process = TapProcess;
            callbacks.finalize = TapFinalize;
            m_AudioTaps[i] = plat::MediaAudioTap::Create(callbacks, plat::MediaAudioTap::kCreationFlagPreEffects);
            if (!m_AudioTaps[i])
                return false;
            static_cast<AudioTapContext*>(m_AudioTaps[i]->Storage())->trackIndex = i;
            plat::MediaAudioMixInputParameters parameters;
            parameters.trackID = track.trackID;
            parameters.audioTapProcessor = m_AudioTaps[i];
            collected.push_back(parameters);
        }
        else if (enabled)
            direct = true;
    }
    // Sized for all audio tracks as soon as one is direct, so track numbers index it unchanged.
    // When none is, it stays empty and the direct setters do nothing.
    if (direct)
        m_DirectAudioInfos.assign(tracks.size(), DirectAudioInfo {});
    auto mix = std::make_shared<plat::MediaAudioMix>();
    mix->inputParameters = std::move(collected);
    m_PlayerItem->SetAudioMix(std::move(mix));
    return true;
}

EngineString AVFoundationMediaLoader::GetAudioLanguageCode(uint16_t track) const
{
    if (!m_Asset)
        return EngineString();
    std::vector<const plat::MediaTrack*> tracks = m_Asset->TracksWithMediaType(plat::MediaType::kAudio);
    return track < tracks.size() ? EngineString(tracks[track]->languageCode.c_str()) : EngineString();
}

uint16_t AVFoundationMediaLoader::GetNumAudioChannels(uint16_t track) const
{
    if (!m_Asset)
        return 0;
    std::vector<const plat::MediaTrack*> tracks = m_Asset->TracksWithMediaType(plat::MediaType::kAudio);
    return track < tracks.size() ? static_cast<uint16_t>(tracks[track]->channelsPerFrame) : 0;
}

// The new mix keeps the other tracks' parameters (their taps included) and sets this track's
// volume, so that changing one direct track does not cut the tracks routed to audio sources.
void AVFoundationMediaLoader::InstallMix(uint16_t track, float volume)
{
    std::vector<const plat::MediaTrack*> tracks = m_Asset->TracksWithMediaType(plat::MediaType::kAudio);
    if (!m_PlayerItem || track >= tracks.size())
        return;
    auto mix = std::make_shared<plat::MediaAudioMix>();
    // The track's old entry is left out, so it ends up with a single one. The entries are matched
    // by track ID, as the mix need not hold one for every track.
    if (m_PlayerItem->AudioMix())
        for (const plat::MediaAudioMixInputParameters& parameters : m_PlayerItem->AudioMix()->inputParameters)
            if (parameters.trackID != tracks[track]->trackID)
                mix->inputParameters.push_back(parameters);
    plat::MediaAudioMixInputParameters parameters;
    parameters.trackID = tracks[track]->trackID;
    parameters.volume = volume;
    parameters.volumeTime = plat::MediaTime::Zero();
    mix->inputParameters.push_back(parameters);
    m_PlayerItem->SetAudioMix(std::move(mix));
}

void AVFoundationMediaLoader::SetDirectAudioVolume(float volume, uint16_t track)
{
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].volume == volume)
        return;
    m_DirectAudioInfos[track].volume = volume;
    // While muted the volume is only stored; SetDirectAudioMute installs it on unmuting. Muting,
    // setting 0.3 and unmuting thus gives 0.3.
    if (m_DirectAudioInfos[track].mute == 0.0f)
        InstallMix(track, volume);
}

float AVFoundationMediaLoader::GetDirectAudioVolume(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() ? m_DirectAudioInfos[track].volume : 0.0f;
}

void AVFoundationMediaLoader::SetDirectAudioMute(bool mute, uint16_t track)
{
    const float value = mute ? 1.0f : 0.0f;
    if (track >= m_DirectAudioInfos.size() || m_DirectAudioInfos[track].mute == value)
        return;
    m_DirectAudioInfos[track].mute = value;
    InstallMix(track, mute ? 0.0f : m_DirectAudioInfos[track].volume);
}

bool AVFoundationMediaLoader::GetDirectAudioMute(uint16_t track) const
{
    return track < m_DirectAudioInfos.size() && m_DirectAudioInfos[track].mute != 0.0f;
}

// Answers the request before returning: true when it was served, false when the address is not
// ours, there is no provider or a read brought nothing.
bool AVFoundationMediaLoader::ShouldWaitForLoadingOfRequestedResource(plat::MediaLoadingRequest& request)
{
    if (SchemeOf(request.URL()) != kScheme || m_DataProvider == nullptr)
        return false;
    if (plat::MediaLoadingRequest::ContentInformation* information = request.ContentInformationRequest())
    {
        information->contentType = "public.mpeg-4";
        information->contentLength = m_DataProvider->GetSize();
        information->byteRangeAccessSupported = true;
    }
    const plat::MediaLoadingRequest::DataRequest* data = request.GetDataRequest();
    if (data == nullptr)
        return true;
    uint32_t offset = static_cast<uint32_t>(data->requestedOffset);
    const int64_t requested = data->requestedLength;
    int64_t remaining = requested;
    const uint32_t chunk = m_ReadChunkSize != 0 ? m_ReadChunkSize : kDefaultReadChunk;
    // One request gets at most about eight chunks: 2097152 bytes with chunks of 262144. Before the
    // chunk size is known it is two chunks of 4194304, so a request for 20 MiB is finished after 8
    // MiB.
    const int64_t cap = m_ReadChunkSize != 0 ? 8 * static_cast<int64_t>(m_ReadChunkSize) : kDefaultReadCap;
    do
    {
        const uint32_t n = static_cast<uint32_t>(std::min<int64_t>(chunk, remaining));
        void* buffer = VideoReadBufferPool::Take(n);
        uint32_t read = 0;
        {
            SimpleLock::AutoLock lock(*m_DataProviderLock);
            if (buffer != nullptr)
                read = m_DataProvider->ReadAt(offset, n, buffer);
        }
        // Wrapped before the result is checked, so that the early return below also gives the
        // buffer back to the pool. A buffer that could not be had leaves `read` at 0 and takes the
        // same way out.
        std::shared_ptr<plat::MediaData> bytes = plat::MediaData::WithBytesNoCopy(buffer, read, [](void* memory, size_t length) { VideoReadBufferPool::GiveBack(memory, length); });
        if (read == 0 && n > 0)
            return false;
        request.RespondWithData(std::move(bytes));
        if (static_cast<int64_t>(read) == remaining || request.IsCancelled())
            break;
        // Moves on by what was really read, so a short read is followed by one that starts where
        // it ended.
        offset += read;
        remaining -= read;
    } while (requested - remaining < cap);
    request.FinishLoading();
    return true;
}

// Nothing to undo: the serving loop itself checks IsCancelled after each chunk and stops there.
void AVFoundationMediaLoader::DidCancelLoadingRequest(plat::MediaLoadingRequest&)
{
}
