/*
 * Paints the promotion panel's pictures into one sheet and produces three files: the sheet as a
 * PNG, a JSON description of where each picture lies, and the panel's layout as a sealed section.
 * A frame table and a painter table run side by side: for each index a painter draws on a canvas
 * of the frame's size, the canvas is copied into the sheet, and the frame's line is added to the
 * description. The layout refers to pictures by their frame names, so the tables and the layout
 * text have to agree. Files are added after the PNG's size is known, so that failure adds none.
 */
#include "Tools/DataGen/art/PromoSheetContent.h"

#include "Content/Manifest/services/Promo.h"
#include "Content/Manifest/services/Sections.h"
#include "Scripts/Game/saves/SaveDataCipher.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <png.h>

#include <cmath>
#include <cstdint>
#include <functional>

namespace
{
using SpriteArt::Rgb;

// Used for the buffer, for the row step of the copy and for the PNG's size, so the three always
// agree.
constexpr int kPromoSheetWidth = 1024;
constexpr int kPromoSheetHeight = 512;

// One picture's place in the sheet, in pixels from the sheet's top-left corner with y downwards.
// The offsets do not affect the painting; they are passed on to the description.
struct PromoSheetFrame
{
    // Written into the description as the file name. The layout looks for the same words, and
    // finds the tab's stripes by a prefix, so a renamed frame needs its layout entry changed too.
    const char* name;
    int x, y, w, h;
    int offsetX, offsetY;
};

// Clamps before scaling so that an overshooting colour cannot wrap round in the byte, then rounds:
// 0.5 becomes 128 and 1.2 becomes 255.
std::uint8_t PromoSheetByte(float value)
{
    return static_cast<std::uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
}

// Copies the canvas into the sheet at the frame, top row first as the PNG stores it.
void PromoSheetBlit(std::vector<std::uint8_t>& sheet, const SpriteArt::Canvas& canvas, const PromoSheetFrame& frame)
{
    // The frame must lie inside the sheet and match the canvas in size, since the position is used
    // as it is.
    for (int y = 0; y < frame.h; ++y)
        for (int x = 0; x < frame.w; ++x)
        {
            // The canvas counts its rows from the bottom. In a frame 40 high, sheet row 0 takes
            // canvas row 39.
            const SpriteArt::Colour c = canvas.At(x, frame.h - 1 - y);
            std::uint8_t* p = &sheet[static_cast<std::size_t>(((frame.y + y) * kPromoSheetWidth + frame.x + x) * 4)];
            p[0] = PromoSheetByte(c.r);
            p[1] = PromoSheetByte(c.g);
            p[2] = PromoSheetByte(c.b);
            p[3] = PromoSheetByte(c.a);
        }
}

// Bundles the settings the pictures here vary. A bevel of 0 also sets the bevel's strength to 0,
// which gives a flat shape.
SpriteArt::Style PromoSheetStyle(SpriteArt::Paint fill, SpriteArt::Colour outline, float outlineWidth, float bevel)
{
    SpriteArt::Style style;
    style.fill = std::move(fill);
    style.outline = outline;
    style.outlineWidth = outlineWidth;
    style.bevelWidth = bevel;
    style.bevelStrength = bevel > 0.0f ? 0.3f : 0.0f;
    return style;
}

// Draws one app icon for a 128 by 128 cell: a coloured tile with a pale mark over it. Kind 0 is a
// gear, 1 a star, and any other number a bar over two discs.
void PromoSheetIcon(SpriteArt::Canvas& canvas, SpriteArt::Colour light, SpriteArt::Colour dark, int kind)
{
    // The tile reaches from 6 to 122 in both directions, so the gradient's ends fall on its lower
    // and upper edges.
    canvas.Draw(SpriteArt::RoundedRect(64, 64, 58, 58, 20), PromoSheetStyle(SpriteArt::VerticalGradient(light, 122, dark, 6), Shade(dark, 0.5f), 3.0f, 5.0f));
    const SpriteArt::Style mark = PromoSheetStyle(SpriteArt::RadialGradient(56, 74, 40, Rgb(255, 255, 255), Rgb(225, 225, 235)), Shade(dark, 0.4f), 2.5f, 0.0f);
    if (kind == 0)
        canvas.Draw(SpriteArt::Gear(64, 64, 32, 8, 9), mark);
    else if (kind == 1)
        canvas.Draw(SpriteArt::Star(64, 64, 38, 17, 5), mark);
    else
        canvas.Draw(SpriteArt::Union(SpriteArt::Disc(46, 50, 16), SpriteArt::Union(SpriteArt::Disc(84, 50, 16), SpriteArt::RoundedRect(64, 74, 34, 14, 8))), mark);
}
}

