#pragma once

#include <string>

namespace plat
{
// The application's home folder, under which its user-domain folders lie. By default
// "$XDG_DATA_HOME/cobblecart", else "$HOME/.local/share/cobblecart", else "" (no home).
std::string GetHomeFolder();
// A relative path is taken from the current directory; "" restores the default. Set it before
// the device profile is first read (or call ResetDeviceProfile afterwards).
void SetHomeFolder(const std::string& path);

enum class UserFolder
{
    kDocuments,   // <home>/Documents
    kLibrary,     // <home>/Library
    kCaches,      // <home>/Library/Caches
    kPreferences, // <home>/Library/Preferences
};
// "" without a home folder. The folder is not created.
std::string GetUserFolder(UserFolder folder);

// Creates a folder and its missing parents (mode 0755); true when it exists afterwards.
bool CreateFolder(const std::string& path);
}
