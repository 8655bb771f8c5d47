#pragma once

#include "Platform/Core/PixelBuffer.h"
#include "Platform/Media/MediaTime.h"

#include <memory>
#include <string>
#include <vector>

namespace plat
{
class MediaAsset;
class MediaStreamDecoder;
struct MediaTrack;

// One decoded video frame and its presentation time.
struct MediaSampleBuffer
{
    MediaTime presentationTime;
    std::shared_ptr<PixelBuffer> imageBuffer;
};

// Reads one video track of an asset as 32-bit BGRA frames.
class MediaAssetReaderTrackOutput
{
public:
    // Null when the track is not video or the format is not 32-bit BGRA.
    static std::shared_ptr<MediaAssetReaderTrackOutput> Create(const MediaTrack* track, uint32_t pixelFormat);
    void SetAlwaysCopiesSampleData(bool copies) { m_Copies = copies; }
    bool AlwaysCopiesSampleData() const { return m_Copies; }
    int StreamIndex() const { return m_Stream; }

private:
    MediaAssetReaderTrackOutput() = default;
    int m_Stream = -1;
    bool m_Copies = true;
};

// Reads the samples of an asset's tracks in order, from the start of its time range.
class MediaAssetReader
{
public:
    enum Status
    {
        kStatusUnknown = 0,
        kStatusReading = 1,
        kStatusCompleted = 2,
        kStatusFailed = 3,
        kStatusCancelled = 4,
    };
    // Null with `error` set when the asset is not a local file.
    static std::unique_ptr<MediaAssetReader> Create(const std::shared_ptr<MediaAsset>& asset, std::string* error);
    ~MediaAssetReader();

    void SetTimeRange(const MediaTimeRange& range) { m_Range = range; }
    // One output only, before reading starts.
    bool CanAddOutput(const std::shared_ptr<MediaAssetReaderTrackOutput>& output) const;
    void AddOutput(const std::shared_ptr<MediaAssetReaderTrackOutput>& output);
    bool StartReading();
    void CancelReading();
    Status GetStatus() const { return m_Status; }
    const std::string& Error() const { return m_Error; }
    // The next frame of the output; null at the end (status completed) or on failure.
    std::shared_ptr<MediaSampleBuffer> CopyNextSampleBuffer();

private:
    MediaAssetReader() = default;

    std::shared_ptr<MediaAsset> m_Asset;
    std::shared_ptr<MediaAssetReaderTrackOutput> m_Output;
    std::unique_ptr<MediaStreamDecoder> m_Decoder;
    MediaTimeRange m_Range;
    Status m_Status = kStatusUnknown;
    std::string m_Error;
};
}
