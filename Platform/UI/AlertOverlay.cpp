/*
 * Lays out an alert for a given frame size and paints it into the frame's pixels with FreeType.
 * Draw and ButtonAt both go through LayOutWith, so a click is tested against the same rectangles
 * that were painted, provided the frame size is the same. The public entry points take the font
 * lock, directly or through LayOut, and the helpers below them rely on it being held. Without a
 * font the panel and buttons are still drawn, but no text.
 */
#include "Platform/UI/AlertOverlay.h"

#include "Platform/UI/AlertView.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <mutex>

namespace plat::ui
{
namespace
{
// The system font of Debian's fonts package.
constexpr const char* kAlertFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kTitlePixels = 16;
constexpr int kTextPixels = 13;
constexpr int kMargin = 12;
constexpr int kButtonHeight = 28;

struct Color
{
    uint8_t r, g, b;
};
constexpr Color kPanel {246, 246, 246};
constexpr Color kButton {222, 228, 240};
constexpr Color kButtonText {20, 90, 200};
constexpr Color kText {20, 20, 20};

// A null `face` marks the font as unusable; the helpers test that instead of an error code.
struct Font
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    Font()
    {
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kAlertFontFile, 0, &face) != 0)
            face = nullptr;
    }
    ~Font()
    {
        // The face goes first: closing the library also destroys the faces still open in it.
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

// Guards the one shared face, whose pixel size and glyph slot change with each measured or drawn
// character.
std::mutex& FontMutex()
{
    static std::mutex mutex;
    return mutex;
}

Font& TheFont()
{
    // Loaded on first use; a failed load is not tried again.
    static Font font;
    return font;
}

// Decodes UTF-8 without rejecting bad input: a stray continuation byte counts as a character of
// its own, and a sequence cut off by the end of the text yields the bits read so far.
std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<unsigned char>(text[i]);
        const int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2
                                      : (c >> 4) == 14  ? 3
                                      : (c >> 3) == 30  ? 4
                                                        : 1;
        // The mask drops the length bits of the lead byte. For C3 A9 the length is 2, C3 & 1F
        // gives 3, and (3 << 6) | 29 gives E9, "é".
        uint32_t point = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<size_t>(length);
    }
    return points;
}

// Advance of a text in pixels at a size; the font lock is held.
int Measure(Font& font, const std::string& text, int pixels)
{
    // A rough guess of half the pixel size per byte, so that wrapping and layout still work
    // without a font.
    if (font.face == nullptr)
        return static_cast<int>(text.size()) * pixels / 2;
    FT_Set_Pixel_Sizes(font.face, 0, static_cast<FT_UInt>(pixels));
    // Advances are in 1/64 pixel. They are cut to whole pixels one glyph at a time, as Text does,
    // so measured and drawn widths agree.
    int width = 0;
    for (uint32_t point : CodePoints(text))
        if (FT_Load_Char(font.face, point, FT_LOAD_DEFAULT) == 0)
            width += static_cast<int>(font.face->glyph->advance.x >> 6);
    return width;
}

