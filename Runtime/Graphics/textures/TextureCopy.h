#pragma once

#include <cstdint>

class Texture;

// GPU copies between textures (Graphics.CopyTexture), each checked in a fixed order with the
// first problem logged; readable CPU copies are kept in step where both textures keep one.
bool CopyTexture(Texture* source, Texture* destination);
// Every mip level of one element (cube face or slice).
bool CopyTextureElement(Texture* source, int sourceElement, Texture* destination, int destinationElement);
bool CopyTextureElementMip(Texture* source, int sourceElement, int sourceMip, Texture* destination, int destinationElement, int destinationMip);
bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height, Texture* destination,
    int destinationElement, int destinationMip, int destinationX, int destinationY);
// An element's CPU pixels and their format; null and -1 when the texture keeps none.
uint8_t* GetTextureElementData(Texture* texture, int element, int32_t& format);
