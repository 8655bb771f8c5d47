#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Texture2D;

// Loads a PNG or JPEG file held in memory into an existing texture, which takes the picture's
// size and the decoder's format (24-bit RGB for JPEG, 32-bit ARGB for PNG). Data that decodes as
// neither leaves the texture an 8 x 8 built-in picture and still succeeds; false only when the
// texture cannot be re-created. `compress` 2 asks for a compressed texture where the device
// can make one; markNonReadable takes the pixels away from scripts afterwards.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compress, bool markNonReadable);
// The same, then the texture's pixels are uploaded (on the main thread; elsewhere they upload
// when first used).
bool LoadImageIntoTexture(Texture2D& texture, const uint8_t* data, size_t size, int compress, bool markNonReadable);
// The 8 x 8 RGB picture of undecodable data, bottom row first.
const uint8_t* GetUndecodableImagePixels();
// The texture's first image at full size as a PNG file with its alpha, top row first; false
// (with `out` empty) when its pixels cannot be read.
bool EncodeTextureToPNG(Texture2D& texture, std::vector<uint8_t>& out);
