#pragma once

#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

namespace TextRendering
{
// Flags of a format change: the tag kind's flag, plus kFormatClosing for a closing change.
enum FormatFlags : int
{
    kFormatBold = 1,
    kFormatItalic = 2,
    kFormatColor = 4,
    kFormatSize = 8,
    kFormatMaterial = 16,
    kFormatQuad = 32,
    kFormatClosing = 0x8000,
};

// One rich-text tag, in text order; the tag's characters stay in the text.
struct TextFormatChange
{
    int startIndex = 0;
    int length = 0;
    int style = 0;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    int size = 0;
    int material = 0;
    float quadX = 0, quadY = 0, quadWidth = 1, quadHeight = 1;
    int flags = 0;
};

using FormatChangeList = dynamic_array<TextFormatChange>;

// A "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or colour name (case ignored); false for anything else.
bool ParseHTMLColor(const EngineString& text, ColorRGBA32& out);

namespace RichText
{
// Fills `out` with the tags of the text; empty when the markup is malformed or unbalanced.
void Parse(const uint16_t* text, int length, FormatChangeList& out);
int ParseTagName(const uint16_t* text, int length, int& position, bool& closing);
int ParseAttributeName(const uint16_t* text, int length, int& position);
EngineString ParseValue(const uint16_t* text, int length, int& position, bool stopAtSpace);
void ParseQuad(const uint16_t* text, int length, int& position, TextFormatChange& change);
bool CheckNesting(const FormatChangeList& changes);
}

// The style, colour, size and material in force while walking a text with its format changes.
class FormatStack
{
public:
    struct Entry
    {
        int style;
        ColorRGBA32 color;
        int size;
        int material;
        float quad[4];
    };

    FormatStack(ColorRGBA32 color, int size, int style);
    void Apply(const TextFormatChange& change);
    const Entry& Top() const { return m_Entries.back(); }

private:
    dynamic_array<Entry> m_Entries;
};
}
