/*
 * Delivers the frames of one video stream of a local file, one per call, under the control of a
 * status value. An output made from a video track supplies the stream index, StartReading opens a
 * decoder on that stream and seeks it, and CopyNextSampleBuffer pulls frames until the range or
 * the stream ends. The order matters: the output has to be in place before StartReading, and
 * frames come only while the status is reading.
 */
#include "Platform/Media/MediaAssetReader.h"

#include "Platform/Media/MediaAsset.h"
#include "Platform/Media/MediaDecoder.h"

namespace plat
{
namespace
{
constexpr int32_t kSampleTimeScale = 90000;
}

std::shared_ptr<MediaAssetReaderTrackOutput> MediaAssetReaderTrackOutput::Create(const MediaTrack* track, uint32_t pixelFormat)
{
    if (!track || track->mediaType != MediaType::kVideo || pixelFormat != kPixelFormat32BGRA)
        return nullptr;
    std::shared_ptr<MediaAssetReaderTrackOutput> output(new MediaAssetReaderTrackOutput());
    output->m_Stream = track->streamIndex;
    return output;
}

std::unique_ptr<MediaAssetReader> MediaAssetReader::Create(const std::shared_ptr<MediaAsset>& asset, std::string* error)
{
    if (!asset || !asset->IsFileURL())
    {
        *error = "The asset reader reads local files only";
        return nullptr;
    }
    std::unique_ptr<MediaAssetReader> reader(new MediaAssetReader());
    reader->m_Asset = asset;
    return reader;
}

// Defined here, where MediaStreamDecoder is a complete type, so that the unique_ptr member can
// delete it.
MediaAssetReader::~MediaAssetReader() = default;

bool MediaAssetReader::CanAddOutput(const std::shared_ptr<MediaAssetReaderTrackOutput>& output) const
{
    return output && !m_Output && m_Status == kStatusUnknown;
}

void MediaAssetReader::AddOutput(const std::shared_ptr<MediaAssetReaderTrackOutput>& output)
{
    if (CanAddOutput(output))
        m_Output = output;
}

bool MediaAssetReader::StartReading()
{
    if (m_Status != kStatusUnknown || !m_Output)
    {
        m_Error = "The reader has no output or has started already";
        m_Status = kStatusFailed;
        return false;
    }
    m_Decoder = MediaStreamDecoder::Open(m_Asset, m_Output->StreamIndex(), &m_Error);
    if (!m_Decoder)
    {
        m_Status = kStatusFailed;
        return false;
    }
    // The seek may land on a frame before the start; CopyNextSampleBuffer drops the early ones.
    if (m_Range.start.IsNumeric() && m_Range.start.value > 0)
        m_Decoder->Seek(m_Range.start.Seconds());
    m_Status = kStatusReading;
    return true;
}

void MediaAssetReader::CancelReading()
{
    if (m_Status == kStatusReading || m_Status == kStatusUnknown)
        m_Status = kStatusCancelled;
    m_Decoder.reset();
}

std::shared_ptr<MediaSampleBuffer> MediaAssetReader::CopyNextSampleBuffer()
{
    if (m_Status != kStatusReading)
        return nullptr;
    // An end of -1 means no limit. With a start of 2 s and a duration of 3 s the end is 5, and a
    // frame at exactly 5 s is already outside.
    double end = m_Range.IsValid() && m_Range.duration.IsNumeric() && m_Range.duration.value > 0
                     ? m_Range.start.Seconds() + m_Range.duration.Seconds()
                     : -1;
    for (;;)
    {
        std::shared_ptr<PixelBuffer> frame;
        double time = 0;
        if (!m_Decoder->NextVideoFrame(&frame, &time) || (end >= 0 && time >= end))
        {
            m_Status = kStatusCompleted;
            return nullptr;
        }
        // The microsecond of slack keeps a frame at the start whose time came out slightly low
        // through rounding.
        if (m_Range.start.IsNumeric() && time + 1e-6 < m_Range.start.Seconds())
            continue;
        auto sample = std::make_shared<MediaSampleBuffer>();
        sample->presentationTime = MediaTime::FromSeconds(time, kSampleTimeScale);
        sample->imageBuffer = std::move(frame);
        return sample;
    }
}
}
