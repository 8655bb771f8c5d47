#pragma once

// Writes the files at the top of a data folder (sorted by name) as the nodes of one data
// archive, in LZ4 blocks with the blocks info after the header. False with the reason.
bool WriteDataArchive(const char* dataFolder, const char* archivePath, const char** names, int nameCount, char* error, int errorSize);
