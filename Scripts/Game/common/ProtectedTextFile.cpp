/*
 * Reads a sealed text file whole and hands its bytes to SealedData, which checks the digest before
 * deciphering. A missing or damaged file gives the empty string, while one that exists but cannot
 * be measured or read, or is too long, raises.
 */
#include "Scripts/Game/saves/ProtectedTextFile.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace Cobblecart
{
ProtectedTextFile::ProtectedTextFile(const std::string& keyText)
    : m_Cipher(keyText)
{
}

std::string ProtectedTextFile::Read(const std::string& path) const
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::string();
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "SystemException", ("Could not read " + path).c_str()));
    // 2147483647 bytes still pass; 2147483648 raise here, before a buffer of that size is
    // allocated.
    if (length > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max()))
        plat::do2rur::RaiseOverflow();
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    // A read that comes up short also sets the stream's fail state, so a file that shrank after
    // being measured raises.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(length)))
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "SystemException", ("Could not read " + path).c_str()));
    std::string text;
    try
    {
        if (SealedData::Open(m_Cipher, bytes, text) != SealedData::OpenResult::kOpened)
            return std::string();
    }
    catch (const plat::do2rur::ManagedException&)
    {
        // A matching digest over a payload that does not decipher is a damaged file too.
        return std::string();
    }
    return text;
}
}
