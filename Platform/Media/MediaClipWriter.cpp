/*
 * Draws numbered test frames and a sine tone, encodes them and muxes them into an MP4 held in
 * memory. Encode opens the encoders, writes the header, then alternates between one video frame
 * and the audio that belongs to its time span, and at last flushes the encoders and writes the
 * trailer. Send is the one path from an encoder to the muxer. The reading half works on decoded
 * frames: it samples the centres of the cells that CellColour drew, so both halves must agree on
 * the same geometry.
 */
#include "Platform/Media/MediaClipWriter.h"

#include "Platform/Core/PixelBuffer.h"
#include "Platform/Media/MediaDecoder.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

namespace plat
{
namespace
{
constexpr uint32_t kBarColours[MediaClipWriter::kBarCount] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

// A seekable in-memory output, as the MP4 muxer rewrites its header at the end.
struct MemoryOutput
{
    std::vector<uint8_t> bytes;
    int64_t position = 0;

    // Writes at the current position and grows the vector only past its end. With 100 bytes held,
    // 8 bytes written at position 40 replace old ones: the size stays 100 and the position becomes
    // 48.
    static int Write(void* opaque, uint8_t* data, int size)
    {
        MemoryOutput* self = static_cast<MemoryOutput*>(opaque);
        size_t end = static_cast<size_t>(self->position) + static_cast<size_t>(size);
        if (end > self->bytes.size())
            self->bytes.resize(end);
        std::memcpy(self->bytes.data() + self->position, data, static_cast<size_t>(size));
        self->position = static_cast<int64_t>(end);
        return size;
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        MemoryOutput* self = static_cast<MemoryOutput*>(opaque);
        // AVSEEK_FORCE is a hint that can be combined with any mode, so it is masked off before
        // the comparison. AVSEEK_SIZE asks for the size and must leave the position alone.
        switch (whence & ~AVSEEK_FORCE)
        {
        case AVSEEK_SIZE:
            return static_cast<int64_t>(self->bytes.size());
        case SEEK_SET:
            self->position = offset;
            break;
        case SEEK_CUR:
            self->position += offset;
            break;
        case SEEK_END:
            self->position = static_cast<int64_t>(self->bytes.size()) + offset;
            break;
        default:
            return AVERROR(EINVAL);
        }
        return self->position;
    }
};

// Owns the codec context and the reusable frame. The stream belongs to the format context and is
// freed with it, so the destructor leaves it alone.
struct Encoder
{
    AVCodecContext* context = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    ~Encoder()
    {
        av_frame_free(&frame);
        avcodec_free_context(&context);
    }
};

struct Muxer
{
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    MemoryOutput output;
    ~Muxer()
    {
        if (io)
        {
            // The library may replace the I/O buffer it was given, so the one to free is whatever
            // io holds now. Freeing the I/O context does not free that buffer.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        avformat_free_context(format);
    }
};

// Converts to limited-range BT.601, where luma runs from 16 to 235 and chroma is centred on 128.
// White gives 16 + 219 = 235 with both chroma values at 128; pure red gives 81, 90 and 240.
void RgbToYuv(uint32_t rgb, uint8_t* y, uint8_t* u, uint8_t* v)
{
    double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    *y = static_cast<uint8_t>(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
    *u = static_cast<uint8_t>(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255));
    *v = static_cast<uint8_t>(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255));
}

// At 320x240 the bars end at row 180 and each is 40 pixels wide, so x = 100 falls in bar 2. Below
// them the leftmost cell holds bit 7: frame 5 has bits 2 and 0 set, which whitens x 200 to 239 and
// 280 to 319. Only the low eight bits are drawn, so frame 256 looks like frame 0.
uint32_t CellColour(const MediaClipLayout& layout, int x, int y, int frameNumber)
{
    int barTop = layout.height * 3 / 4;
    if (y < barTop)
        return kBarColours[x * MediaClipWriter::kBarCount / layout.width];
    int bit = MediaClipWriter::kFrameBits - 1 - x * MediaClipWriter::kFrameBits / layout.width;
    return (frameNumber >> bit) & 1 ? 0xFFFFFF : 0x000000;
}

// Feeds one frame and writes out every packet the encoder has ready, which may be none. A null
// frame starts the flush, after which the encoder gives up the packets it still holds.
bool Send(AVFormatContext* format, Encoder& encoder, AVFrame* frame, std::string* error)
{
    if (avcodec_send_frame(encoder.context, frame) < 0)
    {
        *error = "The encoder refused a frame";
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    int result = 0;
    while ((result = avcodec_receive_packet(encoder.context, packet)) == 0)
    {
        // The encoder counts in its own time base and the muxer in the stream's. Frame 1 at 1/25
        // becomes tick 512 if the stream's base is 1/12800.
        av_packet_rescale_ts(packet, encoder.context->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same one can
        // be filled again on the next pass.
        if (av_interleaved_write_frame(format, packet) < 0)
        {
            *error = "The muxer refused a packet";
            av_packet_free(&packet);
            return false;
        }
    }
    av_packet_free(&packet);
    // EAGAIN means the encoder wants another frame and EOF that a flush has finished; other codes
    // are real failures.
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
}

bool OpenVideo(const MediaClipLayout& layout, AVFormatContext* format, Encoder& video, std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    video.stream = avformat_new_stream(format, nullptr);
    video.context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!video.context || !video.stream)
    {
        *error = "No MPEG-4 video encoder";
        return false;
    }
    AVCodecContext* c = video.context;
    c->width = layout.width;
    c->height = layout.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational {1, layout.framesPerSecond};
    c->framerate = AVRational {layout.framesPerSecond, 1};
    // A key frame about every half second: 12 frames at 25 per second. At 1 per second the
    // division gives 0, so 1 is used.
    c->gop_size = layout.framesPerSecond / 2 > 0 ? layout.framesPerSecond / 2 : 1;
    c->max_b_frames = 0;
    // The bit-exact flag keeps library version text out of the stream, and QSCALE makes the
    // encoder use the fixed quantiser set below instead of a target bit rate.
    c->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    c->global_quality = FF_QP2LAMBDA * 2;
    c->thread_count = 1;
    // MP4 keeps the codec headers in the file header rather than in the packets. The flag must be
    // set before the encoder opens, as the parameters copied to the stream right afterwards
    // include those headers.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0 || avcodec_parameters_from_context(video.stream->codecpar, c) < 0)
    {
        *error = "The video encoder did not open";
        return false;
    }
    video.stream->time_base = c->time_base;
    video.stream->avg_frame_rate = c->framerate;
    video.frame = av_frame_alloc();
    video.frame->format = c->pix_fmt;
    video.frame->width = c->width;
    video.frame->height = c->height;
    // The buffer's size follows from the format, width and height, which therefore have to be set
    // first.
    return av_frame_get_buffer(video.frame, 0) == 0;
}

bool OpenAudio(const MediaClipLayout& layout, AVFormatContext* format, Encoder& audio, std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    audio.stream = avformat_new_stream(format, nullptr);
    audio.context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!audio.context || !audio.stream)
    {
        *error = "No AAC encoder";
        return false;
    }
    AVCodecContext* c = audio.context;
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = layout.sampleRate;
    av_channel_layout_default(&c->ch_layout, layout.audioChannels);
    c->bit_rate = 64000 * layout.audioChannels;
    c->time_base = AVRational {1, layout.sampleRate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    c->thread_count = 1;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0 || avcodec_parameters_from_context(audio.stream->codecpar, c) < 0)
    {
        *error = "The audio encoder did not open";
        return false;
    }
    audio.stream->time_base = c->time_base;
    if (!layout.language.empty())
        av_dict_set(&audio.stream->metadata, "language", layout.language.c_str(), 0);
    audio.frame = av_frame_alloc();
    audio.frame->format = c->sample_fmt;
    // frame_size is known only once the encoder is open. It is the number of samples per channel
    // that the encoder takes at a time.
    audio.frame->nb_samples = c->frame_size;
    audio.frame->sample_rate = c->sample_rate;
    av_channel_layout_copy(&audio.frame->ch_layout, &c->ch_layout);
    return av_frame_get_buffer(audio.frame, 0) == 0;
}

void FillVideo(const MediaClipLayout& layout, AVFrame* frame, int number)
{
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x)
        {
            uint8_t Y, U, V;
            RgbToYuv(CellColour(layout, x, y, number), &Y, &U, &V);
            frame->data[0][y * frame->linesize[0] + x] = Y;
            // Chroma planes have half the resolution both ways, so the top left pixel of each 2x2
            // block supplies the block's colour.
            if ((x & 1) == 0 && (y & 1) == 0)
            {
                frame->data[1][(y / 2) * frame->linesize[1] + x / 2] = U;
                frame->data[2][(y / 2) * frame->linesize[2] + x / 2] = V;
            }
        }
}

void FillAudio(const MediaClipLayout& layout, AVFrame* frame, int64_t firstSample, float frequency)
{
    for (int c = 0; c < frame->ch_layout.nb_channels; ++c)
    {
        float* samples = reinterpret_cast<float*>(frame->data[c]);
        for (int i = 0; i < frame->nb_samples; ++i)
        {
            // Time is counted from the start of the clip, not of the frame, so the sine runs on
            // without a jump between frames.
            double t = static_cast<double>(firstSample + i) / layout.sampleRate;
            samples[i] = layout.toneAmplitude * static_cast<float>(std::sin(2.0 * M_PI * frequency * t));
        }
    }
}
}

