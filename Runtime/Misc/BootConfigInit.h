#pragma once

// Fills the player's boot configuration (GetBootConfig) afresh.
//
// The file holds one "key=value" or bare "key" per line (spaces around both trimmed, empty
// lines skipped). Among the arguments, each one starting with '-' and a letter opens a key
// (the text after the dash); the arguments after it, up to the next key, are its values.
// File entries come first, then the arguments.

// Reads the file whose path the format gives, together with the arguments; 0 (the store left
// untouched) when the file cannot be opened.
int BootConfigInitFromFile(const char* const* argv, int argc, const char* pathFormat, ...) __attribute__((format(printf, 3, 4)));
void BootConfigInitFromArguments(const char* const* argv, int argc);
