#pragma once

#include <cstdint>

// What a shader-compiler extension plug-in could configure: keywords it reserves (a 256-bit
// set) and two masks. No plug-in attaches in this player, so the set and the masks stay zero.
class IZizavShaderCompilerExtPluginConfigure
{
public:
    virtual ~IZizavShaderCompilerExtPluginConfigure() = default;
    // Sets the bit of the keyword's index in the shader keyword table; a null name does nothing.
    virtual void ReserveKeyword(const char* name) = 0;
    virtual void AddToFirstMask(std::uint32_t bits) = 0;
    virtual void AddToSecondMask(std::uint32_t bits) = 0;
};

class ZizavShaderCompilerExtPluginConfigure : public IZizavShaderCompilerExtPluginConfigure
{
public:
    void ReserveKeyword(const char* name) override;
    void AddToFirstMask(std::uint32_t bits) override { m_FirstMask |= bits; }
    void AddToSecondMask(std::uint32_t bits) override { m_SecondMask |= bits; }

    bool SharesReservedKeyword(const std::uint32_t (&keywords)[8]) const;
    std::uint32_t GetFirstMask() const { return m_FirstMask; }
    std::uint32_t GetSecondMask() const { return m_SecondMask; }

private:
    std::uint32_t m_ReservedKeywords[8] = {};
    std::uint32_t m_FirstMask = 0;
    std::uint32_t m_SecondMask = 0;
};

// The one configuration object, made at start-up (order -1 of the start-up table) and freed at
// shut-down; null outside that time.
ZizavShaderCompilerExtPluginConfigure* GetShaderCompilerExtPluginConfigure();

// The shader keyword table sits above this layer: the shaders install its name-to-index lookup
// (0 to 255). Without one, reserving a keyword does nothing.
void SetShaderKeywordIndexLookup(int (*lookup)(const char* name));