std::vector<uint8_t> MediaClipWriter::Encode(const MediaClipLayout& layout, std::string* error)
{
    // The minimum width of 16 gives every bit cell at least two pixels. Even sizes are needed for
    // the halved chroma planes.
    if (layout.width < kFrameBits * 2 || layout.height < 8 || layout.framesPerSecond <= 0 || layout.frameCount <= 0 || (layout.width & 1) || (layout.height & 1))
    {
        *error = "Bad clip size or rate";
        return {};
    }
    QuietMediaLibraries();
    Muxer muxer;
    if (avformat_alloc_output_context2(&muxer.format, nullptr, "mp4", nullptr) < 0)
    {
        *error = "No MP4 muxer";
        return {};
    }
    muxer.format->flags |= AVFMT_FLAG_BITEXACT;
    Encoder video, audio, second;
    if (!OpenVideo(layout, muxer.format, video, error))
        return {};
    bool hasAudio = layout.audioChannels > 0;
    if (hasAudio && !OpenAudio(layout, muxer.format, audio, error))
        return {};
    if (hasAudio && layout.secondAudioTrack && !OpenAudio(layout, muxer.format, second, error))
        return {};
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(65536));
    muxer.io = avio_alloc_context(buffer, 65536, 1, &muxer.output, nullptr, &MemoryOutput::Write, &MemoryOutput::Seek);
    muxer.io->seekable = AVIO_SEEKABLE_NORMAL;
    muxer.format->pb = muxer.io;
    // The header comes after every stream has been added. Writing it may change the streams' time
    // bases, which is why Send reads them for each packet.
    if (avformat_write_header(muxer.format, nullptr) < 0)
    {
        *error = "The MP4 header was not written";
        return {};
    }
    // 50 frames at 25 per second and 44100 Hz make 88200 samples. Audio goes out in whole encoder
    // frames, so the tone may run a little past this.
    int64_t totalSamples = static_cast<int64_t>(layout.frameCount) * layout.sampleRate / layout.framesPerSecond;
    int64_t audioSamples = 0;
    for (int number = 0; number < layout.frameCount; ++number)
    {
        // The encoder may still hold a reference to the last picture; this gives the frame a
        // buffer of its own before it is drawn over.
        av_frame_make_writable(video.frame);
        FillVideo(layout, video.frame, number);
        video.frame->pts = number;
        if (!Send(muxer.format, video, video.frame, error))
            return {};
        // Audio is kept level with the video just sent. After frame 0 at the default rates it must
        // reach sample 1764, so with 1024-sample frames two are sent and the count stands at 2048.
        int64_t until = static_cast<int64_t>(number + 1) * layout.sampleRate / layout.framesPerSecond;
        while (hasAudio && audioSamples < until && audioSamples < totalSamples)
        {
            Encoder* tracks[2] = {&audio, layout.secondAudioTrack ? &second : nullptr};
            for (int t = 0; t < 2 && tracks[t]; ++t)
            {
                av_frame_make_writable(tracks[t]->frame);
                // The second track gets twice the frequency, which is one octave up.
                FillAudio(layout, tracks[t]->frame, audioSamples, layout.toneFrequency * (t + 1));
                tracks[t]->frame->pts = audioSamples;
                if (!Send(muxer.format, *tracks[t], tracks[t]->frame, error))
                    return {};
            }
            audioSamples += audio.frame->nb_samples;
        }
    }
    // Each encoder is flushed before the trailer, since the MP4 index written there has to cover
    // the last packets too.
    if (!Send(muxer.format, video, nullptr, error) || (hasAudio && !Send(muxer.format, audio, nullptr, error)) || (hasAudio && layout.secondAudioTrack && !Send(muxer.format, second, nullptr, error)))
        return {};
    if (av_write_trailer(muxer.format) < 0)
    {
        *error = "The MP4 trailer was not written";
        return {};
    }
    // Pushes what is still in the I/O buffer into the vector before the vector is moved out.
    avio_flush(muxer.io);
    return std::move(muxer.output.bytes);
}

