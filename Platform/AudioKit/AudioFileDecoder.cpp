/*
 * Turns WAV or Ogg Vorbis bytes held in memory into interleaved float samples. OpenAudioDecoder
 * looks at the first four bytes, builds the matching reader and hands it out once its Open has
 * accepted the bytes and filled in format and length. The readers keep pointers into the input
 * instead of copying it, so the bytes must stay in place while a reader is in use. DecodeAudio
 * drives such a reader to its end in blocks of 4096 frames and gathers the samples in one vector.
 */
#include "Platform/AudioKit/AudioFileDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace plat::audiokit
{
namespace
{
// Put together byte by byte, so the address may be unaligned and the machine's byte order does not
// matter. The top byte is widened to unsigned first: as an int, a byte of 128 or more shifted by
// 24 would run into the sign bit.
uint32_t ReadLE32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadLE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Open walks the chunks once and remembers where the samples start; after that Read and Seek
// change nothing but m_Position.
class WavDecoder : public AudioStreamDecoder
{
public:
    // Answers kOk or why the bytes are not a WAV file this reader takes.
    Result Open(const uint8_t* data, size_t size)
    {
        // Bytes 4 to 7 hold the size the file claims for itself. It is not looked at: the walk
        // below is bound by the real size.
        if (size < 12 || memcmp(data, "RIFF", 4) != 0 || memcmp(data + 8, "WAVE", 4) != 0)
            return kErrFormat;
        size_t offset = 12;
        bool haveFormat = false;
        while (offset + 8 <= size)
        {
            const uint32_t chunkSize = ReadLE32(data + offset + 4);
            const uint8_t* body = data + offset + 8;
            const size_t available = size - offset - 8;
            if (memcmp(data + offset, "fmt ", 4) == 0)
            {
                // Both the claimed and the present length must cover the 16 bytes read below.
                if (chunkSize < 16 || available < 16)
                    return kErrFormat;
                m_Encoding = ReadLE16(body);
                channels = ReadLE16(body + 2);
                // Capped before the cast, so a huge rate cannot turn negative; the range check
                // further down then refuses it.
                frequency = static_cast<int>(std::min<uint32_t>(ReadLE32(body + 4), 0x7fffffff));
                bitsPerSample = ReadLE16(body + 14);
                haveFormat = true;
            }
            else if (memcmp(data + offset, "data", 4) == 0)
            {
                // The format has to come before the samples, and the walk ends at the first data
                // chunk.
                if (!haveFormat)
                    return kErrFormat;
                m_Data = body;
                // A cut file keeps what is there: a chunk that claims 1000 bytes with 600 left
                // gives 600.
                m_DataSize = std::min<size_t>(chunkSize, available);
                break;
            }
            // Chunks are padded to even sizes.
            const uint64_t next = static_cast<uint64_t>(offset) + 8 + chunkSize + (chunkSize & 1);
            if (next > size)
                break;
            offset = static_cast<size_t>(next);
        }
        if (!haveFormat || m_Data == nullptr)
            return kErrFormat;
        const bool pcm = m_Encoding == 1 && (bitsPerSample == 8 || bitsPerSample == 16 || bitsPerSample == 24 || bitsPerSample == 32);
        const bool ieee = m_Encoding == 3 && bitsPerSample == 32;
        if (!pcm && !ieee)
            return kErrFormat;
        // With at least one channel and 8 bits, m_FrameBytes below is 1 or more and can be divided
        // by.
        if (channels < 1 || channels > kMaxSoundChannels || frequency < 1 || frequency > kMaxSoundFrequency)
            return kErrFormat;
        m_FrameBytes = static_cast<size_t>(channels) * (bitsPerSample / 8);
        // A partial last frame is dropped: 1003 bytes of 16-bit stereo, 4 bytes a frame, give 250
        // frames.
        lengthFrames = static_cast<unsigned>(std::min<size_t>(m_DataSize / m_FrameBytes, 0xffffffffu));
        soundType = kSoundTypeWav;
        return kOk;
    }

    unsigned Read(float* out, unsigned frames) override
    {
        // The inner min keeps the subtraction from wrapping; at the end count is 0 and nothing is
        // written.
        const unsigned count = std::min(frames, lengthFrames - std::min(m_Position, lengthFrames));
        const uint8_t* p = m_Data + static_cast<size_t>(m_Position) * m_FrameBytes;
        const size_t samples = static_cast<size_t>(count) * channels;
        // One loop per sample format: the format is the same for every sample of the file.
        switch (bitsPerSample)
        {
        case 8:
            // 8-bit samples are unsigned with 128 as silence: 0 gives -1.0 and 255 gives 127 /
            // 128.
            for (size_t i = 0; i < samples; ++i)
                out[i] = (static_cast<int>(p[i]) - 128) / 128.0f;
            break;
        case 16:
            for (size_t i = 0; i < samples; ++i)
                out[i] = static_cast<int16_t>(ReadLE16(p + 2 * i)) / 32768.0f;
            break;
        case 24:
            for (size_t i = 0; i < samples; ++i)
            {
                const uint8_t* s = p + 3 * i;
                // The three bytes go into the upper 24 bits and are shifted back down, which
                // carries the sign along: FF FF FF becomes 0xFFFFFF00 and then -1.
                const int32_t v = static_cast<int32_t>((s[0] << 8) | (s[1] << 16) | (static_cast<uint32_t>(s[2]) << 24)) >> 8;
                out[i] = v / 8388608.0f;
            }
            break;
        default:
            if (m_Encoding == 3)
                for (size_t i = 0; i < samples; ++i)
                {
                    float v;
                    memcpy(&v, p + 4 * i, 4);
                    // Only a NaN differs from itself and becomes silence; the clamp also brings
                    // infinities down to 8.
                    out[i] = v == v ? std::clamp(v, -8.0f, 8.0f) : 0.0f;
                }
            else
                for (size_t i = 0; i < samples; ++i)
                    out[i] = static_cast<int32_t>(ReadLE32(p + 4 * i)) / 2147483648.0f;
        }
        m_Position += count;
        return count;
    }

    bool Seek(unsigned frame) override
    {
        // The length itself is a valid target: the next Read then answers 0.
        if (frame > lengthFrames)
            return false;
        m_Position = frame;
        return true;
    }

private:
    int m_Encoding = 0;
    const uint8_t* m_Data = nullptr;
    size_t m_DataSize = 0;
    size_t m_FrameBytes = 1;
    unsigned m_Position = 0;
};

// Takes the place of a file handle for the Vorbis library. position stays at or below size, which
// the subtraction in VorbisRead relies on.
struct MemoryCursor
{
    const uint8_t* data;
    size_t size;
    size_t position;
};

// Follows fread: whole items are counted, not bytes. With 10 bytes left, 5 items of 4 bytes give 2
// items, and the cursor moves by 8.
size_t VorbisRead(void* buffer, size_t size, size_t count, void* source)
{
    MemoryCursor& cursor = *static_cast<MemoryCursor*>(source);
    if (size == 0)
        return 0;
    const size_t items = std::min(count, (cursor.size - cursor.position) / size);
    memcpy(buffer, cursor.data + cursor.position, items * size);
    cursor.position += items * size;
    return items;
}

// Follows fseek. A target outside the data answers -1 and leaves the cursor where it was; the end
// itself is allowed.
int VorbisSeek(void* source, ogg_int64_t offset, int whence)
{
    MemoryCursor& cursor = *static_cast<MemoryCursor*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(cursor.position)
                                                                   : static_cast<ogg_int64_t>(cursor.size);
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(cursor.size))
        return -1;
    cursor.position = static_cast<size_t>(target);
    return 0;
}

long VorbisTell(void* source)
{
    return static_cast<long>(static_cast<MemoryCursor*>(source)->position);
}

// The library keeps the address of m_Cursor, so an opened object must stay where it is and not be
// copied or moved.
class OggVorbisDecoder : public AudioStreamDecoder
{
public:
    ~OggVorbisDecoder() override
    {
        if (m_Open)
            ov_clear(&m_File);
    }

    Result Open(const uint8_t* data, size_t size)
    {
        if (size < 4 || memcmp(data, "OggS", 4) != 0)
            return kErrFormat;
        m_Cursor = {data, size, 0};
        // No close callback: the bytes belong to the caller, and ov_clear must leave them alone.
        ov_callbacks callbacks = {&VorbisRead, &VorbisSeek, nullptr, &VorbisTell};
        if (ov_open_callbacks(&m_Cursor, &m_File, nullptr, 0, callbacks) != 0)
            return kErrFormat;
        // Set before the checks below, so the destructor also clears a file that they refuse.
        m_Open = true;
        // Chained streams with changing formats are not taken: one format for the whole sound.
        vorbis_info* info = ov_info(&m_File, -1);
        if (info == nullptr || info->channels < 1 || info->channels > kMaxSoundChannels || info->rate < 1 || info->rate > kMaxSoundFrequency)
            return kErrFormat;
        for (int link = 0; link < ov_streams(&m_File); ++link)
        {
            vorbis_info* other = ov_info(&m_File, link);
            if (other == nullptr || other->channels != info->channels || other->rate != info->rate)
                return kErrFormat;
        }
        channels = info->channels;
        frequency = static_cast<int>(info->rate);
        // Vorbis has no bit depth of its own; 16 is reported in its place, though Read gives
        // floats.
        bitsPerSample = 16;
        soundType = kSoundTypeOggVorbis;
        const ogg_int64_t total = ov_seekable(&m_File) ? ov_pcm_total(&m_File, -1) : 0;
        // A length of 0 means unknown here, not empty; Read still delivers what the stream holds.
        lengthFrames = total > 0 ? static_cast<unsigned>(std::min<ogg_int64_t>(total, 0xffffffffu)) : 0;
        return kOk;
    }

    unsigned Read(float* out, unsigned frames) override
    {
        unsigned done = 0;
        while (done < frames)
        {
            float** pcm = nullptr;
            int section = 0;
            // The library may give fewer frames than asked, so the loop goes on until the buffer
            // is full, the stream ends (0) or an error comes (below 0). Its samples lie in one
            // array per channel and are interleaved below.
            const long got = ov_read_float(&m_File, &pcm, static_cast<int>(std::min(frames - done, 4096u)), &section);
            if (got <= 0)
                break;
            for (long f = 0; f < got; ++f)
                for (int c = 0; c < channels; ++c)
                    out[(done + f) * channels + c] = pcm[c][f];
            done += static_cast<unsigned>(got);
        }
        return done;
    }

    bool Seek(unsigned frame) override { return ov_pcm_seek(&m_File, frame) == 0; }

private:
    OggVorbis_File m_File {};
    MemoryCursor m_Cursor {};
    bool m_Open = false;
};
}