// Greedy lines of whole words no wider than `width`.
std::vector<std::string> Wrap(Font& font, const std::string& text, int pixels, int width)
{
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    // `<=` lets the last word through when `end` is the text's size; `start` then passes the size
    // and the loop ends. Empty text gives no lines.
    while (start <= text.size())
    {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string joined = line.empty() ? word : line + " " + word;
        // A line is only broken when it already holds something, so a single word wider than
        // `width` stays whole and sticks out.
        if (!line.empty() && Measure(font, joined, pixels) > width)
        {
            lines.push_back(line);
            line = word;
        }
        else
            line = joined;
        // A newline ends the line even when it is empty, so "a\n\nb" gives three lines, while a
        // newline at the very end adds none.
        if (end < text.size() && text[end] == '\n')
        {
            lines.push_back(line);
            line.clear();
        }
        start = end + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

struct Canvas
{
    uint32_t width, height;
    uint8_t* rgba;

    // Pixels outside the frame are dropped here, so callers may pass rectangles and glyphs that
    // stick out.
    void Blend(int x, int y, Color color, unsigned alpha)
    {
        if (x < 0 || y < 0 || x >= static_cast<int>(width) || y >= static_cast<int>(height) || alpha == 0)
            return;
        uint8_t* pixel = rgba + (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4;
        // Alpha 255 replaces the pixel and lower values mix: black at 110 over a white channel
        // leaves 255 * 145 / 255 = 145.
        pixel[0] = static_cast<uint8_t>((color.r * alpha + pixel[0] * (255 - alpha)) / 255);
        pixel[1] = static_cast<uint8_t>((color.g * alpha + pixel[1] * (255 - alpha)) / 255);
        pixel[2] = static_cast<uint8_t>((color.b * alpha + pixel[2] * (255 - alpha)) / 255);
        pixel[3] = 255;
    }
    void Fill(const AlertOverlay::Rect& rect, Color color, unsigned alpha = 255)
    {
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                Blend(x, y, color, alpha);
    }
    // Text with its baseline at `baseline`, starting at `x`; the font lock is held.
    void Text(Font& font, const std::string& text, int pixels, int x, int baseline, Color color)
    {
        if (font.face == nullptr)
            return;
        FT_Set_Pixel_Sizes(font.face, 0, static_cast<FT_UInt>(pixels));
        for (uint32_t point : CodePoints(text))
        {
            if (FT_Load_Char(font.face, point, FT_LOAD_RENDER) != 0)
                continue;
            // The slot belongs to the face and is overwritten by the next FT_Load_Char, so the
            // glyph is painted at once. Its bitmap holds coverage from 0 to 255, used as alpha.
            const FT_GlyphSlot glyph = font.face->glyph;
            for (unsigned row = 0; row < glyph->bitmap.rows; ++row)
                for (unsigned column = 0; column < glyph->bitmap.width; ++column)
                    Blend(x + glyph->bitmap_left + static_cast<int>(column), baseline - glyph->bitmap_top + static_cast<int>(row), color,
                        glyph->bitmap.buffer[row * static_cast<unsigned>(glyph->bitmap.pitch) + column]);
            x += static_cast<int>(glyph->advance.x >> 6);
        }
    }
};

int PanelWidth(uint32_t frameWidth)
{
    // A 320 pixel frame gives 296, a 1280 pixel one the cap of 420. The lower bound keeps the
    // width positive on tiny frames.
    return std::max(1, std::min(static_cast<int>(frameWidth) - 2 * kMargin, 420));
}

// Does not lock, since both callers already hold the font lock. The wrapped lines are handed back
// so that Draw paints exactly the lines the height was computed from.
AlertOverlay::Layout LayOutWith(Font& font, const AlertView& alert, uint32_t frameWidth, uint32_t frameHeight, std::vector<std::string>* titleLines,
    std::vector<std::string>* messageLines)
{
    const int width = PanelWidth(frameWidth);
    *titleLines = Wrap(font, alert.Title(), kTitlePixels, width - 2 * kMargin);
    *messageLines = Wrap(font, alert.Message(), kTextPixels, width - 2 * kMargin);
    const int buttons = static_cast<int>(alert.Buttons().size());
    // One title line, two message lines and buttons make 12 + 22 + 36 + 12 + 40 = 122 pixels.
    const int height = kMargin + static_cast<int>(titleLines->size()) * (kTitlePixels + 6) + static_cast<int>(messageLines->size()) * (kTextPixels + 5) +
                       kMargin + (buttons > 0 ? kButtonHeight + kMargin : 0);
    AlertOverlay::Layout layout;
    // Centred, but a panel taller than the frame starts at the top edge so that its title stays in
    // view.
    layout.panel = {(static_cast<int>(frameWidth) - width) / 2, std::max(0, (static_cast<int>(frameHeight) - height) / 2), width, height};
    const int gap = 8;
    // Two buttons in a 420 pixel panel get (420 - 24 - 8) / 2 = 194 pixels each. The test for zero
    // buttons avoids dividing by zero.
    const int buttonWidth = buttons > 0 ? (width - 2 * kMargin - (buttons - 1) * gap) / buttons : 0;
    for (int i = 0; i < buttons; ++i)
        layout.buttons.push_back({layout.panel.x + kMargin + i * (buttonWidth + gap), layout.panel.y + height - kMargin - kButtonHeight, buttonWidth, kButtonHeight});
    return layout;
}
}

AlertOverlay::Layout AlertOverlay::LayOut(const AlertView& alert, uint32_t frameWidth, uint32_t frameHeight)
{
    std::lock_guard<std::mutex> lock(FontMutex());
    std::vector<std::string> title, message;
    return LayOutWith(TheFont(), alert, frameWidth, frameHeight, &title, &message);
}

void AlertOverlay::Draw(const AlertView& alert, uint32_t frameWidth, uint32_t frameHeight, uint8_t* rgba)
{
    // Held for the whole drawing; calling LayOut from here would lock the same non-recursive mutex
    // twice.
    std::lock_guard<std::mutex> lock(FontMutex());
    Font& font = TheFont();
    std::vector<std::string> title, message;
    const Layout layout = LayOutWith(font, alert, frameWidth, frameHeight, &title, &message);
    Canvas canvas {frameWidth, frameHeight, rgba};
    // The game behind waits for the answer: dimmed.
    canvas.Fill({0, 0, static_cast<int>(frameWidth), static_cast<int>(frameHeight)}, Color {0, 0, 0}, 110);
    canvas.Fill(layout.panel, kPanel);
    int baseline = layout.panel.y + kMargin + kTitlePixels;
    for (const std::string& line : title)
    {
        canvas.Text(font, line, kTitlePixels, layout.panel.x + (layout.panel.width - Measure(font, line, kTitlePixels)) / 2, baseline, kText);
        baseline += kTitlePixels + 6;
    }
    baseline += 2;
    for (const std::string& line : message)
    {
        canvas.Text(font, line, kTextPixels, layout.panel.x + (layout.panel.width - Measure(font, line, kTextPixels)) / 2, baseline, kText);
        baseline += kTextPixels + 5;
    }
    for (size_t i = 0; i < layout.buttons.size(); ++i)
    {
        const Rect& button = layout.buttons[i];
        canvas.Fill(button, kButton);
        const std::string& label = alert.Buttons()[i];
        // The baseline falls (28 + 13) / 2 - 2 = 18 pixels below the button's top.
        canvas.Text(font, label, kTextPixels, button.x + (button.width - Measure(font, label, kTextPixels)) / 2,
            button.y + (button.height + kTextPixels) / 2 - 2, kButtonText);
    }
}

int AlertOverlay::ButtonAt(const AlertView& alert, uint32_t frameWidth, uint32_t frameHeight, double x, double y)
{
    // LayOut takes the lock itself, so it must not be held here.
    const Layout layout = LayOut(alert, frameWidth, frameHeight);
    // The index is the label's position in alert.Buttons(); the gaps between buttons hit nothing.
    for (size_t i = 0; i < layout.buttons.size(); ++i)
        if (layout.buttons[i].Contains(x, y))
            return static_cast<int>(i);
    return -1;
}
}
