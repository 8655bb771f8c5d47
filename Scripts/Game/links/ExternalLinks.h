#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Engine/NuboBehaviour.h"

// The maker's web pages, opened by link kind: the link base (platform, flavour, version,
// channel, device) in front of the kind's path, handed to the system's URL opener, and the
// opened path reported to analytics while analytics are on. The varying parts of an address are
// percent-encoded, so what the configuration or the device reports never changes its shape.
namespace Cobblecart
{
class ExternalLinks : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ExternalLinks, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, linkBase)
    DO2RUR_FIELD(Public, System::String*, fullLinkBase)

    void Awake();
    DO2RUR_METHOD(Awake)
    // The stored instance, else the first loaded one, else a new object carrying one.
    static ExternalLinks* get_Instance();

    System::String* GetLinkBase();
    System::String* get_FullLinkBase() { return fullLinkBase != nullptr ? fullLinkBase : System::String::New(""); }
    void BuildLinkBases();
    void Open(std::int32_t kind);
    // The path of a kind after the root, as Open appends it.
    static std::string PathOf(std::int32_t kind);
    static std::string DecoratePath(const std::string& path);
    static void LogLinkOpened(const std::string& path);
    // Letters, digits and "-._~" as they are, every other byte as %XX.
    static std::string Encode(const std::string& text);
    // The site in front of the bases' paths (no trailing slash); empty: the game's own site.
    static void SetSiteAddress(const std::string& site);
    static std::string SiteAddress();
    DO2RUR_END

private:
    static inline ExternalLinks* s_Instance = nullptr;
    static inline std::string s_Site;
};
}
