/*
 * Opens media through FFmpeg and turns one of its streams into BGRA pixel buffers or interleaved
 * float samples. MediaDemuxer picks the byte source by URL scheme: FFmpeg's own input for files
 * and HTTP, or DelegateSource callbacks for other schemes. MediaStreamDecoder puts a codec on top
 * of it, and both of its Next methods draw on ReceiveFrame, which feeds packets until a frame
 * comes out. Seek resets the codec and the draining flag together. ReadMediaTracks uses a demuxer
 * alone, without decoding, to describe the streams.
 */
#include "Platform/Media/MediaDecoder.h"

#include "Platform/Core/PixelBuffer.h"
#include "Platform/Media/MediaResourceLoader.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace plat
{
namespace
{
constexpr int kIOBufferSize = 32768;

// The byte source of a custom-scheme URL: each read is one loading request to the delegate.
struct DelegateSource
{
    std::shared_ptr<MediaAsset> asset;
    int64_t position = 0;
    int64_t size = -1;

    // Learns the total size, which Read and Seek depend on, so it has to succeed before either is
    // used. The length is read as soon as the delegate returns, so the delegate must have filled
    // it in by then.
    bool ReadInformation()
    {
        MediaResourceLoaderDelegate* delegate = asset->ResourceLoaderDelegate();
        if (!delegate)
            return false;
        MediaLoadingRequest request(asset->URL(), true, false, {});
        if (!delegate->ShouldWaitForLoadingOfRequestedResource(request))
            return false;
        size = request.ContentInformationRequest()->contentLength;
        return size >= 0;
    }

    static int Read(void* opaque, uint8_t* buffer, int count)
    {
        DelegateSource* self = static_cast<DelegateSource*>(opaque);
        MediaResourceLoaderDelegate* delegate = self->asset->ResourceLoaderDelegate();
        if (!delegate)
            return AVERROR(EIO);
        int64_t left = self->size - self->position;
        if (left <= 0)
            return AVERROR_EOF;
        // Never asks past the end: with a size of 100000 and the position at 98304, a request for
        // 32768 bytes becomes one for 1696.
        int64_t want = std::min<int64_t>(count, left);
        MediaLoadingRequest request(self->asset->URL(), false, true, {self->position, want});
        if (!delegate->ShouldWaitForLoadingOfRequestedResource(request) || request.ReceivedLength() == 0)
            return AVERROR(EIO);
        size_t copied = request.CopyReceived(buffer, static_cast<size_t>(want));
        // Advances by what was really delivered, so after a short answer the next read carries on
        // at the right byte.
        self->position += static_cast<int64_t>(copied);
        return static_cast<int>(copied);
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        DelegateSource* self = static_cast<DelegateSource*>(opaque);
        switch (whence & ~AVSEEK_FORCE)
        {
        case AVSEEK_SIZE:
            // A size query, which must not move the position.
            return self->size;
        case SEEK_SET:
            self->position = offset;
            break;
        case SEEK_CUR:
            self->position += offset;
            break;
        case SEEK_END:
            self->position = self->size + offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        // Positions before the start are clamped to 0. One past the end is kept, and the next Read
        // answers it with end of file.
        if (self->position < 0)
            self->position = 0;
        return self->position;
    }
};

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

std::string LocalPath(const std::string& url)
{
    if (url.compare(0, 7, "file://") == 0)
        return url.substr(7);
    return url;
}
}

void QuietMediaLibraries()
{
    // A function-local static is initialised once even when several threads arrive together, so
    // repeated calls cost nothing.
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
}

struct MediaDemuxer
{
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    DelegateSource source;

    ~MediaDemuxer()
    {
        // The input is closed first, while the I/O context it may still use exists. With custom
        // I/O FFmpeg leaves that context to its owner, so it is freed here, together with the
        // buffer it holds at this point.
        avformat_close_input(&format);
        if (io)
        {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // On false the destructor cleans up whatever was opened so far, so the early returns need no
    // cleanup of their own beyond what no member holds yet.
    bool Open(const std::shared_ptr<MediaAsset>& asset, std::string* error)
    {
        QuietMediaLibraries();
        format = avformat_alloc_context();
        if (!format)
            return false;
        std::string scheme = asset->Scheme();
        std::string target;
        if (scheme.empty() || scheme == "file")
            target = LocalPath(asset->URL());
        else if (scheme == "http" || scheme == "https")
            target = asset->URL();
        else
        {
            source.asset = asset;
            if (!source.ReadInformation())
            {
                *error = "The resource loader did not serve " + asset->URL();
                return false;
            }
            uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kIOBufferSize));
            // FFmpeg keeps the address of source for its callbacks, so the demuxer must stay at
            // one place in memory while it is open. The target stays empty on this path, because
            // the bytes come from the I/O context.
            io = avio_alloc_context(buffer, kIOBufferSize, 0, &source, &DelegateSource::Read, nullptr, &DelegateSource::Seek);
            if (!io)
            {
                // No I/O context took the buffer over, so it has to be freed by hand.
                av_free(buffer);
                return false;
            }
            format->pb = io;
            format->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        int result = avformat_open_input(&format, target.c_str(), nullptr, nullptr);
        if (result < 0)
        {
            // avformat_open_input frees the context on failure.
            format = nullptr;
            *error = ErrorText(result);
            return false;
        }
        // Some containers do not describe their streams fully in the header; this reads ahead into
        // the packets to fill in the rest.
        result = avformat_find_stream_info(format, nullptr);
        if (result < 0)
        {
            *error = ErrorText(result);
            return false;
        }
        return true;
    }
};

struct MediaStreamDecoder::Codec
{
    AVCodecContext* context = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    // What the resampler takes in; a decoded frame of another layout, rate or format needs
    // another resampler (the decoder may change them from frame to frame).
    AVChannelLayout inLayout {};
    int inRate = 0;
    int inFormat = -1;
    AVChannelLayout outLayout {};
    double timeBase = 0;

    // Sets the resampler up for frames like `f`, into the stream's opening layout and rate.
    bool ResampleFrom(const AVFrame& f, int outRate)
    {
        // The usual case: the frame matches the last one and the resampler is kept.
        if (resampler != nullptr && inRate == f.sample_rate && inFormat == f.format && av_channel_layout_compare(&inLayout, &f.ch_layout) == 0)
            return true;
        swr_free(&resampler);
        // The record of the input is cleared before the rebuild and set again only after it
        // succeeds, so a failure cannot make a later frame match a resampler that is gone.
        av_channel_layout_uninit(&inLayout);
        inRate = 0;
        inFormat = -1;
        if (f.ch_layout.nb_channels <= 0 || f.sample_rate <= 0 || f.format < 0 ||
            swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLT, outRate, const_cast<AVChannelLayout*>(&f.ch_layout), static_cast<AVSampleFormat>(f.format),
                f.sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0 || av_channel_layout_copy(&inLayout, &f.ch_layout) < 0)
        {
            swr_free(&resampler);
            return false;
        }
        inRate = f.sample_rate;
        inFormat = f.format;
        return true;
    }

    ~Codec()
    {
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&context);
    }
};

MediaStreamDecoder::MediaStreamDecoder() = default;
MediaStreamDecoder::~MediaStreamDecoder() = default;

std::unique_ptr<MediaStreamDecoder> MediaStreamDecoder::Open(const std::shared_ptr<MediaAsset>& asset, int streamIndex, std::string* error)
{
    std::unique_ptr<MediaStreamDecoder> decoder(new MediaStreamDecoder());
    decoder->m_Demuxer = std::make_unique<MediaDemuxer>();
    if (!decoder->m_Demuxer->Open(asset, error))
        return nullptr;
    // The format context stays owned by the demuxer; the decoder only borrows it and its streams.
    AVFormatContext* format = decoder->m_Demuxer->format;
    if (streamIndex < 0 || static_cast<unsigned>(streamIndex) >= format->nb_streams)
    {
        *error = "No such stream";
        return nullptr;
    }
    AVStream* stream = format->streams[streamIndex];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
    {
        *error = "No decoder for the stream";
        return nullptr;
    }
    decoder->m_Codec = std::make_unique<Codec>();
    Codec& c = *decoder->m_Codec;
    c.context = avcodec_alloc_context3(codec);
    c.packet = av_packet_alloc();
    c.frame = av_frame_alloc();
    if (!c.context || !c.packet || !c.frame || avcodec_parameters_to_context(c.context, stream->codecpar) < 0)
        return nullptr;
    c.context->thread_count = 1;
    int result = avcodec_open2(c.context, codec, nullptr);
    if (result < 0)
    {
        *error = ErrorText(result);
        return nullptr;
    }
    // Tells the demuxer to drop packets of the other streams. ReceiveFrame still compares the
    // index of each packet it gets.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    decoder->m_Stream = streamIndex;
    decoder->m_Video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
    // Seconds per tick of the stream's clock, used to turn timestamps into seconds and back.
    c.timeBase = av_q2d(stream->time_base);
    if (!decoder->m_Video)
    {
        if (stream->codecpar->codec_type != AVMEDIA_TYPE_AUDIO)
        {
            *error = "The stream is neither video nor audio";
            return nullptr;
        }
        // The channel count and rate seen at opening stay the output format for the whole stream,
        // even if later frames differ.
        decoder->m_Channels = c.context->ch_layout.nb_channels;
        decoder->m_SampleRate = c.context->sample_rate;
        if (decoder->m_Channels <= 0 || decoder->m_SampleRate <= 0)
        {
            *error = "The audio stream has no channels or rate";
            return nullptr;
        }
        // The first resampler is built from the codec's settings, and its input is recorded so
        // that ResampleFrom can keep it when the frames agree. Output is interleaved float.
        if (av_channel_layout_copy(&c.outLayout, &c.context->ch_layout) < 0 ||
            swr_alloc_set_opts2(&c.resampler, &c.outLayout, AV_SAMPLE_FMT_FLT, c.context->sample_rate, &c.context->ch_layout,
                c.context->sample_fmt, c.context->sample_rate, 0, nullptr) < 0 ||
            swr_init(c.resampler) < 0 || av_channel_layout_copy(&c.inLayout, &c.context->ch_layout) < 0)
        {
            *error = "Cannot convert the audio stream";
            return nullptr;
        }
        c.inRate = c.context->sample_rate;
        c.inFormat = c.context->sample_fmt;
    }
    return decoder;
}

void MediaStreamDecoder::Seek(double seconds)
{
    Codec& c = *m_Codec;
    // Seconds become stream ticks: 2.5 s with a time base of 1/1024 is tick 2560. Negative times
    // count as 0.
    int64_t target = c.timeBase > 0 ? static_cast<int64_t>(std::max(seconds, 0.0) / c.timeBase) : 0;
    // The backward flag asks for a key frame at or before the target, as decoding can't begin
    // between key frames. The first frames may thus be earlier than asked, and the caller has to
    // skip them.
    av_seek_frame(m_Demuxer->format, m_Stream, target, AVSEEK_FLAG_BACKWARD);
    // Drops frames held from the old position and lets a codec that was draining accept packets
    // again; m_Draining has to be cleared along with it.
    avcodec_flush_buffers(c.context);
    m_Draining = false;
}

// Asks the codec for a frame first and reads a packet only when it wants more input, since one
// packet may yield several frames or none. False means the end of the stream or a decoding error.
bool MediaStreamDecoder::ReceiveFrame()
{
    Codec& c = *m_Codec;
    for (;;)
    {
        int result = avcodec_receive_frame(c.context, c.frame);
        if (result == 0)
            return true;
        if (result != AVERROR(EAGAIN) || m_Draining)
            return false;
        result = av_read_frame(m_Demuxer->format, c.packet);
        if (result < 0)
        {
            // Any failed read counts as the end of the input. The null packet makes the codec
            // release the frames it holds back, and the flag stops further reads once those have
            // run out.
            m_Draining = true;
            avcodec_send_packet(c.context, nullptr);
            continue;
        }
        if (c.packet->stream_index == m_Stream)
            avcodec_send_packet(c.context, c.packet);
        // Each read hands over a new reference, which must be released whether or not the packet
        // was used. The codec keeps its own reference to what it was sent.
        av_packet_unref(c.packet);
    }
}

bool MediaStreamDecoder::NextVideoFrame(std::shared_ptr<PixelBuffer>* frame, double* presentationTime)
{
    Codec& c = *m_Codec;
    if (!m_Video || !ReceiveFrame())
        return false;
    AVFrame* f = c.frame;
    // Prefers FFmpeg's estimate, which can fill in missing timestamps, then the frame's own; with
    // neither the time is 0.
    int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    *presentationTime = pts == AV_NOPTS_VALUE ? 0.0 : pts * c.timeBase;
    PixelBufferAttributes attributes;
    attributes.width = static_cast<size_t>(f->width);
    attributes.height = static_cast<size_t>(f->height);
    attributes.glesCompatible = true;
    attributes.metalCompatible = true;
    attributes.ioSurfaceBacked = true;
    std::shared_ptr<PixelBuffer> buffer;
    if (PixelBuffer::Create(attributes.width, attributes.height, kPixelFormat32BGRA, attributes, &buffer) != kPixelBufferSuccess)
        return false;
    // The scaler is reused while the size and pixel format stay the same and replaced when they
    // change. Input and output sizes are equal, so this only converts the colour format.
    c.scaler = sws_getCachedContext(c.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), f->width, f->height,
        AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!c.scaler)
        return false;
    // BGRA is a single packed plane, so the other three entries stay empty. The stride is the
    // buffer's own, as its rows may be padded.
    uint8_t* planes[4] = {buffer->BaseAddress(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(buffer->BytesPerRow()), 0, 0, 0};
    sws_scale(c.scaler, f->data, f->linesize, 0, f->height, planes, strides);
    av_frame_unref(f);
    *frame = std::move(buffer);
    return true;
}

// Appends to the vector and keeps what is there. A true result may come with no new samples, when
// a frame was dropped or the resampler gave nothing, so callers should go by the return value to
// find the end.
bool MediaStreamDecoder::NextAudioFrames(std::vector<float>* out, double* presentationTime)
{
    Codec& c = *m_Codec;
    if (m_Video || !ReceiveFrame())
        return false;
    AVFrame* f = c.frame;
    int64_t pts = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
    *presentationTime = pts == AV_NOPTS_VALUE ? 0.0 : pts * c.timeBase;
    // A frame no resampler can take is dropped.
    if (!c.ResampleFrom(*f, m_SampleRate))
    {
        av_frame_unref(f);
        return true;
    }
    size_t start = out->size();
    // An upper bound that includes samples the resampler still holds. If it is 1056 for a stereo
    // frame that yields 1024, the vector grows by 2112 floats and is then cut back to 2048 new
    // ones.
    const int capacity = std::max(swr_get_out_samples(c.resampler, f->nb_samples), 0);
    out->resize(start + static_cast<size_t>(capacity) * m_Channels);
    // Taken after the resize, which may have moved the storage.
    uint8_t* destination = reinterpret_cast<uint8_t*>(out->data() + start);
    int converted = swr_convert(c.resampler, &destination, capacity, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    out->resize(start + static_cast<size_t>(std::max(converted, 0)) * m_Channels);
    av_frame_unref(f);
    return true;
}

// Lists every stream in container order, so a track's place in the list equals its streamIndex. If
// opening fails, the track list and duration are left as they were.
bool ReadMediaTracks(const std::shared_ptr<MediaAsset>& asset, std::vector<MediaTrack>* tracks, MediaTime* duration, std::string* error)
{
    MediaDemuxer demuxer;
    if (!demuxer.Open(asset, error))
        return false;
    AVFormatContext* format = demuxer.format;
    // The container's duration is in units of AV_TIME_BASE, a millionth of a second; an unknown
    // one counts as 0.
    double total = format->duration != AV_NOPTS_VALUE ? format->duration / static_cast<double>(AV_TIME_BASE) : 0.0;
    tracks->clear();
    for (unsigned i = 0; i < format->nb_streams; ++i)
    {
        AVStream* stream = format->streams[i];
        AVCodecParameters* p = stream->codecpar;
        MediaTrack track;
        track.streamIndex = static_cast<int>(i);
        // A stream without an ID of its own gets its index plus one, so stream 0 becomes track 1
        // and the ID is above 0 either way.
        track.trackID = stream->id > 0 ? stream->id : static_cast<int32_t>(i) + 1;
        // A base of 1/44100 gives a scale of 44100. One such as 1001/30000 has no whole number of
        // ticks per second, so 600 is used.
        track.naturalTimeScale = stream->time_base.num == 1 ? stream->time_base.den : 600;
        // A stream that doesn't state its duration takes that of the whole file.
        double seconds = stream->duration != AV_NOPTS_VALUE ? stream->duration * av_q2d(stream->time_base) : total;
        track.timeRange.start = MediaTime::Zero();
        track.timeRange.duration = MediaTime::FromSeconds(seconds, track.naturalTimeScale);
        track.estimatedDataRate = static_cast<float>(p->bit_rate);
        AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0);
        // "und" is the ISO 639 code for an undetermined language and is treated like a missing
        // tag.
        if (language && std::strcmp(language->value, "und") != 0)
            track.languageCode = language->value;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO)
        {
            track.mediaType = MediaType::kVideo;
            track.width = static_cast<float>(p->width);
            track.height = static_cast<float>(p->height);
            // The average rate is preferred; a numerator of 0 means it is unknown, and FFmpeg's
            // guessed base rate stands in.
            AVRational rate = stream->avg_frame_rate.num ? stream->avg_frame_rate : stream->r_frame_rate;
            track.nominalFrameRate = rate.den ? static_cast<float>(av_q2d(rate)) : 0.0f;
            // Null for an unknown pixel format, which then counts as having no alpha and a depth
            // of 0. For planar 4:2:0 with 8-bit samples the depth is 12, as the chroma is shared
            // between pixels.
            const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(p->format));
            track.hasAlpha = descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_ALPHA);
            track.depth = descriptor ? static_cast<uint32_t>(av_get_bits_per_pixel(descriptor)) : 0;
            // The codec is checked before alpha, so an MPEG-4 or H.264 stream keeps its own
            // subtype whatever its pixel format.
            if (p->codec_id == AV_CODEC_ID_MPEG4)
                track.mediaSubtype = kMediaSubtypeMPEG4Video;
            else if (p->codec_id == AV_CODEC_ID_H264)
                track.mediaSubtype = kMediaSubtypeH264;
            else if (track.hasAlpha)
                track.mediaSubtype = kMediaSubtype32BGRA;
            else
                track.mediaSubtype = p->codec_tag;
        }
        else if (p->codec_type == AVMEDIA_TYPE_AUDIO)
        {
            track.mediaType = MediaType::kAudio;
            track.channelsPerFrame = static_cast<uint32_t>(std::max(p->ch_layout.nb_channels, 0));
            track.sampleRate = p->sample_rate;
            track.mediaSubtype = p->codec_id == AV_CODEC_ID_AAC ? kMediaSubtypeAAC : p->codec_tag;
        }
        // Streams that are neither video nor audio are added too, with their media type left at
        // its default.
        tracks->push_back(track);
    }
    *duration = MediaTime::FromSeconds(total, 600);
    return true;
}
}
