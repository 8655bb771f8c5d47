#pragma once

#include <optional>
#include <string>

namespace plat
{
// A parsed absolute URL (the parts the phone's URL object answers). Parts that the text does
// not have are empty optionals; the path is "" when the URL has none after the host.
class URL
{
public:
    // Null when the text is not an absolute URL with a scheme.
    static std::optional<URL> Parse(const std::string& text);
    // The URL that `reference` (absolute or relative) names when read against this one.
    std::optional<URL> Resolve(const std::string& reference) const;

    const std::string& AbsoluteString() const { return m_Text; }
    const std::string& Scheme() const { return m_Scheme; }
    const std::string& Host() const { return m_Host; }
    const std::optional<int>& Port() const { return m_Port; }
    const std::optional<std::string>& User() const { return m_User; }
    const std::optional<std::string>& Password() const { return m_Password; }
    const std::string& Path() const { return m_Path; }
    const std::optional<std::string>& Query() const { return m_Query; }
    const std::optional<std::string>& Fragment() const { return m_Fragment; }

private:
    static std::optional<URL> FromHandle(void* handle, std::string text);

    std::string m_Text;
    std::string m_Scheme;
    std::string m_Host;
    std::optional<int> m_Port;
    std::optional<std::string> m_User;
    std::optional<std::string> m_Password;
    std::string m_Path;
    std::optional<std::string> m_Query;
    std::optional<std::string> m_Fragment;
};
}
