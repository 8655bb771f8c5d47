#pragma once

#include <string>

namespace plat
{
// Saves that replace a file whole or not at all. Each writer takes a temporary of its own beside
// the file, "<stem>.XXXXXX" (six letters or digits, owner-only), so two writers of one file
// never write into or remove each other's temporary.

// Creates this writer's temporary "<stem>.XXXXXX" and writes and syncs the bytes into it. Its
// name, or "" with errno set to the first failure's; a failed temporary is removed.
std::string WriteUniqueTemporary(const std::string& stem, const std::string& bytes);

// Creates this writer's empty temporary "<stem>.XXXXXX" (owner-only) for a writer that streams
// into it and renames it itself. Its name, or "" with errno set.
std::string ReserveUniqueTemporary(const std::string& stem);

// The temporary written, synced, renamed over the path, and the folder synced. False with errno
// set to the first failure's; the path is then as it was and no temporary is left.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// Syncs the folder holding the path, so that a rename into it survives a power cut.
void SyncFolderOf(const std::string& path);

// A save cut short (the process killed between creating and renaming its temporary) leaves
// "<stem>.XXXXXX" behind. One untouched for a minute is no live save's: it is removed. Answers
// how many were.
int RemoveStaleTemporaries(const std::string& stem);

// Moves a damaged file aside to "<path>.corrupt", or the first free "<path>.corrupt.N" when an
// earlier one is kept there, so that nothing overwrites it. Its new name, or "" when it could
// not be moved.
std::string MoveAside(const std::string& path);
}
