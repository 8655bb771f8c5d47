/*
 * Turns PNG and JPEG streams into texture pixels and packs RGBA pixels back into PNG. SetSource
 * leads to ReadHeader, which builds the library structures and pulls bytes through the read
 * callback until the size is known; Decode then continues the same stream and releases the
 * structures. One header read therefore serves one Decode, and a second Decode without a new
 * ReadHeader fails. The source must stay alive between the two calls. Library errors arrive as
 * jumps that make the running step return false, after which its caller releases and fails.
 */
#include "Runtime/Image/ImageDecoder.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

// The library error handlers jump back into the decoder that called the library; the functions
// that set the jump point keep no objects with destructors, and the decoders free the library
// structures afterwards.
namespace image
{
// Clamps the request to what is left and advances the source: with 10 bytes remaining, a request
// for 16 copies 10 and the next one returns 0.
size_t MemorySource::Read(void* userData, uint8_t* buffer, size_t size)
{
    MemorySource& source = *static_cast<MemorySource*>(userData);
    const size_t count = size < source.remaining ? size : source.remaining;
    if (count != 0)
        std::memcpy(buffer, source.data, count);
    source.data += count;
    source.remaining -= count;
    return count;
}

// JpegColorSpace has to accept the same formats as this switch, since the JPEG path sizes its rows
// from the one and converts with the other.
int DecodedBytesPerPixel(int32_t textureFormat)
{
    switch (textureFormat)
    {
    case 3:
    case 8: return 3;
    case 4:
    case 5:
    case 14: return 4;
    default: return 0;
    }
}

namespace
{
// The libpng version the decoder is written against; any 1.6 library accepts it.
constexpr char kPngUserVersion[] = "1.6.10";

// libpng does not allow its error handler to return. The jump lands in ReadInfo or ReadRows,
// whichever set the buffer last, and the message is dropped.
[[noreturn]] void PngErrorJump(png_structp png, png_const_charp)
{
    std::longjmp(static_cast<PngDecoder*>(png_get_error_ptr(png))->JumpBuffer(), 1);
}

void PngIgnoreWarning(png_structp, png_const_charp)
{
}

// A short read counts as an error here, so a cut-off PNG fails, whereas a cut-off JPEG is ended
// with a marker and can still finish.
void PngReadFromSource(png_structp png, png_bytep data, size_t length)
{
    if (static_cast<PngDecoder*>(png_get_io_ptr(png))->ReadInput(data, length) != length)
        png_error(png, "Read Error");
}
}

PngDecoder::~PngDecoder()
{
    Release();
}

void PngDecoder::Release()
{
    if (m_Png != nullptr)
    {
        png_structp png = static_cast<png_structp>(m_Png);
        png_infop info = static_cast<png_infop>(m_Info);
        // The info structure is still null when its creation failed after the read structure was
        // made.
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    m_Png = nullptr;
    m_Info = nullptr;
    // The row table is a member so that it can be freed here after a jump out of ReadRows.
    // Clearing the pointers makes repeated calls harmless.
    delete[] m_Rows;
    m_Rows = nullptr;
}

void PngDecoder::ReadHeader()
{
    Release();
    m_Error = false;
    if (!Start() || !ReadInfo())
    {
        Release();
        Fail();
    }
}

bool PngDecoder::Start()
{
    png_structp png = png_create_read_struct(kPngUserVersion, this, PngErrorJump, PngIgnoreWarning);
    if (png == nullptr)
        return false;
    m_Png = png;
    m_Info = png_create_info_struct(png);
    return m_Info != nullptr;
}

bool PngDecoder::ReadInfo()
{
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    // A jump point is valid only while the function that set it is running, so ReadInfo and
    // ReadRows each set their own before calling the library.
    if (setjmp(m_Jump) != 0)
        return false;
    png_set_read_fn(png, this, PngReadFromSource);
    // Without strict checking, chunks with a wrong checksum are used silently, critical and
    // ancillary ones alike.
    if (!m_StrictCrc)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_read_info(png, info);
    m_Width = png_get_image_width(png, info);
    m_Height = png_get_image_height(png, info);
    return true;
}

void PngDecoder::Decode(uint8_t* destination, size_t stride, bool flip, int32_t textureFormat)
{
    // Only the four-byte formats are accepted. Formats 3 and 8 fail here, although
    // DecodedBytesPerPixel returns 3 for them and the JPEG decoder writes them.
    const bool knownFormat = textureFormat == 4 || textureFormat == 5 || textureFormat == 14;
    if (m_Error || m_Png == nullptr || destination == nullptr || !knownFormat || stride < size_t(m_Width) * 4)
    {
        Release();
        Fail();
        return;
    }
    m_Rows = new uint8_t*[m_Height];
    // Flipping happens in the row table alone: with height 4 and stride 16, file row 0 goes to
    // offset 48 and row 3 to offset 0.
    for (uint32_t row = 0; row < m_Height; ++row)
        m_Rows[row] = destination + size_t(flip ? m_Height - 1 - row : row) * stride;
    if (!ReadRows(m_Rows, textureFormat))
    {
        Release();
        Fail();
        return;
    }
    Release();
}

bool PngDecoder::ReadRows(uint8_t** rows, int32_t textureFormat)
{
    png_structp png = static_cast<png_structp>(m_Png);
    png_infop info = static_cast<png_infop>(m_Info);
    if (setjmp(m_Jump) != 0)
        return false;
    const int bitDepth = png_get_bit_depth(png, info);
    const int colorType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (bitDepth < 8)
        png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    // Covers both forms of tRNS, the alpha list of a palette and the single transparent colour of
    // gray or RGB images.
    if (transparency)
        png_set_tRNS_to_alpha(png);
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    // Correction applies only to files that carry a gamma. A file value of 0.5 gives 2.0 * 0.5 =
    // 1, which leaves the samples as they are.
    if (png_get_gAMA(png, info, &fileGamma) != 0)
        png_set_gamma(png, 2.0, fileGamma);
    // The colour type alone is not enough: a palette image with tRNS has no alpha bit in its type,
    // yet gains an alpha channel above.
    const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
    // ARGB needs alpha first, so existing alpha is moved to the front, or an opaque 0xff is
    // inserted there. The other formats keep it last.
    if (textureFormat == 5)
    {
        if (alpha)
            png_set_swap_alpha(png);
        else
            png_set_filler(png, 0xff, PNG_FILLER_BEFORE);
    }
    else
    {
        if (textureFormat == 14)
            png_set_bgr(png);
        if (!alpha)
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // Makes the requested transforms count in the reported row size, so it must come after all of
    // them and before the size check.
    png_read_update_info(png, info);
    // Every transform above ends in four bytes a pixel; anything else would overrun the rows.
    if (png_get_rowbytes(png, info) != size_t(png_get_image_width(png, info)) * 4)
        png_error(png, "Unexpected row size");
    png_read_image(png, rows);
    return true;
}

struct JpegDecoder::State
{
    struct ErrorManager
    {
        // Must stay the first member: JpegErrorJump casts the library's pointer to this base back
        // to the whole ErrorManager.
        jpeg_error_mgr base;
        std::jmp_buf jump;
    };
    jpeg_decompress_struct info;
    ErrorManager error;
    jpeg_source_mgr source;
    ReadFunction read;
    void* userData;
    bool created;
    // Room for the end-of-image marker appended after the last bytes.
    JOCTET buffer[kInputBufferSize + 2];
};

namespace
{
using JpegState = JpegDecoder::State;

[[noreturn]] void JpegErrorJump(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegState::ErrorManager*>(info->err)->jump, 1);
}

void JpegIgnoreMessage(j_common_ptr)
{
}

JpegState& JpegStateOf(j_decompress_ptr info)
{
    return *static_cast<JpegState*>(info->client_data);
}

void JpegInitSource(j_decompress_ptr)
{
}

void JpegTermSource(j_decompress_ptr)
{
}

// Any short read is taken as the end of input, so a read callback must fill the request until its
// data runs out. At most 65535 bytes precede the marker, which then ends at 65537 of the 65538
// available.
boolean JpegFillInput(j_decompress_ptr info)
{
    JpegState& state = JpegStateOf(info);
    size_t count = state.read != nullptr ? state.read(state.userData, state.buffer, JpegDecoder::kInputBufferSize) : 0;
    // A short read ends the file with an end-of-image marker, so cut-off files still finish.
    if (count < JpegDecoder::kInputBufferSize)
    {
        state.buffer[count++] = 0xFF;
        state.buffer[count++] = JPEG_EOI;
    }
    state.source.next_input_byte = state.buffer;
    state.source.bytes_in_buffer = count;
    return TRUE;
}

void JpegSkipInput(j_decompress_ptr info, long count)
{
    JpegState& state = JpegStateOf(info);
    if (count <= 0)
        return;
    size_t skip = size_t(count);
    // Each refill supplies at least the two marker bytes, so the loop ends even when the skip runs
    // past the source.
    while (skip > state.source.bytes_in_buffer)
    {
        skip -= state.source.bytes_in_buffer;
        JpegFillInput(info);
    }
    state.source.next_input_byte += skip;
    state.source.bytes_in_buffer -= skip;
}

bool JpegColorSpace(int32_t textureFormat, J_COLOR_SPACE& space)
{
    switch (textureFormat)
    {
    case 3: space = JCS_RGB; return true;
    case 4: space = JCS_EXT_RGBA; return true;
    case 5: space = JCS_EXT_ARGB; return true;
    case 8: space = JCS_EXT_BGR; return true;
    case 14: space = JCS_EXT_BGRA; return true;
    default: return false;
    }
}
}

JpegDecoder::JpegDecoder()
    : m_State(new State())
{
}

JpegDecoder::~JpegDecoder()
{
    Release();
    delete m_State;
}

void JpegDecoder::Release()
{
    if (m_State->created)
        jpeg_destroy_decompress(&m_State->info);
    m_State->created = false;
}

void JpegDecoder::ReadHeader()
{
    Release();
    m_Error = false;
    m_State->read = m_Read;
    m_State->userData = m_UserData;
    if (!Start() || !ReadInfo())
    {
        Release();
        Fail();
    }
}

bool JpegDecoder::Start()
{
    State& state = *m_State;
    // The error handler and jump point come before the create call, which reports a version or
    // structure size mismatch through error_exit.
    state.info.err = jpeg_std_error(&state.error.base);
    state.error.base.error_exit = JpegErrorJump;
    state.error.base.output_message = JpegIgnoreMessage;
    if (setjmp(state.error.jump) != 0)
        return false;
    jpeg_CreateDecompress(&state.info, 62, sizeof(state.info));
    // Set only once creation succeeded, so Release never destroys a structure that was not built.
    state.created = true;
    state.info.client_data = &state;
    state.source.init_source = JpegInitSource;
    state.source.fill_input_buffer = JpegFillInput;
    state.source.skip_input_data = JpegSkipInput;
    state.source.resync_to_restart = jpeg_resync_to_restart;
    state.source.term_source = JpegTermSource;
    state.source.next_input_byte = nullptr;
    state.source.bytes_in_buffer = 0;
    // Assigned after creation because the create call clears the structure, apart from the error
    // manager and client data.
    state.info.src = &state.source;
    return true;
}

bool JpegDecoder::ReadInfo()
{
    State& state = *m_State;
    if (setjmp(state.error.jump) != 0)
        return false;
    if (jpeg_read_header(&state.info, TRUE) != JPEG_HEADER_OK || state.info.image_height == 0)
        return false;
    m_Width = state.info.image_width;
    m_Height = state.info.image_height;
    return true;
}

void JpegDecoder::Decode(uint8_t* destination, size_t stride, bool flip, int32_t textureFormat)
{
    const int bytesPerPixel = DecodedBytesPerPixel(textureFormat);
    // ReadRows stands last so that it runs only when the earlier checks passed. Widening to size_t
    // before multiplying keeps the row size from wrapping at 32 bits.
    if (m_Error || !m_State->created || destination == nullptr || bytesPerPixel == 0 || stride < size_t(m_Width) * size_t(bytesPerPixel) ||
        !ReadRows(destination, stride, flip, textureFormat))
    {
        Release();
        Fail();
        return;
    }
    Release();
}

bool JpegDecoder::ReadRows(uint8_t* destination, size_t stride, bool flip, int32_t textureFormat)
{
    State& state = *m_State;
    if (setjmp(state.error.jump) != 0)
        return false;
    J_COLOR_SPACE space = JCS_RGB;
    if (!JpegColorSpace(textureFormat, space))
        return false;
    // Must be chosen after the header is read, which sets a default, and before decompression
    // starts. The formats with alpha receive opaque pixels.
    state.info.out_color_space = space;
    jpeg_start_decompress(&state.info);
    // The rows were sized for the header's image in the texture's pixel size.
    if (state.info.output_width != m_Width || state.info.output_height != m_Height ||
        state.info.output_components != DecodedBytesPerPixel(textureFormat))
        return false;
    while (state.info.output_scanline < state.info.output_height)
    {
        const JDIMENSION line = state.info.output_scanline;
        JSAMPROW row = destination + size_t(flip ? m_Height - 1 - line : line) * stride;
        jpeg_read_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_decompress(&state.info);
    return true;
}

bool EncodePNG(const uint8_t* rgba, uint32_t width, uint32_t height, std::vector<uint8_t>& out)
{
    out.clear();
    if (rgba == nullptr || width == 0 || height == 0)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer this call only computes the encoded size. The row stride of 0 means
    // tightly packed rows of width * 4 bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr) || size == 0)
    {
        png_image_free(&image);
        return false;
    }
    out.resize(size_t(size));
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, 0, nullptr))
    {
        png_image_free(&image);
        out.clear();
        return false;
    }
    // The second call stores the number of bytes written in size, and the vector is trimmed to it.
    out.resize(size_t(size));
    return true;
}
}
