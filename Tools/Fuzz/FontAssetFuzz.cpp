// A font asset's serialized fields read into a font, its faces opened by FreeType from the font
// bytes it carries and a few glyphs rasterized; then the same input taken whole as the bytes of
// a font file.
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FreeTypeFonts.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Player/PlayerClassRegistration.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <cstring>

namespace
{
void RasterizeSome(TextRendering::FontPrivate& font)
{
    TextRendering::RenderedGlyph glyph;
    for (const unsigned c : {unsigned('A'), unsigned('g'), unsigned(' '), 0x4E2Du})
        for (const int style : {0, 3})
            TextRendering::RenderGlyph(font, c, 16, 1.0f, style, glyph);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    Object::InitializeObjectSystem();
    RegisterPlayerClasses();
    TextRendering::InitializeFreeType();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.resize_uninitialized(size);
    if (size != 0)
        std::memcpy(bytes.data(), data, size);

    auto* asset = CreateObjectOfType<TextRendering::Font>();
    ReadObjectFromBytes(*asset, bytes, 0);
    TextRendering::FontPrivate& read = asset->GetPrivate();
    TextRendering::RebuildCharacterLookup(read);
    TextRendering::LoadFontFromMemory(read);
    RasterizeSome(read);
    DestroySingleObject(asset);

    auto* file = CreateObjectOfType<TextRendering::Font>();
    TextRendering::FontPrivate& raw = file->GetPrivate();
    raw.m_ConvertCase = TextRendering::Font::kDynamicFont;
    raw.m_FontNames.push_back(EngineString("Fuzzed"));
    file->m_FontSize = 16;
    raw.m_FontData.assign(bytes.begin(), bytes.end());
    TextRendering::LoadFontFromMemory(raw);
    RasterizeSome(raw);
    DestroySingleObject(file);
    return 0;
}
