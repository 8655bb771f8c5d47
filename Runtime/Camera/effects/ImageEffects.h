#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;
class RenderTexture;
struct ShaderKeywordSet;

// Runs an effect: fills the destination from the source; null stands for the back buffer.
using ImageEffectCallback = void (*)(Object* owner, RenderTexture* source, RenderTexture* destination);

enum ImageEffectKind : int32_t
{
    kImageEffectOpaque = 0,
    kImageEffectFinal = 1,
    kImageEffectAfterScale = 2,
};

struct ImageEffectEntry
{
    Object* owner = nullptr;
    ImageEffectCallback callback = nullptr;
    bool transformsToLDR = false;
    int32_t kind = kImageEffectFinal;
};

// A camera's effects: list 0 runs after opaque geometry, list 1 (kinds 1 and 2) at the end;
// each sorted by kind, then by the owner's place among its game object's components.
struct ImageEffectLists
{
    ImageEffectLists();
    dynamic_array<ImageEffectEntry> lists[2];
    bool IsEmpty() const { return lists[0].empty() && lists[1].empty(); }
};

// An entry is known by its owner and callback: adding it again moves it.
void AddImageEffect(ImageEffectLists& effects, const ImageEffectEntry& entry);
void RemoveImageEffect(ImageEffectLists& effects, const ImageEffectEntry& entry);

// Runs the list from the source into the destination through temporaries ("ImageEffects
// Temp"); an empty list copies when the two differ.
void RenderImageEffects(ShaderKeywordSet& keywords, RenderTexture* source, RenderTexture* destination, const dynamic_array<ImageEffectEntry>& list);
// The stages of the camera stack's current camera; both answer the target the camera now holds.
RenderTexture* RenderOpaqueImageEffects(const ImageEffectLists& effects);
RenderTexture* RenderFinalImageEffects(const ImageEffectLists& effects);
