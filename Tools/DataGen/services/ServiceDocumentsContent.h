#pragma once

#include <string>
#include <utility>
#include <vector>

// The data set's catalogue of keyed entries, sealed as a configuration section in the
// streaming-assets folder, and the local backend's documents beside the shop's catalog (added
// to the documents file the list already holds): the catalogue as a content-service asset, the
// rewarded placement's video ad with its inline ad and clip.
bool MakeServiceDocuments(std::vector<std::pair<std::string, std::string>>& files, std::string& error);
