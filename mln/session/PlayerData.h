#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace mln
{

// A player's editable profile and its two small data maps (public: seen by other players).
class PlayerData
{
public:
    enum Gender : int32_t
    {
        Unspecified = 0,
        Male = 1,
        Female = 2,
    };
    // Byte lengths and entry counts the service accepts.
    static constexpr size_t MaxKeyLength = 20;
    static constexpr size_t MaxValueLength = 100;
    static constexpr size_t MaxEntries = 20;

    PlayerData();
    PlayerData(const PlayerData& other);
    PlayerData& operator=(const PlayerData& other);
    ~PlayerData();

    const std::map<std::string, std::string>& getPublic() const;
    const std::map<std::string, std::string>& getPrivate() const;
    // False, and nothing changed, when a limit refuses the entry or map.
    bool setPublic(const std::string& key, const std::string& value);
    bool setPublic(const std::map<std::string, std::string>& map);
    bool setPrivate(const std::string& key, const std::string& value);
    // Only the entry count is checked for a whole private map.
    bool setPrivate(const std::map<std::string, std::string>& map);

    // "%Y-%m-%d" by convention; stored unchecked.
    void setBirthday(const std::string& birthday);
    // Today's local date `age` years back (at most 100); 0 keeps the birthday. The date is not
    // normalised, so 29 February can give a day that does not exist.
    void setBirthdayFromAge(uint32_t age);
    const std::string& getBirthday() const;
    void setGender(Gender gender);
    Gender getGender() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace mln
