/*
 * Supplies C++ functions for the engine's internal calls and registers them by name, so the script
 * GUI classes can run in a test without an engine. A test sets the fields of the global g, runs
 * GUI code and then reads back what the fakes recorded there. Offsets and styles keep their data
 * in static pools, reached through the native pointer inside each script object. Text is measured
 * and hit-tested on a fixed grid of 8 by 16 points, so expected positions can be worked out by
 * hand. RegisterGUIFakes has to run before script code makes one of these calls.
 */
#pragma once

// A recording stand-in for the engine's side of the immediate-mode GUI, shared by the script
// GUI's tests: one display, one event at a time, with its type, pointer, keys, control ids, hot
// and keyboard control, clips and clipboard as the engine would keep them.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Api.h"
#include "Scripts/Engine/gui/GUI.h"
#include "Scripts/Engine/gui/RectOffset.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"

namespace guifake
{
using namespace ZizavEngine;

// What the engine side holds for the one display these tests run on.
struct FakeGUIState
{
    // Read by get_rawType, get_type and GetTypeForControl alike. Use turns it to Used, and from
    // then on ControlID gives -1 until a test sets another type.
    std::int32_t type = EventType::Layout;
    Vector2 mouse {0.0f, 0.0f};
    Vector2 delta {0.0f, 0.0f};
    // Starts at 1 because 0 is what hot and keyboard hold at the start, so no control's id equals
    // their initial value. Nothing here sets it back between events: a test that sends a second
    // event must reset it if the controls are to get the same ids again.
    std::int32_t nextID = 1;
    std::int32_t hot = 0;
    std::int32_t keyboard = 0;
    std::int32_t depth = 1;
    std::int32_t screenWidth = 400, screenHeight = 300;
    // Grows with each push and is never shortened by a pop, so after a pass it still lists every
    // clip in the order pushed. Entry i of scrollOffsets belongs to entry i here.
    std::vector<Rect> clips;
    std::vector<Vector2> scrollOffsets;
    // Pushes minus pops; 0 after a pass means they balanced. It can't be taken from clips.size(),
    // which counts pushes alone.
    std::int32_t clipDepth = 0;
    std::int64_t now = 0;
    // The realtime since start-up and the latest input's, for the cursor's flashing.
    float realtime = 0.0f, lastInput = 0.0f;
    std::int32_t keyCode = 0;
    char16_t character = 0;
    std::int32_t modifiers = 0;
    std::int32_t clickCount = 1;
    std::u16string copyBuffer;
    std::u16string composition;
    bool textFieldInput = false;
    // What was logged, and the text fields drawn in this event: their records and texts.
    std::vector<std::string> logs;
    // DrawField adds to this list and to drawnTexts together, so the same index in both means the
    // same draw.
    std::vector<Internal_DrawWithTextSelectionArguments> drawnFields;
    std::vector<std::u16string> drawnTexts;
    // Styles drawn with explicit looks, and the control ids of those drawn by id.
    std::vector<Internal_DrawArguments> drawnPlain;
    // Draw2 fills this list, drawnContents and drawnRects in step, so one index describes one draw
    // in all three.
    std::vector<std::int32_t> drawnIds;
    // The texts of the contents drawn by id, and where they were drawn.
    std::vector<std::u16string> drawnContents;
    std::vector<Rect> drawnRects;
    // How often a style measured a height and a width range.
    std::int32_t heightsMeasured = 0;
    // Both counters only go up. Comparing the count before and after a call tells whether a layout
    // measured again or reused an earlier result.
    std::int32_t widthRangesMeasured = 0;
    // The default skin, made on first use in each test (static data is a root of the collector).
    GUISkin* skin = nullptr;
    // Every style's font (none unless a test gives one), and a font with glyphs for ASCII only.
    Font* styleFont = nullptr;
    Font* asciiFont = nullptr;
};
// An inline variable is one object for the whole program, so tests in several source files share
// it and see what an earlier test left unless they assign a new FakeGUIState.
inline FakeGUIState g;

inline std::int32_t* Offsets(RectOffset* self)
{
    // The order is left, right, top, bottom. StyleOffsets hands out blocks of the same layout, so
    // these accessors also work on a block inside a style's record.
    return static_cast<std::int32_t*>(self->nativeOffsets.m_value);
}
// Offset blocks come from a pool that lives as long as the program, so none is left unfreed.
inline std::vector<std::array<std::int32_t, 4>>& OffsetPool()
{
    // Sized once to 65536 blocks and not resized afterwards, because the script objects keep raw
    // pointers into it and a reallocation would leave them dangling.
    static std::vector<std::array<std::int32_t, 4>> pool(1 << 16);
    return pool;
}
inline void OffsetInit(RectOffset* self)
{
    // The counter wraps, so the 65537th Init returns the first block again. A test run must not
    // depend on more than 65536 offsets being alive together.
    static std::size_t next = 0;
    std::array<std::int32_t, 4>& block = OffsetPool()[next++ % OffsetPool().size()];
    // A block handed out a second time still holds its earlier user's numbers, so it is cleared
    // here.
    block = {0, 0, 0, 0};
    self->nativeOffsets.m_value = block.data();
}
inline void OffsetCleanup(RectOffset* self)
{
    // Only the link is cut; the block isn't handed back, and Init just moves on to the next one.
    // The accessors need a set pointer, so they may not be called after this.
    self->nativeOffsets.m_value = nullptr;
}
// The index is a template argument so that each field gets its own plain function with the
// signature the internal call expects: 0 is left, 1 right, 2 top and 3 bottom.
template<int I>
inline std::int32_t OffsetGet(RectOffset* self)
{
    return Offsets(self)[I];
}
template<int I>
inline void OffsetSet(RectOffset* self, std::int32_t value)
{
    Offsets(self)[I] = value;
}
inline std::int32_t OffsetHorizontal(RectOffset* self)
{
    return Offsets(self)[0] + Offsets(self)[1];
}
inline std::int32_t OffsetVertical(RectOffset* self)
{
    return Offsets(self)[2] + Offsets(self)[3];
}

// The style's native record as the engine's bindings keep it: border, margin, padding and
// overflow blocks and the measured values; from a pool like the offsets.
struct FakeStyle
{
    // Four blocks of four numbers, each left, right, top, bottom: border at 0 to 3, margin at 4 to
    // 7, padding at 8 to 11, overflow at 12 to 15. Code below that reads offsets[8] therefore
    // means the left padding.
    std::array<std::int32_t, 16> offsets {};
    std::int32_t fontSize = 0, imagePosition = 0, wordWrap = 0, stretchWidth = 1, stretchHeight = 0;
    // Zero means not fixed: the measuring functions then use the text and padding instead.
    float fixedWidth = 0.0f, fixedHeight = 0.0f;
    std::string name;
    // Eight states' text colours.
    std::array<Color, 8> textColors {};
    // Both shift the text origin, in the cursor functions too, so a point and the text index found
    // for it still agree after scrolling.
    Vector2 contentOffset {0.0f, 0.0f}, clipOffset {0.0f, 0.0f};
};
inline std::vector<FakeStyle>& StylePool()
{
    // 16384 records that must stay where they are: besides the style's own pointer, StyleOffsets
    // and StyleStatePtr give out addresses inside a record.
    static std::vector<FakeStyle> pool(1 << 14);
    return pool;
}
inline FakeStyle& StyleOf(GUIStyle* self)
{
    // Needs a style whose Init has run and whose Cleanup has not, since the pointer is used
    // without a test for null.
    return *static_cast<FakeStyle*>(self->m_Ptr.m_value);
}
inline void StyleInit(GUIStyle* self)
{
    static std::size_t next = 0;
    FakeStyle& style = StylePool()[next++ % StylePool().size()];
    // Resets the entire record to its defaults, such as stretchWidth 1, so that a record reused
    // after the counter wraps carries over no name, colour or size.
    style = FakeStyle {};
    self->m_Ptr.m_value = &style;
}
inline void StyleCleanup(GUIStyle* self)
{
    // The record itself stays in the pool untouched until StyleInit reaches it again, so block
    // pointers taken from it earlier still point at valid memory.
    self->m_Ptr.m_value = nullptr;
}
// Taking the member pointer as a template argument gives each field its own function without
// captured state, which can then be registered by address. StyleSet works the same way.
template<class T, T FakeStyle::*Field>
inline T StyleGet(GUIStyle* self)
{
    return StyleOf(self).*Field;
}
template<class T, T FakeStyle::*Field>
inline void StyleSet(GUIStyle* self, T value)
{
    StyleOf(self).*Field = value;
}
inline System::String* StyleName(GUIStyle* self)
{
    return System::String::New(StyleOf(self).name.c_str());
}
inline void StyleSetName(GUIStyle* self, System::String* value)
{
    // A null name is stored as an empty one, so StyleName gives back an empty string and not null.
    StyleOf(self).name = value != nullptr ? value->ToUtf8() : std::string();
}
inline void* StyleOffsets(GUIStyle* self, std::int32_t index)
{
    // Points into the record, so writing through the result changes the style at once. Index 2
    // gives element 8, the start of the padding; valid indices are 0 to 3.
    return StyleOf(self).offsets.data() + 4 * index;
}
inline void* StyleStatePtr(GUIStyle* self, std::int32_t index)
{
    // The address of the colour itself serves as the state's native handle, which is why the two
    // text colour functions below cast that handle straight to Color. The index is not checked and
    // must be 0 to 7.
    return &StyleOf(self).textColors[std::size_t(index)];
}
inline void StateSetTextColor(GUIStyleState* self, Color* c)
{
    *static_cast<Color*>(self->nativeHandle.m_value) = *c;
}
inline void StateTextColor(GUIStyleState* self, Color* c)
{
    *c = *static_cast<Color*>(self->nativeHandle.m_value);
}
inline void ContentOffset(GUIStyle* self, Vector2* value)
{
    *value = StyleOf(self).contentOffset;
}
inline void SetContentOffset(GUIStyle* self, Vector2* value)
{
    StyleOf(self).contentOffset = *value;
}
inline void SetClipOffset(GUIStyle* self, Vector2* value)
{
    // Kept apart from contentOffset, so a caller can scroll a field's text without losing the
    // offset the style was given.
    StyleOf(self).clipOffset = *value;
}
// Text from the padded top left moved by both offsets, eight points a character and a line of
// 16 per paragraph.
inline Vector2 FakeTextOrigin(const FakeStyle& style, Rect* position)
{
    // Elements 8 and 10 are the left and top padding. With a rect at (10, 20), padding 3 all round
    // and a clip offset of (-16, 0), the text starts at (10 + 3 - 16, 20 + 3) = (-3, 23).
    return Vector2 {position->m_XMin + float(style.offsets[8]) + style.contentOffset.x + style.clipOffset.x,
        position->m_YMin + float(style.offsets[10]) + style.contentOffset.y + style.clipOffset.y};
}
inline std::u16string FakeText(GUIContent* content)
{
    // Missing content and content without text both count as empty text, so callers need no null
    // test of their own.
    System::String* text = content != nullptr ? content->get_text() : nullptr;
    return text != nullptr ? std::u16string(text->Chars(), std::size_t(text->get_Length())) : std::u16string();
}
inline void FakeCursorPosition(void* target, Rect* position, GUIContent* content, std::int32_t index, Vector2* at)
{
    const std::u16string text = FakeText(content);
    // An index outside the text is moved to the nearest end, so the loop below can't read past the
    // string.
    index = std::clamp(index, 0, std::int32_t(text.size()));
    std::int32_t start = 0, line = 0;
    // Only newlines before the index count. A cursor right in front of a newline thus stays at the
    // end of its own line.
    for (std::int32_t i = 0; i < index; ++i)
        if (text[std::size_t(i)] == u'\n')
        {
            start = i + 1;
            ++line;
        }
    const Vector2 origin = FakeTextOrigin(*static_cast<FakeStyle*>(target), position);
    *at = Vector2 {origin.x + 8.0f * float(index - start), origin.y + 16.0f * float(line)};
}
// The reverse of FakeCursorPosition on the same grid: picks the line from y first, then the
// nearest character edge in that line from x.
inline std::int32_t FakeCursorIndex(void* target, Rect* position, GUIContent* content, Vector2* point)
{
    const std::u16string text = FakeText(content);
    const Vector2 origin = FakeTextOrigin(*static_cast<FakeStyle*>(target), position);
    const float x = point->x - origin.x, y = point->y - origin.y;
    const std::int32_t n = std::int32_t(text.size());
    const std::int32_t wanted = y < 0.0f ? 0 : std::int32_t(y / 16.0f);
    std::int32_t start = 0;
    for (std::int32_t line = 0; line < wanted; ++line)
    {
        std::int32_t next = start;
        while (next < n && text[std::size_t(next)] != u'\n')
            ++next;
        // The text has fewer lines than wanted, so the search stays on the last one. For "ab",
        // newline, "cd" and y = 100, six lines down are wanted but start stops at 3.
        if (next >= n)
            break;
        start = next + 1;
    }
    // end is the newline or the end of the text. It is itself a candidate below, so a point far to
    // the right puts the cursor after the line's last character.
    std::int32_t end = start;
    while (end < n && text[std::size_t(end)] != u'\n')
        ++end;
    std::int32_t best = start;
    float bestDistance = std::abs(x);
    // The comparison is strict, so a tie keeps the left edge: x = 4 lies midway between 0 and 8
    // and gives the line's first index. With three characters, x = 13 is 5 from the edge at 8 and
    // 3 from the edge at 16, so it gives the second index after the start.
    for (std::int32_t i = start + 1; i <= end; ++i)
        if (const float distance = std::abs(8.0f * float(i - start) - x); distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    return best;
}
inline std::int32_t RawType(Event*)
{
    return g.type;
}
inline void SetType(Event*, std::int32_t type)
{
    g.type = type;
}
inline std::int32_t TypeForControl(Event*, std::int32_t)
{
    // The control id is ignored: a control sees the raw type even while another one is hot, so
    // code under test has to compare with the hot control itself.
    return g.type;
}
inline void MousePosition(Event*, Vector2* p)
{
    *p = g.mouse;
}
inline void MouseDelta(Event*, Vector2* d)
{
    *d = g.delta;
}
inline std::int32_t ClickCount(Event*)
{
    return g.clickCount;
}
inline std::int32_t KeyCode(Event*)
{
    return g.keyCode;
}
inline void SetKeyCode(Event*, std::int32_t value)
{
    g.keyCode = value;
}
inline char16_t Character(Event*)
{
    return g.character;
}
inline void SetCharacter(Event*, char16_t value)
{
    g.character = value;
}
inline std::int32_t Modifiers(Event*)
{
    return g.modifiers;
}
inline void SetModifiers(Event*, std::int32_t value)
{
    g.modifiers = value;
}
inline System::String* CopyBuffer()
{
    return System::String::NewUtf16(g.copyBuffer.data(), std::int32_t(g.copyBuffer.size()));
}
inline void SetCopyBuffer(System::String* text)
{
    // Setting null empties the clipboard. The length is passed along, so a null character inside
    // the text doesn't cut it short.
    g.copyBuffer = text != nullptr ? std::u16string(text->Chars(), std::size_t(text->get_Length())) : std::u16string();
}
inline System::String* Composition()
{
    return System::String::NewUtf16(g.composition.data(), std::int32_t(g.composition.size()));
}
inline void CompositionCursor(Vector2*) {}
inline void SetTextFieldInput(std::int32_t on)
{
    // Flags cross the internal calls as 32-bit integers, here and in SetChanged and
    // PageScrollbars.
    g.textFieldInput = on != 0;
}
inline float LineHeight(void*)
{
    // Has to equal the line step in FakeCursorPosition and FakeCursorIndex, or moving the cursor
    // up and down by line heights would miss lines.
    return 16.0f;
}
// Every character but U+FFFF has a glyph, except that the ASCII font has none past ASCII.
inline bool HasCharacter(Font* font, char16_t c)
{
    // The fonts are compared by pointer. While no ASCII font is set, a non-null font has glyphs
    // past ASCII too.
    return c != 0xFFFF && (font != g.asciiFont || c < 0x80);
}
inline System::Object* StyleFont(System::Object*)
{
    return g.styleFont;
}
inline void CreateFont(Font*, System::String*) {}
inline float Realtime()
{
    // Time stands still until a test changes the field, which keeps flashing cursors repeatable.
    return g.realtime;
}
inline float LastInput()
{
    return g.lastInput;
}
inline float FlashSpeed()
{
    return 2.0f;
}
inline void DrawField(GUIContent* content, Internal_DrawWithTextSelectionArguments* arguments)
{
    // Stores a copy of the record, so the caller may reuse or drop its own after the draw.
    g.drawnFields.push_back(*arguments);
    System::String* text = content != nullptr ? content->get_text() : nullptr;
    g.drawnTexts.push_back(text != nullptr ? std::u16string(text->Chars(), std::size_t(text->get_Length())) : std::u16string());
}
inline void Log(std::int32_t, System::String* message, Object*)
{
    // The first argument and the object are dropped, so messages of every kind land in one list,
    // in order. A null message is logged as an empty string.
    g.logs.push_back(message != nullptr ? message->ToUtf8() : std::string());
}
inline std::int32_t OperatingSystemFamily()
{
    // A constant, so code that branches on the system family takes the same path on every machine
    // that runs the tests.
    return 0;
}
inline void Use(Event*)
{
    // Only the type changes; the key, character and pointer fields keep their values and can still
    // be read after the event is used.
    g.type = EventType::Used;
}
// One display, one event: every script event reads the fake's fields.
inline void EventInit(Event*, std::int32_t) {}
inline void EventCleanup(Event*) {}
inline void EventSetDisplay(Event*, std::int32_t) {}
// The native event is ignored as well, so changing which script event is current doesn't change
// what the getters return.
inline void EventAdopt(Event*, void*) {}
// Ids follow the order of requests in each event, as the engine's id list gives them.
inline std::int32_t ControlID(std::int32_t, std::int32_t)
{
    // A used event gives -1 and leaves the counter alone. Two requests, a Use and a third request
    // return 1, 2 and -1. Hint and focus play no part, so a control keeps its id between passes
    // only if the same requests come before it.
    return g.type == EventType::Used ? -1 : g.nextID++;
}
inline std::int32_t ControlID2(std::int32_t hint, std::int32_t focus, Rect*)
{
    // Shares the counter with ControlID, so requests with and without a rect are numbered in one
    // sequence.
    return ControlID(hint, focus);
}
inline std::int32_t Hot()
{
    return g.hot;
}
inline void SetHot(std::int32_t id)
{
    g.hot = id;
}
inline std::int32_t Keyboard()
{
    return g.keyboard;
}
inline void SetKeyboard(std::int32_t id)
{
    g.keyboard = id;
}
inline std::int32_t Depth()
{
    return g.depth;
}
inline float PixelsPerPoint()
{
    // At one pixel a point, the screen size in g reads the same in both units.
    return 1.0f;
}
inline std::int32_t ScreenWidth()
{
    return g.screenWidth;
}
inline std::int32_t ScreenHeight()
{
    return g.screenHeight;
}
// Eight points a character, 16 high.
inline void TextSize(System::String* text, std::int32_t, float, Vector2* size)
{
    *size = Vector2 {8.0f * static_cast<float>(text->get_Length()), 16.0f};
}
// Stands in for both internal calls that take and return nothing, Internal_ExitGUI and
// InternalRepaintEditorWindow.
inline void Nothing() {}
inline void SetChanged(std::int32_t) {}
inline void SetColor(const Color*) {}
inline std::int32_t PageScrollbars()
{
    return 1;
}
inline void Draw2(void*, Rect* rect, GUIContent* content, std::int32_t id, std::int32_t)
{
    g.drawnIds.push_back(id);
    g.drawnRects.push_back(*rect);
    System::String* text = content != nullptr ? content->get_text() : nullptr;
    g.drawnContents.push_back(text != nullptr ? std::u16string(text->Chars(), std::size_t(text->get_Length())) : std::u16string());
}
inline void DrawWithArguments(GUIContent*, Internal_DrawArguments* arguments)
{
    // Goes to a list of its own, so draws with explicit looks never mix with the id draws of Draw2
    // or the fields of DrawField.
    g.drawnPlain.push_back(*arguments);
}
// Eight points a character, 16 high, with the padding (offset block 2); fixed sizes win.
inline Vector2 FakeTextSize(GUIContent* content)
{
    System::String* text = content != nullptr ? content->get_text() : nullptr;
    // Newlines are counted as ordinary characters here, unlike in the cursor functions: "ab",
    // newline, "cd" measures 40 by 16, not two lines.
    return Vector2 {text != nullptr ? 8.0f * static_cast<float>(text->get_Length()) : 0.0f, 16.0f};
}
// Adds the padding to the text and then lets fixed sizes replace the sum, padding included. "Play"
// on the default button, with padding 6 on each side, is 32 + 12 = 44 wide and 16 + 12 = 28 high.
inline void FakeCalcSize(void* target, GUIContent* content, Vector2* size)
{
    const FakeStyle& style = *static_cast<FakeStyle*>(target);
    const Vector2 text = FakeTextSize(content);
    *size = Vector2 {text.x + float(style.offsets[8] + style.offsets[9]), text.y + float(style.offsets[10] + style.offsets[11])};
    if (style.fixedWidth != 0.0f)
        size->x = style.fixedWidth;
    if (style.fixedHeight != 0.0f)
        size->y = style.fixedHeight;
}
inline void FakeCalcSizeWithConstraints(void* target, GUIContent* content, Vector2*, Vector2* size)
{
    // The constraints are ignored, so the result may exceed the limits the caller passed.
    FakeCalcSize(target, content, size);
}
inline float FakeCalcHeight(void* target, GUIContent* content, float)
{
    // Counted on each call, whatever comes out. The width argument is unused, so narrow wrapped
    // text does not get taller.
    ++g.heightsMeasured;
    Vector2 size {};
    FakeCalcSize(target, content, &size);
    return size.y;
}
inline void FakeCalcMinMaxWidth(void* target, GUIContent* content, float* minWidth, float* maxWidth)
{
    ++g.widthRangesMeasured;
    const FakeStyle& style = *static_cast<FakeStyle*>(target);
    Vector2 size {};
    FakeCalcSize(target, content, &size);
    *maxWidth = size.x;
    // The padding is taken off first so that the 32-point cap applies to the text alone. Ten
    // characters on a wrapping style with padding 2 and 2 give a maximum of 84 and a minimum of 32
    // + 4 = 36. Without wrapping, or with a fixed width, the two are equal.
    const float padding = float(style.offsets[8] + style.offsets[9]);
    *minWidth = style.fixedWidth == 0.0f && style.wordWrap != 0 ? std::min(size.x - padding, 32.0f) + padding : size.x;
}
inline void FakeSetDefaultFont(System::Object*) {}
// A script data object made outside the engine stands for a live one.
inline void FakeCreateScriptableObject(ScriptableObject* self)
{
    // Only its address is used, to make the pointer non-null. Every object gets the same address,
    // so it can't tell two objects apart.
    static int s_Native = 0;
    self->m_CachedPtr.m_value = &s_Native;
}
// The built-in look the data set's skin has: text labels, boxed buttons and boxes, 15-point
// scrollbars with 15-point buttons, a 10-point slider thumb.
inline void FakeOffsets(GUIStyle* style, std::int32_t index, std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom)
{
    // Writes straight into the style's native record; index 1 is the margin and index 2 the
    // padding, the two blocks the skin below sets.
    std::int32_t* o = StyleOf(style).offsets.data() + 4 * index;
    o[0] = left;
    o[1] = right;
    o[2] = top;
    o[3] = bottom;
}
inline GUISkin* FakeDefaultSkin(std::int32_t)
{
    // A reference to the field in g, so the assignment below fills the cache, and a test that
    // starts with a fresh g gets a new skin. The argument is ignored: every request within a test
    // shares one skin.
    GUISkin*& s_Skin = g.skin;
    if (s_Skin != nullptr)
        return s_Skin;
    // Stored in g before anything else is made, so the collector can reach the skin while the font
    // and the styles are allocated.
    s_Skin = plat::do2rur::New<GUISkin>();
    s_Skin->m_Font = plat::do2rur::New<Font>();
    s_Skin->BuildStyleTable();
    // With 3 above and 3 below, a label without a fixed height is 16 + 6 = 22 points high.
    FakeOffsets(s_Skin->m_label, 2, 2, 2, 3, 3);
    FakeOffsets(s_Skin->m_label, 1, 4, 4, 2, 2);
    // Turns on the lower minimum width in FakeCalcMinMaxWidth, so long labels can shrink in a
    // layout while buttons hold their full width.
    s_Skin->m_label->set_wordWrap(true);
    FakeOffsets(s_Skin->m_button, 2, 6, 6, 6, 6);
    FakeOffsets(s_Skin->m_button, 1, 4, 4, 4, 4);
    FakeOffsets(s_Skin->m_box, 2, 4, 4, 4, 4);
    FakeOffsets(s_Skin->m_box, 1, 4, 4, 4, 4);
    FakeOffsets(s_Skin->m_textField, 2, 3, 3, 3, 3);
    FakeOffsets(s_Skin->m_textField, 1, 4, 4, 2, 2);
    FakeOffsets(s_Skin->m_window, 2, 8, 8, 20, 8);
    s_Skin->m_horizontalSlider->set_fixedHeight(12.0f);
    FakeOffsets(s_Skin->m_horizontalSlider, 1, 4, 4, 4, 4);
    // Fixed in both directions, so the thumb measures 10 by 12 whatever its content.
    s_Skin->m_horizontalSliderThumb->set_fixedWidth(10.0f);
    s_Skin->m_horizontalSliderThumb->set_fixedHeight(12.0f);
    s_Skin->m_horizontalScrollbar->set_fixedHeight(15.0f);
    FakeOffsets(s_Skin->m_horizontalScrollbar, 1, 0, 0, 1, 0);
    s_Skin->m_horizontalScrollbarThumb->set_fixedHeight(15.0f);
    // With no text, the padding alone gives the thumb a measured width of 8 + 8 = 16, while its
    // height stays at the fixed 15.
    FakeOffsets(s_Skin->m_horizontalScrollbarThumb, 2, 8, 8, 0, 0);
    s_Skin->m_horizontalScrollbarLeftButton->set_fixedWidth(15.0f);
    s_Skin->m_horizontalScrollbarRightButton->set_fixedWidth(15.0f);
    s_Skin->m_verticalScrollbar->set_fixedWidth(15.0f);
    // A left margin of 1, the counterpart of the top margin of 1 on the horizontal scrollbar.
    FakeOffsets(s_Skin->m_verticalScrollbar, 1, 1, 0, 0, 0);
    s_Skin->m_verticalScrollbarThumb->set_fixedWidth(15.0f);
    // Along this axis the 16-point text height is added even for empty content, so the thumb
    // measures 16 + 16 = 32 high, not 16 like the horizontal one's width.
    FakeOffsets(s_Skin->m_verticalScrollbarThumb, 2, 0, 0, 8, 8);
    s_Skin->m_verticalScrollbarUpButton->set_fixedHeight(15.0f);
    s_Skin->m_verticalScrollbarDownButton->set_fixedHeight(15.0f);
    return s_Skin;
}
// Copies the rect and scroll offset, since the caller's may be gone when the test looks. The last
// two arguments are not recorded.
inline void ClipPush(Rect* r, Vector2* scrollOffset, Vector2*, std::int32_t)
{
    g.clips.push_back(*r);
    g.scrollOffsets.push_back(*scrollOffset);
    ++g.clipDepth;
}
inline void ClipPop()
{
    // Leaves clips and scrollOffsets as they are, so a test can inspect them after the pass.
    --g.clipDepth;
}
inline std::int32_t DoButton(Rect*, GUIContent*, void*)
{
    // Reports no press for any event and records nothing, so a button drawn through this call is
    // never clicked.
    return 0;
}
inline void DoLabel(Rect*, GUIContent*, void*) {}

// Connects every fake to the script side and then makes the event current, which itself goes
// through Event calls registered here and so has to come last.
inline void RegisterGUIFakes()
{
    // Skins and styles hold fonts.
    RegisterZizavEngineTextRenderingModule();
    struct Call
    {
        const char* name;
        const void* function;
    };
    // The casts erase the function types, so the compiler can't check them: each fake must have
    // exactly the parameters and return type its caller uses. A name must match the one the script
    // side looks up, and one function may serve several names, as RawType does.
    const Call calls[] = {
        {"ZizavEngine.RectOffset::Init", reinterpret_cast<const void*>(&OffsetInit)},
        {"ZizavEngine.RectOffset::Cleanup", reinterpret_cast<const void*>(&OffsetCleanup)},
        {"ZizavEngine.RectOffset::get_left", reinterpret_cast<const void*>(&OffsetGet<0>)},
        {"ZizavEngine.RectOffset::set_left", reinterpret_cast<const void*>(&OffsetSet<0>)},
        {"ZizavEngine.RectOffset::get_right", reinterpret_cast<const void*>(&OffsetGet<1>)},
        {"ZizavEngine.RectOffset::set_right", reinterpret_cast<const void*>(&OffsetSet<1>)},
        {"ZizavEngine.RectOffset::get_top", reinterpret_cast<const void*>(&OffsetGet<2>)},
        {"ZizavEngine.RectOffset::set_top", reinterpret_cast<const void*>(&OffsetSet<2>)},
        {"ZizavEngine.RectOffset::get_bottom", reinterpret_cast<const void*>(&OffsetGet<3>)},
        {"ZizavEngine.RectOffset::set_bottom", reinterpret_cast<const void*>(&OffsetSet<3>)},
        {"ZizavEngine.RectOffset::get_horizontal", reinterpret_cast<const void*>(&OffsetHorizontal)},
        {"ZizavEngine.RectOffset::get_vertical", reinterpret_cast<const void*>(&OffsetVertical)},
        {"ZizavEngine.GUIStyle::Init", reinterpret_cast<const void*>(&StyleInit)},
        {"ZizavEngine.GUIStyle::Cleanup", reinterpret_cast<const void*>(&StyleCleanup)},
        {"ZizavEngine.GUIStyle::get_name", reinterpret_cast<const void*>(&StyleName)},
        {"ZizavEngine.GUIStyle::set_name", reinterpret_cast<const void*>(&StyleSetName)},
        {"ZizavEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr", reinterpret_cast<const void*>(&StyleOffsets)},
        {"ZizavEngine.GUIStyle::get_fontSize", reinterpret_cast<const void*>(&StyleGet<std::int32_t, &FakeStyle::fontSize>)},
        {"ZizavEngine.GUIStyle::set_fontSize", reinterpret_cast<const void*>(&StyleSet<std::int32_t, &FakeStyle::fontSize>)},
        {"ZizavEngine.GUIStyle::get_imagePosition", reinterpret_cast<const void*>(&StyleGet<std::int32_t, &FakeStyle::imagePosition>)},
        {"ZizavEngine.GUIStyle::set_imagePosition", reinterpret_cast<const void*>(&StyleSet<std::int32_t, &FakeStyle::imagePosition>)},
        {"ZizavEngine.GUIStyle::get_wordWrap", reinterpret_cast<const void*>(&StyleGet<std::int32_t, &FakeStyle::wordWrap>)},
        {"ZizavEngine.GUIStyle::set_wordWrap", reinterpret_cast<const void*>(&StyleSet<std::int32_t, &FakeStyle::wordWrap>)},
        {"ZizavEngine.GUIStyle::get_stretchWidth", reinterpret_cast<const void*>(&StyleGet<std::int32_t, &FakeStyle::stretchWidth>)},
        {"ZizavEngine.GUIStyle::set_stretchWidth", reinterpret_cast<const void*>(&StyleSet<std::int32_t, &FakeStyle::stretchWidth>)},
        {"ZizavEngine.GUIStyle::get_stretchHeight", reinterpret_cast<const void*>(&StyleGet<std::int32_t, &FakeStyle::stretchHeight>)},
        {"ZizavEngine.GUIStyle::set_stretchHeight", reinterpret_cast<const void*>(&StyleSet<std::int32_t, &FakeStyle::stretchHeight>)},
        {"ZizavEngine.GUIStyle::get_fixedWidth", reinterpret_cast<const void*>(&StyleGet<float, &FakeStyle::fixedWidth>)},
        {"ZizavEngine.GUIStyle::set_fixedWidth", reinterpret_cast<const void*>(&StyleSet<float, &FakeStyle::fixedWidth>)},
        {"ZizavEngine.GUIStyle::get_fixedHeight", reinterpret_cast<const void*>(&StyleGet<float, &FakeStyle::fixedHeight>)},
        {"ZizavEngine.GUIStyle::set_fixedHeight", reinterpret_cast<const void*>(&StyleSet<float, &FakeStyle::fixedHeight>)},
        {"ZizavEngine.Event::get_rawType", reinterpret_cast<const void*>(&RawType)},
        {"ZizavEngine.Event::get_type", reinterpret_cast<const void*>(&RawType)},
        {"ZizavEngine.Event::set_type", reinterpret_cast<const void*>(&SetType)},
        {"ZizavEngine.Event::GetTypeForControl", reinterpret_cast<const void*>(&TypeForControl)},
        {"ZizavEngine.Event::Internal_GetMousePosition", reinterpret_cast<const void*>(&MousePosition)},
        {"ZizavEngine.Event::Internal_GetMouseDelta", reinterpret_cast<const void*>(&MouseDelta)},
        {"ZizavEngine.Event::get_clickCount", reinterpret_cast<const void*>(&ClickCount)},
        {"ZizavEngine.Event::Internal_Use", reinterpret_cast<const void*>(&Use)},
        {"ZizavEngine.Event::Init", reinterpret_cast<const void*>(&EventInit)},
        {"ZizavEngine.Event::Cleanup", reinterpret_cast<const void*>(&EventCleanup)},
        {"ZizavEngine.Event::set_displayIndex", reinterpret_cast<const void*>(&EventSetDisplay)},
        {"ZizavEngine.Event::Internal_SetNativeEvent", reinterpret_cast<const void*>(&EventAdopt)},
        {"ZizavEngine.GUIUtility::GetControlID", reinterpret_cast<const void*>(&ControlID)},
        {"ZizavEngine.GUIUtility::INTERNAL_CALL_Internal_GetNextControlID2", reinterpret_cast<const void*>(&ControlID2)},
        {"ZizavEngine.GUIUtility::Internal_GetHotControl", reinterpret_cast<const void*>(&Hot)},
        {"ZizavEngine.GUIUtility::Internal_SetHotControl", reinterpret_cast<const void*>(&SetHot)},
        {"ZizavEngine.GUIUtility::Internal_GetKeyboardControl", reinterpret_cast<const void*>(&Keyboard)},
        {"ZizavEngine.GUIUtility::Internal_SetKeyboardControl", reinterpret_cast<const void*>(&SetKeyboard)},
        {"ZizavEngine.GUIUtility::Internal_GetGUIDepth", reinterpret_cast<const void*>(&Depth)},
        {"ZizavEngine.GUIUtility::Internal_ExitGUI", reinterpret_cast<const void*>(&Nothing)},
        {"ZizavEngine.GUI::set_changed", reinterpret_cast<const void*>(&SetChanged)},
        {"ZizavEngine.GUI::INTERNAL_set_color", reinterpret_cast<const void*>(&SetColor)},
        {"ZizavEngine.GUI::get_usePageScrollbars", reinterpret_cast<const void*>(&PageScrollbars)},
        {"ZizavEngine.GUI::InternalRepaintEditorWindow", reinterpret_cast<const void*>(&Nothing)},
        {"ZizavEngine.GUIUtility::Internal_GetPixelsPerPoint", reinterpret_cast<const void*>(&PixelsPerPoint)},
        {"ZizavEngine.Screen::get_width", reinterpret_cast<const void*>(&ScreenWidth)},
        {"ZizavEngine.Screen::get_height", reinterpret_cast<const void*>(&ScreenHeight)},
        {"ZizavEngine.GUIStyle::Internal_CalcTextSize", reinterpret_cast<const void*>(&TextSize)},
        {"ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2", reinterpret_cast<const void*>(&Draw2)},
        {"ZizavEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr", reinterpret_cast<const void*>(&StyleStatePtr)},
        {"ZizavEngine.GUIStyle::INTERNAL_get_contentOffset", reinterpret_cast<const void*>(&ContentOffset)},
        {"ZizavEngine.GUIStyle::INTERNAL_set_contentOffset", reinterpret_cast<const void*>(&SetContentOffset)},
        {"ZizavEngine.GUIStyle::INTERNAL_set_Internal_clipOffset", reinterpret_cast<const void*>(&SetClipOffset)},
        {"ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition", reinterpret_cast<const void*>(&FakeCursorPosition)},
        {"ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex", reinterpret_cast<const void*>(&FakeCursorIndex)},
        {"ZizavEngine.GUIStyleState::INTERNAL_set_textColor", reinterpret_cast<const void*>(&StateSetTextColor)},
        {"ZizavEngine.GUIStyleState::INTERNAL_get_textColor", reinterpret_cast<const void*>(&StateTextColor)},
        {"ZizavEngine.GUIStyle::Internal_Draw", reinterpret_cast<const void*>(&DrawWithArguments)},
        {"ZizavEngine.GUIStyle::Internal_CalcSize", reinterpret_cast<const void*>(&FakeCalcSize)},
        {"ZizavEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints", reinterpret_cast<const void*>(&FakeCalcSizeWithConstraints)},
        {"ZizavEngine.GUIStyle::Internal_CalcHeight", reinterpret_cast<const void*>(&FakeCalcHeight)},
        {"ZizavEngine.GUIStyle::Internal_CalcMinMaxWidth", reinterpret_cast<const void*>(&FakeCalcMinMaxWidth)},
        {"ZizavEngine.GUIStyle::SetDefaultFont", reinterpret_cast<const void*>(&FakeSetDefaultFont)},
        {"ZizavEngine.ScriptableObject::Internal_CreateScriptableObject", reinterpret_cast<const void*>(&FakeCreateScriptableObject)},
        {"ZizavEngine.GUIUtility::Internal_GetDefaultSkin", reinterpret_cast<const void*>(&FakeDefaultSkin)},
        {"ZizavEngine.GUIClip::INTERNAL_CALL_Internal_Push", reinterpret_cast<const void*>(&ClipPush)},
        {"ZizavEngine.GUIClip::Internal_Pop", reinterpret_cast<const void*>(&ClipPop)},
        {"ZizavEngine.GUI::INTERNAL_CALL_DoButton", reinterpret_cast<const void*>(&DoButton)},
        {"ZizavEngine.GUI::INTERNAL_CALL_DoLabel", reinterpret_cast<const void*>(&DoLabel)},
        {"ZizavEngine.Event::get_keyCode", reinterpret_cast<const void*>(&KeyCode)},
        {"ZizavEngine.Event::set_keyCode", reinterpret_cast<const void*>(&SetKeyCode)},
        {"ZizavEngine.Event::get_character", reinterpret_cast<const void*>(&Character)},
        {"ZizavEngine.Event::set_character", reinterpret_cast<const void*>(&SetCharacter)},
        {"ZizavEngine.Event::get_modifiers", reinterpret_cast<const void*>(&Modifiers)},
        {"ZizavEngine.Event::set_modifiers", reinterpret_cast<const void*>(&SetModifiers)},
        {"ZizavEngine.GUIUtility::get_systemCopyBuffer", reinterpret_cast<const void*>(&CopyBuffer)},
        {"ZizavEngine.GUIUtility::set_systemCopyBuffer", reinterpret_cast<const void*>(&SetCopyBuffer)},
        {"ZizavEngine.GUIUtility::set_textFieldInput", reinterpret_cast<const void*>(&SetTextFieldInput)},
        {"ZizavEngine.Input::get_compositionString", reinterpret_cast<const void*>(&Composition)},
        {"ZizavEngine.Input::INTERNAL_set_compositionCursorPos", reinterpret_cast<const void*>(&CompositionCursor)},
        {"ZizavEngine.GUIStyle::Internal_GetLineHeight", reinterpret_cast<const void*>(&LineHeight)},
        {"ZizavEngine.Font::HasCharacter", reinterpret_cast<const void*>(&HasCharacter)},
        {"ZizavEngine.Font::Internal_CreateFont", reinterpret_cast<const void*>(&CreateFont)},
        {"ZizavEngine.GUIStyle::GetFontInternal", reinterpret_cast<const void*>(&StyleFont)},
        {"ZizavEngine.GUIStyle::Internal_DrawWithTextSelection", reinterpret_cast<const void*>(&DrawField)},
        {"ZizavEngine.Time::get_realtimeSinceStartup", reinterpret_cast<const void*>(&Realtime)},
        {"ZizavEngine.GUIStyle::Internal_GetCursorFlashOffset", reinterpret_cast<const void*>(&LastInput)},
        {"ZizavEngine.GUISettings::Internal_GetCursorFlashSpeed", reinterpret_cast<const void*>(&FlashSpeed)},
        {"ZizavEngine.DebugLogHandler::Internal_Log", reinterpret_cast<const void*>(&Log)},
        {"ZizavEngine.SystemInfo::get_operatingSystemFamily", reinterpret_cast<const void*>(&OperatingSystemFamily)},
    };
    // The names are string literals and the functions are static code, so both outlive the local
    // table.
    for (const Call& call : calls)
        do2rur_add_internal_call(call.name, call.function);
    // What the engine does before every pass.
    Event::Internal_MakeMasterEventCurrent(0);
}
}
