#pragma once

#include <string>

#include "Scripts/Game/saves/SaveDataCipher.h"

// A text file the game stores protected: the 20-byte digest of the enciphered payload, then the
// payload. Reading gives the text only when the file is there, long enough, its digest matches
// and the payload deciphers; anything else gives the empty text.
namespace Cobblecart
{
class ProtectedTextFile
{
public:
    explicit ProtectedTextFile(const std::string& keyText);

    // Raises an overflow for a file too long for a 32-bit length, and a system error when an
    // existing file cannot be read.
    std::string Read(const std::string& path) const;
    // The file's bytes for the text, as the writer stores them.
    std::string Seal(const std::string& text) const { return SealedData::Seal(m_Cipher, text); }

private:
    SaveDataCipher m_Cipher;
};
}
