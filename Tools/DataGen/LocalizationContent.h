#pragma once

#include "Tools/DataGen/levels/GameLevelContent.h"

#include <string>

struct FontContent;

// The game's texts in English and French as the text file among the resources, with the font
// each language names (the DejaVu font of the labels) under the fonts' folder.
void MakeLocalizationContent(GameLevelContent& content, const FontContent& fonts);
// The text file itself.
std::string LocalizationText();
