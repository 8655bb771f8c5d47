#include "mln/session/PlayerData.h"

#include <ctime>

namespace mln
{
namespace
{
bool entryFits(const std::string& key, const std::string& value)
{
    return key.size() <= PlayerData::MaxKeyLength && value.size() <= PlayerData::MaxValueLength;
}
}

struct PlayerData::Impl
{
    std::string birthday;
    Gender gender = Unspecified;
    std::map<std::string, std::string> publicData;
    std::map<std::string, std::string> privateData;
};

PlayerData::PlayerData()
    : m_impl(std::make_unique<Impl>())
{
}

PlayerData::PlayerData(const PlayerData& other)
    : m_impl(std::make_unique<Impl>(*other.m_impl))
{
}

PlayerData& PlayerData::operator=(const PlayerData& other)
{
    if (this != &other)
        m_impl = std::make_unique<Impl>(*other.m_impl);
    return *this;
}

PlayerData::~PlayerData() = default;

const std::map<std::string, std::string>& PlayerData::getPublic() const
{
    return m_impl->publicData;
}

const std::map<std::string, std::string>& PlayerData::getPrivate() const
{
    return m_impl->privateData;
}

bool PlayerData::setPublic(const std::string& key, const std::string& value)
{
    if (!entryFits(key, value))
        return false;
    m_impl->publicData[key] = value;
    return true;
}

bool PlayerData::setPublic(const std::map<std::string, std::string>& map)
{
    if (map.size() > MaxEntries)
        return false;
    for (const auto& entry : map)
    {
        if (!entryFits(entry.first, entry.second))
            return false;
    }
    m_impl->publicData = map;
    return true;
}

bool PlayerData::setPrivate(const std::string& key, const std::string& value)
{
    if (!entryFits(key, value))
        return false;
    m_impl->privateData[key] = value;
    return true;
}

bool PlayerData::setPrivate(const std::map<std::string, std::string>& map)
{
    if (map.size() > MaxEntries)
        return false;
    m_impl->privateData = map;
    return true;
}

void PlayerData::setBirthday(const std::string& birthday)
{
    m_impl->birthday = birthday;
}

void PlayerData::setBirthdayFromAge(uint32_t age)
{
    if (age == 0)
        return;
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    local.tm_year -= static_cast<int>(age > 100 ? 100 : age);
    char text[11] = {};
    strftime(text, sizeof(text), "%Y-%m-%d", &local);
    m_impl->birthday = text;
}

const std::string& PlayerData::getBirthday() const
{
    return m_impl->birthday;
}

void PlayerData::setGender(Gender gender)
{
    m_impl->gender = gender;
}

PlayerData::Gender PlayerData::getGender() const
{
    return m_impl->gender;
}

} // namespace mln
