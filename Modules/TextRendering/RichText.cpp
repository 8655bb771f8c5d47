/*
 * Finds formatting tags in UTF-16 text, lists them as opening and closing changes, and replays
 * such a list as nested styles. Parse walks the text once while its helpers move a shared position
 * forward, and it drops the whole list if CheckNesting finds it unbalanced. FormatStack takes the
 * changes in list order, pushing a merged entry for an opening change and popping one for a
 * closing change.
 */
#include "Modules/TextRendering/RichText.h"

#include "Runtime/Misc/StringUtility.h"

#include <cstdio>
#include <cstring>

namespace TextRendering
{
namespace
{
struct TagKind
{
    const char* name;
    int flag;
};

// The index of an entry is its tag kind; kinds 6 to 9 are quad attributes only.
const TagKind kTagKinds[] = {
    {"b", kFormatBold},
    {"i", kFormatItalic},
    {"color", kFormatColor},
    {"size", kFormatSize},
    {"material", kFormatMaterial},
    {"quad", kFormatQuad},
    {"x", 0},
    {"y", 0},
    {"width", 0},
    {"height", 0},
};
// These indices mirror the order of kTagKinds, so an entry moved or inserted there must be matched
// here.
constexpr int kKindColor = 2;
constexpr int kKindSize = 3;
constexpr int kKindMaterial = 4;
constexpr int kKindQuad = 5;
constexpr int kKindX = 6;

struct NamedColor
{
    const char* name;
    uint8_t r, g, b;
};

// Names must be in lower case, because the lookup lowers its input before comparing.
const NamedColor kNamedColors[] = {
    {"red", 255, 0, 0},
    {"cyan", 0, 255, 255},
    {"blue", 0, 0, 255},
    {"darkblue", 0, 0, 160},
    {"lightblue", 173, 216, 230},
    {"purple", 128, 0, 128},
    {"yellow", 255, 255, 0},
    {"lime", 0, 255, 0},
    {"fuchsia", 255, 0, 255},
    {"white", 255, 255, 255},
    {"silver", 192, 192, 192},
    {"grey", 128, 128, 128},
    {"black", 0, 0, 0},
    {"orange", 255, 165, 0},
    {"brown", 165, 42, 42},
    {"maroon", 128, 0, 0},
    {"green", 0, 128, 0},
    {"olive", 128, 128, 0},
    {"navy", 0, 0, 128},
    {"teal", 0, 128, 128},
    {"aqua", 0, 255, 255},
    {"magenta", 255, 0, 255},
};

int LowerByte(uint16_t unit)
{
    const int c = unit & 0xFF;
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// Whether the kind's name stands at `position`; `end` receives the position after it.
bool NameMatches(const uint16_t* text, int length, int position, const char* name, int& end)
{
    int p = position;
    for (const char* c = name; *c != 0; ++c, ++p)
        if (p >= length || LowerByte(text[p]) != *c)
            return false;
    end = p;
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
}

// Writes the colour on success only, so callers choose their own fallback; Parse and ParseQuad use
// opaque white.
bool ParseHTMLColor(const EngineString& text, ColorRGBA32& out)
{
    if (text.empty())
        return false;
    if (text[0] != '#')
    {
        EngineString lower = text;
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        for (const NamedColor& named : kNamedColors)
            if (lower == named.name)
            {
                out = ColorRGBA32(named.r, named.g, named.b, 255);
                return true;
            }
        return false;
    }
    const size_t digits = text.size() - 1;
    if (digits != 3 && digits != 4 && digits != 6 && digits != 8)
        return false;
    uint8_t channels[4] = {0, 0, 0, 255};
    // Short forms use each digit twice: #f80 gives ff, 88 and 00, that is 255, 136 and 0, since 8
    // * 16 + 8 = 136.
    const bool doubled = digits <= 4;
    for (size_t i = 0; i < (doubled ? digits : digits / 2); ++i)
    {
        const int high = HexValue(text[1 + (doubled ? i : 2 * i)]);
        const int low = doubled ? high : HexValue(text[2 + 2 * i]);
        if (high < 0 || low < 0)
            return false;
        channels[i] = uint8_t(high * 16 + low);
    }
    out = ColorRGBA32(channels[0], channels[1], channels[2], channels[3]);
    return true;
}

namespace RichText
{
// Returns the tag kind and leaves the position just after the name, or returns -1 with the
// position unmoved.
int ParseTagName(const uint16_t* text, int length, int& position, bool& closing)
{
    if (position >= length - 1 || text[position] != '<')
        return -1;
    closing = text[position + 1] == '/';
    const int start = position + (closing ? 2 : 1);
    for (int kind = 0; kind < int(std::size(kTagKinds)); ++kind)
    {
        int end = 0;
        if (!NameMatches(text, length, start, kTagKinds[kind].name, end) || end >= length)
            continue;
        const uint16_t next = text[end];
        // An opening name may carry a value, a closing one may not. Only quad may be followed by a
        // space, so a b tag with a space after its name stays plain text.
        const bool accepted = (!closing && next == '=') || next == '>' || (kind == kKindQuad && next == ' ');
        if (accepted)
        {
            position = end;
            return kind;
        }
    }
    return -1;
}

// An attribute counts only with '=' straight after its name; the position is left on that sign,
// where ParseValue expects it.
int ParseAttributeName(const uint16_t* text, int length, int& position)
{
    for (int kind = 0; kind < int(std::size(kTagKinds)); ++kind)
    {
        int end = 0;
        if (NameMatches(text, length, position, kTagKinds[kind].name, end) && end < length && text[end] == '=')
        {
            position = end;
            return kind;
        }
    }
    return -1;
}

// Gives an empty string and moves nothing unless the position is on '='. Otherwise it stops on
// '>', at the end of the text or, if asked, at a space.
EngineString ParseValue(const uint16_t* text, int length, int& position, bool stopAtSpace)
{
    EngineString value;
    if (position >= length || text[position] != '=')
        return value;
    ++position;
    while (position < length && text[position] != '>' && !(stopAtSpace && text[position] == ' '))
        value.push_back(char(text[position++] & 0xFF));
    // Quotes come off only as a matching pair around at least one character.
    if (value.size() > 2 && value[0] == value[value.size() - 1] && (value[0] == '\'' || value[0] == '"'))
        value = value.substr(1, value.size() - 2);
    return value;
}

void ParseQuad(const uint16_t* text, int length, int& position, TextFormatChange& change)
{
    while (position < length && text[position] != '>')
    {
        const int kind = ParseAttributeName(text, length, position);
        if (kind < 0)
        {
            // Separators and unknown characters are skipped one by one. A recognised name also
            // moves on, past its '=' in ParseValue, so the loop ends.
            ++position;
            continue;
        }
        const EngineString value = ParseValue(text, length, position, true);
        switch (kind)
        {
        case kKindColor:
            change.flags |= kFormatColor;
            if (!ParseHTMLColor(value, change.color))
                change.color = ColorRGBA32(255, 255, 255, 255);
            break;
        case kKindSize:
            change.flags |= kFormatSize;
            change.size = StringToInt(value.c_str());
            break;
        case kKindMaterial:
            change.flags |= kFormatMaterial;
            change.material = StringToInt(value.c_str());
            break;
        case kKindX:
        case kKindX + 1:
        case kKindX + 2:
        case kKindX + 3:
        {
            float parsed = 0;
            // Kinds 6 to 9 pick quadX, quadY, quadWidth and quadHeight by offset, so the fields
            // must keep the table's order. A value that does not parse leaves the field as it was.
            if (std::sscanf(value.c_str(), "%f", &parsed) == 1)
                (&change.quadX)[kind - kKindX] = parsed;
            break;
        }
        default: break;
        }
    }
}

// Works like bracket matching: a closing change must carry exactly the flags of the latest one
// still open, and nothing may stay open at the end.
bool CheckNesting(const FormatChangeList& changes)
{
    dynamic_array<int> open(kMemTempAlloc);
    for (const TextFormatChange& change : changes)
    {
        if ((change.flags & kFormatClosing) == 0)
        {
            open.push_back(change.flags);
            continue;
        }
        if (open.empty() || open.back() != (change.flags & ~kFormatClosing))
            return false;
        open.pop_back();
    }
    return open.empty();
}

void Parse(const uint16_t* text, int length, FormatChangeList& out)
{
    out.clear();
    int p = 0;
    while (p < length)
    {
        const int start = p;
        bool closing = false;
        const int kind = ParseTagName(text, length, p, closing);
        if (kind < 0)
        {
            ++p;
            continue;
        }
        TextFormatChange change;
        change.startIndex = start;
        // An attribute name used as a tag gets the closing flag alone. No opening change has flags
        // of 0, so CheckNesting fails and the text ends up with no changes.
        change.flags = kind >= kKindX ? kFormatClosing : kTagKinds[kind].flag;
        if (closing)
            change.flags |= kFormatClosing;
        else if (kind == kKindColor)
        {
            if (!ParseHTMLColor(ParseValue(text, length, p, false), change.color))
                change.color = ColorRGBA32(255, 255, 255, 255);
        }
        else if (kind == kKindSize)
            change.size = StringToInt(ParseValue(text, length, p, false).c_str());
        else if (kind == kKindMaterial)
            change.material = StringToInt(ParseValue(text, length, p, false).c_str());
        else if (kind == kKindQuad)
            ParseQuad(text, length, p, change);
        // A tag cut off by the end of the text ends there.
        while (p < length && text[p] != '>')
            ++p;
        // Both brackets count: a size=20 tag starting at 0 has its '>' at 8, so the length is 8 -
        // 0 + 1 = 9.
        change.length = (p < length ? p : length - 1) - start + 1;
        out.push_back(change);
        if (kind == kKindQuad && !closing)
        {
            // A quad closes itself with a zero-length change. The copy keeps added flags such as
            // colour, so the pair matches in CheckNesting; a written closing quad tag finds no
            // open quad and empties the list.
            TextFormatChange end = change;
            end.flags |= kFormatClosing;
            end.length = 0;
            out.push_back(end);
        }
        ++p;
    }
    if (!CheckNesting(out))
        out.clear();
}
}

// The base entry holds the caller's defaults, so Top is valid before the first change.
FormatStack::FormatStack(ColorRGBA32 color, int size, int style)
    : m_Entries(kMemTempAlloc)
{
    m_Entries.push_back(Entry {style, color, size, 0, {0, 0, 1, 1}});
}

void FormatStack::Apply(const TextFormatChange& change)
{
    if ((change.flags & kFormatClosing) != 0)
    {
        // The base entry stays: a stray closing change cannot empty the stack.
        if (m_Entries.size() > 1)
            m_Entries.pop_back();
        return;
    }
    // Starting from the enclosing entry lets a tag inherit what it does not set. Style bits add
    // up, 1 | 2 = 3, while colour, size and material replace the outer value.
    Entry entry = m_Entries.back();
    if (change.flags & kFormatBold)
        entry.style |= 1;
    if (change.flags & kFormatItalic)
        entry.style |= 2;
    if (change.flags & kFormatColor)
        entry.color = change.color;
    if (change.flags & kFormatSize)
        entry.size = change.size;
    if (change.flags & kFormatMaterial)
        entry.material = change.material;
    m_Entries.push_back(entry);
}
}
