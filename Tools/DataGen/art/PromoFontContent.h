#pragma once

#include <string>
#include <utility>
#include <vector>

// The promotion panel's badge font, drawn by the data tool from DejaVu Sans Bold: the digits in
// one row of a glyph atlas (a PNG) and the chunked font file that names their places, as files
// of the data set (path under the data folder, bytes). False with the error when the font file
// cannot be read or the picture cannot be written.
bool MakePromoFontFiles(std::vector<std::pair<std::string, std::string>>& files, std::string& error);