bool MediaClipWriter::WriteFile(const MediaClipLayout& layout, const std::string& path, std::string* error)
{
    std::vector<uint8_t> bytes = Encode(layout, error);
    if (bytes.empty())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        *error = "Cannot write " + path;
    return static_cast<bool>(out);
}

// An index out of range gives 0, the same value as the black bar.
uint32_t MediaClipWriter::BarColour(int bar)
{
    return bar >= 0 && bar < kBarCount ? kBarColours[bar] : 0;
}

// Gives the centre of a bar, far from edges that compression blurs. At 320x240 bar 0 is probed at
// (20, 90), halfway down the 180 rows of bars.
void MediaClipWriter::BarProbePoint(const MediaClipLayout& layout, int bar, int* x, int* y)
{
    *x = (2 * bar + 1) * layout.width / (2 * kBarCount);
    *y = layout.height * 3 / 8;
}

// Samples the centre of each bit cell from left to right and shifts the bits in, so cells 00000101
// give 5. Lossy coding moves the colours, hence the tolerance of 48 per channel; a cell near
// neither white nor black makes the whole result -1.
int MediaClipWriter::ReadFrameNumber(const PixelBuffer& frame)
{
    int width = static_cast<int>(frame.Width()), height = static_cast<int>(frame.Height());
    int y = height * 7 / 8;
    int number = 0;
    for (int bit = 0; bit < kFrameBits; ++bit)
    {
        int x = (2 * bit + 1) * width / (2 * kFrameBits);
        uint32_t colour = PixelColour(frame, x, y);
        bool white = ColoursNear(colour, 0xFFFFFF, 48);
        if (!white && !ColoursNear(colour, 0x000000, 48))
            return -1;
        number = number << 1 | (white ? 1 : 0);
    }
    return number;
}

uint32_t PixelColour(const PixelBuffer& frame, int x, int y)
{
    // Rows are found through BytesPerRow because they may be padded. Blue is the first byte of a
    // pixel and red the third.
    const uint8_t* p = frame.BaseAddress() + static_cast<size_t>(y) * frame.BytesPerRow() + static_cast<size_t>(x) * 4;
    return static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

bool ColoursNear(uint32_t a, uint32_t b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}
}