std::unique_ptr<AudioStreamDecoder> OpenAudioDecoder(const uint8_t* data, size_t size, int typeHint, Result* result)
{
    Result code = kErrFormat;
    std::unique_ptr<AudioStreamDecoder> decoder;
    if (data != nullptr && (typeHint == kSoundTypeUnknown || typeHint == kSoundTypeWav) && size >= 4 && memcmp(data, "RIFF", 4) == 0)
    {
        auto wav = std::make_unique<WavDecoder>();
        code = wav->Open(data, size);
        if (code == kOk)
            decoder = std::move(wav);
    }
    else if (data != nullptr && (typeHint == kSoundTypeUnknown || typeHint == kSoundTypeOggVorbis) && size >= 4 && memcmp(data, "OggS", 4) == 0)
    {
        auto ogg = std::make_unique<OggVorbisDecoder>();
        code = ogg->Open(data, size);
        if (code == kOk)
            decoder = std::move(ogg);
    }
    if (result != nullptr)
        *result = code;
    return decoder;
}

// out is left untouched when the bytes cannot be opened. After kErrMemory it holds the format and
// the samples gathered up to the bound.
Result DecodeAudio(const uint8_t* data, size_t size, int typeHint, DecodedAudio& out)
{
    Result result = kOk;
    std::unique_ptr<AudioStreamDecoder> decoder = OpenAudioDecoder(data, size, typeHint, &result);
    if (decoder == nullptr)
        return result;
    out.channels = decoder->channels;
    out.frequency = decoder->frequency;
    out.bitsPerSample = decoder->bitsPerSample;
    out.soundType = decoder->soundType;
    out.samples.clear();
    // The length in the header is only a hint; reading stops where the data does. The samples
    // it announces get their room at once, but never more than one per byte of input: a
    // header's claim alone makes no large allocation.
    out.samples.reserve(std::min(static_cast<size_t>(decoder->lengthFrames) * static_cast<size_t>(out.channels), size));
    std::vector<float> block(4096 * static_cast<size_t>(out.channels));
    for (;;)
    {
        const unsigned got = decoder->Read(block.data(), 4096);
        if (got == 0)
            break;
        // A few bytes of a compressed stream may claim hours of sound: stop at a bound.
        if (out.samples.size() + static_cast<size_t>(got) * out.channels > kMaxDecodedSamples)
            return kErrMemory;
        out.samples.insert(out.samples.end(), block.begin(), block.begin() + static_cast<size_t>(got) * out.channels);
    }
    return kOk;
}
}
