#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// The promotion panel's file cache: the files of the current content under one folder, named
// by the Base64 text of their URL. Each file is written atomically (a temporary file, synced,
// then renamed over the old one) with a digest beside its bytes, and read back only when the
// digest still matches, so a damaged file is refused (and removed) rather than used.
namespace Cobblecart
{
class PromoCache
{
public:
    explicit PromoCache(std::string folder)
        : m_Folder(std::move(folder))
    {
    }

    const std::string& get_Folder() const { return m_Folder; }
    // The cached bytes of the name; false when missing, empty or damaged (a damaged one is
    // deleted). A file read is in use by the current content.
    bool Read(const std::string& name, std::vector<std::uint8_t>& out);
    // Stores the bytes under the name; false when the folder or the file cannot be written.
    bool Write(const std::string& name, const std::vector<std::uint8_t>& bytes);
    std::string ReadText(const std::string& name);
    bool WriteText(const std::string& name, const std::string& text);
    // Deletes every file the current content did not use, then starts a new use list.
    void Prune();
    void MarkUsed(const std::string& name) { m_UsedNames.insert(name); }
    const std::set<std::string>& get_UsedNames() const { return m_UsedNames; }
    std::string PathOf(const std::string& name) const { return m_Folder + "/" + name; }

    // Standard Base64 of the URL's bytes, with "/" (not allowed in a file name) as "_".
    static std::string FileNameForUrl(const std::string& url);
    static std::string UrlForFileName(const std::string& name);

private:
    std::string m_Folder;
    std::set<std::string> m_UsedNames;
};
}