bool MakePromoSheetFiles(std::vector<std::pair<std::string, std::string>>& files, std::string& error)
{
    namespace Promo = Manifest::Promo;
    // Anchors: the background's top-left is the panel's origin; the tab hangs left of it; icons
    // and overlays are centred on their cell; the dots sit under the pages.
    const PromoSheetFrame frames[] = {
        {"panel_background", 0, 0, 600, 400, 0, 0},
        {"panel_tab", 600, 0, 64, 160, 64, -20},
        {"panel_badge", 664, 0, 40, 40, 80, -4},
        {"page_dot", 704, 0, 16, 16, 0, -372},
        {"page_dot_current", 720, 0, 16, 16, 0, -372},
        {"panel_tab_stripe1", 736, 0, 24, 96, 44, -52},
        {"app_gear", 600, 160, 128, 128, 64, 64},
        {"app_star", 728, 160, 128, 128, 64, 64},
        {"app_cart", 856, 160, 128, 128, 64, 64},
        {"overlay_new", 600, 288, 128, 128, 64, 64},
        {"overlay_update", 728, 288, 128, 128, 64, 64},
    };
    // Starts fully transparent, so the space between and beside the frames stays clear.
    std::vector<std::uint8_t> sheet(static_cast<std::size_t>(kPromoSheetWidth * kPromoSheetHeight * 4), 0);
    // Painter i draws frame i, so a new picture goes at the same position in both tables.
    // Coordinates are pixels of the frame's own canvas with y upwards, the opposite of the frame
    // table.
    const std::function<void(SpriteArt::Canvas&)> painters[] = {
        [](SpriteArt::Canvas& c) {
            // Leaves 4 pixels free on every side: 300 less 296 is 4, and 200 less 196 is 4.
            c.Draw(SpriteArt::RoundedRect(300, 200, 296, 196, 26), PromoSheetStyle(SpriteArt::VerticalGradient(Rgb(70, 110, 170), 396, Rgb(30, 50, 95), 4), Rgb(15, 25, 50), 4.0f, 8.0f));
            // A faint white sheet at 8 percent opacity lightens the middle, where the panel's
            // colour still shows through.
            c.Draw(SpriteArt::RoundedRect(300, 214, 270, 160, 18), SpriteArt::Flat(Rgb(255, 255, 255, 0.08f)));
        },
        [](SpriteArt::Canvas& c) {
            c.Draw(SpriteArt::RoundedRect(40, 80, 36, 76, 16), PromoSheetStyle(SpriteArt::VerticalGradient(Rgb(255, 200, 90), 156, Rgb(220, 120, 30), 4), Rgb(110, 55, 10), 3.0f, 4.0f));
            // An arrowhead with its tip at x 14, pointing left.
            c.Draw(SpriteArt::Polygon({{30, 62}, {30, 98}, {14, 80}}), PromoSheetStyle(SpriteArt::Flat(Rgb(255, 255, 255)), Rgb(110, 55, 10), 2.0f, 0.0f));
        },
        [](SpriteArt::Canvas& c) { c.Draw(SpriteArt::Disc(20, 20, 17), PromoSheetStyle(SpriteArt::RadialGradient(15, 26, 18, Rgb(255, 110, 100), Rgb(200, 20, 30)), Rgb(90, 0, 10), 2.5f, 2.0f)); },
        [](SpriteArt::Canvas& c) { c.Draw(SpriteArt::Disc(8, 8, 5.5f), PromoSheetStyle(SpriteArt::Flat(Rgb(150, 170, 200)), Rgb(40, 50, 80), 1.5f, 0.0f)); },
        [](SpriteArt::Canvas& c) { c.Draw(SpriteArt::Disc(8, 8, 6.5f), PromoSheetStyle(SpriteArt::RadialGradient(6, 10, 7, Rgb(255, 255, 255), Rgb(250, 210, 90)), Rgb(120, 80, 10), 1.5f, 0.0f)); },
        [](SpriteArt::Canvas& c) {
            // Three upright strokes, 30 apart: they run from 18 to 30, from 48 to 60 and from 78
            // to 90. With the rounded ends of 4 the last one stops at 94, inside the height of 96.
            for (int i = 0; i < 3; ++i)
                c.Draw(SpriteArt::Capsule(12, 18 + 30 * float(i), 12, 18 + 30 * float(i) + 12, 4), PromoSheetStyle(SpriteArt::Flat(Rgb(255, 240, 200)), Rgb(150, 80, 20), 1.5f, 0.0f));
        },
        [](SpriteArt::Canvas& c) { PromoSheetIcon(c, Rgb(120, 210, 130), Rgb(30, 120, 60), 0); },
        [](SpriteArt::Canvas& c) { PromoSheetIcon(c, Rgb(240, 150, 220), Rgb(140, 40, 130), 1); },
        [](SpriteArt::Canvas& c) { PromoSheetIcon(c, Rgb(130, 200, 250), Rgb(30, 90, 170), 2); },
        [](SpriteArt::Canvas& c) {
            // A corner ribbon for an app not yet installed.
            c.Draw(SpriteArt::Polygon({{70, 124}, {124, 124}, {124, 70}}), PromoSheetStyle(SpriteArt::VerticalGradient(Rgb(255, 120, 90), 124, Rgb(220, 40, 30), 70), Rgb(110, 10, 10), 2.5f, 0.0f));
            // The star's centre is about 15.6 from the ribbon's slanted edge, so its radius of 10
            // keeps it on the ribbon.
            c.Draw(SpriteArt::Star(108, 108, 10, 4.5f, 5), PromoSheetStyle(SpriteArt::Flat(Rgb(255, 250, 210)), Rgb(110, 10, 10), 1.0f, 0.0f));
        },
        [](SpriteArt::Canvas& c) {
            // An up arrow in a disc for an app installed in another version.
            c.Draw(SpriteArt::Disc(104, 104, 20), PromoSheetStyle(SpriteArt::RadialGradient(98, 110, 22, Rgb(140, 240, 140), Rgb(30, 150, 50)), Rgb(10, 70, 20), 2.5f, 2.0f));
            // The stem is 10 wide, from 99 to 109, and centred on the disc at 104. The tip at 120
            // stays below the disc's top at 124.
            c.Draw(SpriteArt::Polygon({{104, 120}, {118, 104}, {109, 104}, {109, 90}, {99, 90}, {99, 104}, {90, 104}}), SpriteArt::Flat(Rgb(255, 255, 255)));
        },
    };
    // Opens the list of frames, which stays open through the loop and is closed after it.
    std::string description = R"({"meta": {"version": "2.0"}, "frames": [)";
    for (std::size_t i = 0; i < std::size(frames); ++i)
    {
        const PromoSheetFrame& f = frames[i];
        // As many units as pixels, so a painter's numbers are pixels.
        SpriteArt::Canvas canvas(f.w, f.h, float(f.w), float(f.h));
        painters[i](canvas);
        PromoSheetBlit(sheet, canvas, f);
        // The comma goes before each entry but the first, as JSON allows none after the last.
        description += std::string(i == 0 ? "" : ",") + "\n  {\"filename\": \"" + f.name + "\", \"frame\": {\"x\": " + std::to_string(f.x) + ", \"y\": " + std::to_string(f.y) +
                       ", \"w\": " + std::to_string(f.w) + ", \"h\": " + std::to_string(f.h) + "}, \"offset\": {\"x\": " + std::to_string(f.offsetX) +
                       ", \"y\": " + std::to_string(f.offsetY) + "}}";
    }
    description += "\n]}\n";

    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = kPromoSheetWidth;
    image.height = kPromoSheetHeight;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first pass has no buffer and measures; the second fills a string of that size. A row
    // step of 0 means tightly packed rows.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, sheet.data(), 0, nullptr) == 0)
    {
        error = "the promotion sheet's picture cannot be written";
        return false;
    }
    std::string png(size, '\0');
    png_image_write_to_memory(&image, png.data(), &size, 0, sheet.data(), 0, nullptr);
    png.resize(size);
    files.emplace_back(Promo::kPanelSheetImage, png);
    files.emplace_back(Promo::kPanelSheetFile, description);
    // The panel's layout as a configuration section, sealed, in the streaming-assets folder.
    const std::string layout = R"({"columns": 2, "rowSpacing": 1.0, "rows": 1, "slideTime": 0.3, "spareA": 0.0, "dimColor": "#00000099", "heightFraction": 0.5, )"
                               R"("verticalPlacement": 1.0, "backgroundSprite": "panel_background", "tabDecorationPrefix": "panel_tab_stripe", "tabSprite": "panel_tab", )"
                               R"("badgeSprite": "panel_badge", "newOverlaySprite": "overlay_new", "otherVersionOverlaySprite": "overlay_update", "spareSprite": null, )"
                               R"("pageDotSprite": "page_dot", "currentPageDotSprite": "page_dot_current", "pageDotSpacing": 1.5, "scrollEasing": 12.0, "spareB": 0.0})";
    // The layout is sealed under the sections' password, and its path is joined from the local
    // folder and the section's name.
    const Cobblecart::SaveDataCipher cipher(Manifest::Sections::kPassword);
    files.emplace_back(std::string("Raw/") + Manifest::Sections::kLocalFolder + Manifest::Sections::kPromotionSection, Cobblecart::SealedData::Seal(cipher, layout));
    return true;
}
