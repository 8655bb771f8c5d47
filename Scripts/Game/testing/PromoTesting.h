// The promotion panel's content records as the suites write them: a layout with every key and
// one item.
#pragma once

#include <string>

// A layout record with every key: two columns on one row, and the sprites by role.
inline std::string PromoLayoutJson(const char* background, const char* tab, const char* badge, const char* newOverlay, const char* otherOverlay, const char* dot, const char* currentDot)
{
    const auto quoted = [](const char* text) { return std::string("\"") + text + "\""; };
    return std::string(R"({"columns": 2, "rowSpacing": 1.0, "rows": 1, "slideTime": 0.3, "spareA": 0.0, "dimColor": "#00000099", "heightFraction": 0.5,
        "verticalPlacement": 1.0, "backgroundSprite": )") +
           quoted(background) + R"(, "tabDecorationPrefix": "panel_tab_stripe", "tabSprite": )" + quoted(tab) + R"(, "badgeSprite": )" + quoted(badge) +
           R"(, "newOverlaySprite": )" + quoted(newOverlay) + R"(, "otherVersionOverlaySprite": )" + quoted(otherOverlay) + R"(, "spareSprite": null, "pageDotSprite": )" +
           quoted(dot) + R"(, "currentPageDotSprite": )" + quoted(currentDot) + R"(, "pageDotSpacing": 1.5, "scrollEasing": 12.0, "spareB": 0.0})";
}

inline std::string PromoItemJson(const char* id, const char* installed, const char* other, const char* fresh, const char* scheme, const char* suffix, const char* store)
{
    return std::string(R"({"id": ")") + id + R"(", "installed": ")" + installed + R"(", "other": ")" + other + R"(", "new": ")" + fresh + R"(", "scheme": ")" +
           scheme + R"(", "suffix": ")" + suffix + R"(", "store": ")" + store + R"(", "click": "click-)" + id + R"("})";
}
