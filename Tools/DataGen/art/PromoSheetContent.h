#pragma once

#include <string>
#include <utility>
#include <vector>

// The promotion panel's sprite sheet, drawn by the data tool: the panel's background, its tab,
// the badge, the page dots, the state overlays and the icons of the listed apps in one PNG,
// with the sheet's frame description (layout B, explicit anchor offsets) beside it, as files of
// the data set (path under the data folder, bytes).
bool MakePromoSheetFiles(std::vector<std::pair<std::string, std::string>>& files, std::string& error);

// The panel's layout record (the sheet's sprites by role, two apps a page), as the sealed
// configuration section and the placement's content give it.
std::string PromoLayoutText();
