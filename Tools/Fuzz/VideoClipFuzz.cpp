// Video clip bytes as the player streams them from its data: served through a resource loader
// of a private scheme into the media layer, which reads the container's tracks and decodes the
// first frames and audio blocks of each stream. A data set's video resource loses its header.
#include "Content/Manifest/engine/Videos.h"
#include "Platform/Core/PixelBuffer.h"
#include "Platform/Media/MediaAsset.h"
#include "Platform/Media/MediaDecoder.h"
#include "Platform/Media/MediaResourceLoader.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The limit holds for one pass; with two passes a stream gives at most 16 frames or audio blocks.
constexpr int kMaxBlocks = 8;

// Keeps only a pointer to the input, so the bytes must outlive the loader and the data it hands
// out.
class BytesLoader : public plat::MediaResourceLoaderDelegate
{
public:
    BytesLoader(const uint8_t* data, size_t size)
        : m_Data(data)
        , m_Size(size) {}
    bool ShouldWaitForLoadingOfRequestedResource(plat::MediaLoadingRequest& request) override
    {
        if (plat::MediaLoadingRequest::ContentInformation* information = request.ContentInformationRequest())
            information->contentLength = static_cast<int64_t>(m_Size);
        if (const plat::MediaLoadingRequest::DataRequest* wanted = request.GetDataRequest())
        {
            // An offset at or past the end is refused without finishing the request. This also
            // keeps the subtraction below from wrapping.
            if (wanted->requestedOffset < 0 || static_cast<size_t>(wanted->requestedOffset) >= m_Size)
                return false;
            size_t offset = static_cast<size_t>(wanted->requestedOffset);
            // The answer is cut to what remains: with 100 bytes, offset 90 and length 50 give 10.
            // A negative length counts as zero.
            size_t n = std::min(m_Size - offset, static_cast<size_t>(std::max<int64_t>(wanted->requestedLength, 0)));
            request.RespondWithData(plat::MediaData::WithBytesNoCopy(const_cast<uint8_t*>(m_Data + offset), n, nullptr));
        }
        request.FinishLoading();
        return true;
    }
    void DidCancelLoadingRequest(plat::MediaLoadingRequest&) override {}

private:
    const uint8_t* m_Data;
    size_t m_Size;
};
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* header = Manifest::Videos::kResourceHeader;
    // The size is tested first, so taking the header's length off cannot wrap below zero.
    if (size >= Manifest::Videos::kClipOffset && std::memcmp(data, header, std::strlen(header)) == 0)
    {
        data += Manifest::Videos::kClipOffset;
        size -= Manifest::Videos::kClipOffset;
    }
    // Declared before the asset and therefore destroyed after it, since the asset is given the
    // loader's bare address.
    BytesLoader loader(data, size);
    std::shared_ptr<plat::MediaAsset> asset = plat::MediaAsset::Create("fuzz://clip");
    asset->SetResourceLoaderDelegate(&loader);
    asset->LoadValuesAsynchronously({"tracks", "playable", "duration"}, nullptr);
    // No callback is passed, so the status is read straight after the call; tracks that are not
    // loaded by then end the input.
    if (asset->StatusOfValue("tracks") != plat::MediaAsset::kStatusLoaded)
        return 0;
    for (const plat::MediaTrack& track : asset->Tracks())
    {
        std::string error;
        std::unique_ptr<plat::MediaStreamDecoder> decoder = plat::MediaStreamDecoder::Open(asset, track.streamIndex, &error);
        // A stream that cannot be opened is skipped, and the others are still decoded.
        if (!decoder)
            continue;
        // The first pass decodes from the start, the second from the middle: a 10-second track is
        // sought to 5 seconds. A stream that runs out early leaves only the block loop, so the
        // seek still happens. It also runs once more after the second pass.
        for (int pass = 0; pass < 2; ++pass)
        {
            for (int i = 0; i < kMaxBlocks; ++i)
            {
                double time = 0;
                if (decoder->IsVideo())
                {
                    std::shared_ptr<plat::PixelBuffer> frame;
                    if (!decoder->NextVideoFrame(&frame, &time))
                        break;
                }
                else
                {
                    std::vector<float> samples;
                    if (!decoder->NextAudioFrames(&samples, &time))
                        break;
                }
            }
            // And again from a seek into the middle.
            decoder->Seek(track.timeRange.duration.Seconds() / 2);
        }
    }
    return 0;
}
