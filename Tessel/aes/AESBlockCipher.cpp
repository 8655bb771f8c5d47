/*
 * Implements Rijndael with lookup tables that merge the S-box and the column mixing of a round
 * into four table reads per column. The first constructed object fills the shared tables; after
 * that, SetParameters fixes the sizes, StartEncryption or StartDecryption builds the round keys
 * for one direction, and the block methods run the rounds over them. Encryption and decryption
 * share the round function and differ in tables, key order and shift direction. A word count of
 * zero marks an object without valid parameters, and the methods then return without writing
 * output.
 */
#include "Tessel/aes/AESBlockCipher.h"

#include <cstring>

// A state column is one 32-bit word with row r in bits 8r..8r+7, so the first byte of a block
// is the low byte of column 0 whatever the host's byte order.
namespace
{

// The encrypt and decrypt tables serve the inner rounds and include column mixing; the Final ones
// hold the bare S-box byte for the last round, which has no mixing. The first index is the row the
// byte came from.
struct AESTables
{
    uint8_t inverse[256];
    uint8_t sbox[256];
    uint8_t inverseSbox[256];
    uint32_t roundConstants[59];
    uint32_t encrypt[4][256];
    uint32_t encryptFinal[4][256];
    uint32_t decrypt[4][256];
    uint32_t decryptFinal[4][256];
    bool built;
};

// Static storage is zeroed before any constructor runs, so `built` reads false even for an AES
// object created during static initialisation.
AESTables s_tables;
int s_tableBuilds = 0;

// Multiplies in GF(2^8) by shift and add, where adding is XOR. A bit shifted out of the top is
// folded back with 0x1B: 0x80 times 2 becomes 0x100, which reduces to 0x1B.
uint8_t gfMultiply(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    while (b)
    {
        if (b & 1)
            product ^= a;
        a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
        b >>= 1;
    }
    return product;
}

// Moves each byte to a higher row, wrapping round. Zero is handled apart because shifting a 32-bit
// word by 32 is undefined.
uint32_t rotateBytesLeft(uint32_t word, int bytes)
{
    const int bits = 8 * bytes;
    return bits == 0 ? word : (word << bits) | (word >> (32 - bits));
}

uint32_t column(uint8_t r0, uint8_t r1, uint8_t r2, uint8_t r3)
{
    return uint32_t(r0) | uint32_t(r1) << 8 | uint32_t(r2) << 16 | uint32_t(r3) << 24;
}

uint8_t byteOf(uint32_t word, int row)
{
    return static_cast<uint8_t>(word >> (8 * row));
}

// The steps depend on each other: the inverses feed the S-box, the S-box feeds its own inverse,
// and both feed the round tables.
void buildTables()
{
    AESTables& t = s_tables;
    t.inverse[0] = 0;
    for (int x = 1; x < 256; ++x)
    {
        // Every non-zero element has exactly one inverse in 1..255, so the search ends. Zero has
        // none and is set to 0 above.
        int y = 1;
        while (gfMultiply(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) != 1)
            ++y;
        t.inverse[x] = static_cast<uint8_t>(y);
    }
    for (int x = 0; x < 256; ++x)
    {
        const uint8_t b = t.inverse[x];
        uint8_t s = b;
        // XORs the inverse with its four left rotations. For x = 1 the inverse is 1, the XOR gives
        // 0x1F, and adding 0x63 gives 0x7C.
        for (int shift = 1; shift <= 4; ++shift)
            s ^= static_cast<uint8_t>((b << shift) | (b >> (8 - shift)));
        t.sbox[x] = static_cast<uint8_t>(s ^ 0x63);
    }
    for (int v = 0; v < 256; ++v)
    {
        int x = 0;
        while (t.sbox[x] != v)
            ++x;
        t.inverseSbox[v] = static_cast<uint8_t>(x);
    }
    // Key expansion divides an index of at least m_Nk by m_Nk, so it starts reading at entry 1.
    // Later entries double in the field: 1, 2, 4 up to 0x80, then 0x1B.
    t.roundConstants[0] = 0;
    uint8_t rc = 1;
    for (int i = 1; i < 59; ++i)
    {
        t.roundConstants[i] = rc;
        rc = static_cast<uint8_t>((rc << 1) ^ ((rc & 0x80) ? 0x1B : 0));
    }
    for (int x = 0; x < 256; ++x)
    {
        const uint8_t s = t.sbox[x];
        const uint8_t si = t.inverseSbox[x];
        // The contribution of a row 0 byte to all four rows of its output column. For rows 1 to 3
        // the same column is rotated by the row number below.
        const uint32_t e = column(gfMultiply(s, 2), s, s, gfMultiply(s, 3));
        const uint32_t d = column(gfMultiply(si, 0x0E), gfMultiply(si, 0x09), gfMultiply(si, 0x0D),
            gfMultiply(si, 0x0B));
        for (int k = 0; k < 4; ++k)
        {
            t.encrypt[k][x] = rotateBytesLeft(e, k);
            t.decrypt[k][x] = rotateBytesLeft(d, k);
            t.encryptFinal[k][x] = uint32_t(s) << (8 * k);
            t.decryptFinal[k][x] = uint32_t(si) << (8 * k);
        }
    }
    t.built = true;
    ++s_tableBuilds;
}

// Row offsets of ShiftRows for rows 1 to 3.
void rowShifts(int Nb, int shifts[4])
{
    shifts[0] = 0;
    shifts[1] = 1;
    shifts[2] = Nb == 8 ? 3 : 2;
    shifts[3] = Nb == 8 ? 4 : 3;
}

void loadBlock(const unsigned char* in, uint32_t* state, int Nb, const uint32_t* roundKey)
{
    for (int c = 0; c < Nb; ++c)
        state[c] = column(in[4 * c], in[4 * c + 1], in[4 * c + 2], in[4 * c + 3]) ^ roundKey[c];
}

void storeBlock(const uint32_t* state, unsigned char* out, int Nb)
{
    for (int c = 0; c < Nb; ++c)
        for (int r = 0; r < 4; ++r)
            out[4 * c + r] = byteOf(state[c], r);
}

// One round: `direction` is +1 for ShiftRows, -1 for its inverse.
void cipherRound(const uint32_t* in, uint32_t* out, int Nb, const uint32_t (*tables)[256], const uint32_t* roundKey,
    int direction)
{
    int shifts[4];
    rowShifts(Nb, shifts);
    // Each output column gathers row r from the column shifts[r] away. Adding Nb keeps the index
    // non-negative for the inverse: with Nb = 4, c = 0 and r = 1 it reads column 3. `in` and `out`
    // must be different arrays, since later columns still read `in`.
    for (int c = 0; c < Nb; ++c)
    {
        uint32_t value = roundKey[c];
        for (int r = 0; r < 4; ++r)
            value ^= tables[r][byteOf(in[(c + direction * shifts[r] + Nb) % Nb], r)];
        out[c] = value;
    }
}

void xorBlock(unsigned char* target, const unsigned char* with, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        target[i] ^= with[i];
}

} // namespace

AES::AES()
{
    if (!s_tables.built)
        buildTables();
}

int AES::tableBuildCount()
{
    return s_tableBuilds;
}

void AES::SetParameters(int keyLength, int blockLength)
{
    // Indexed by block length, then key length; the longer of the two decides the rounds.
    static const int s_roundCounts[3][3] = {{10, 12, 14}, {12, 12, 14}, {14, 14, 14}};
    // Cleared first, so refused lengths also discard earlier valid ones.
    m_Nb = m_Nk = m_Nr = 0;
    const auto index = [](int bits) { return bits == 128 ? 0 : bits == 192 ? 1
                                                           : bits == 256   ? 2
                                                                           : -1; };
    const int keyIndex = index(keyLength);
    const int blockIndex = index(blockLength);
    if (keyIndex < 0 || blockIndex < 0)
        return;
    m_Nb = blockLength / 32;
    m_Nk = keyLength / 32;
    m_Nr = s_roundCounts[blockIndex][keyIndex];
}

void AES::KeyExpansion(const unsigned char* key)
{
    if (m_Nb == 0)
        return;
    const AESTables& t = s_tables;
    // One key per round plus the initial one: 4 * 11 = 44 words for 128/128, and at most 8 * 15 =
    // 120, the size of m_roundKeys.
    const int words = m_Nb * (m_Nr + 1);
    for (int i = 0; i < m_Nk; ++i)
        m_roundKeys[i] = column(key[4 * i], key[4 * i + 1], key[4 * i + 2], key[4 * i + 3]);
    const auto subWord = [&t](uint32_t w) {
        return column(t.sbox[byteOf(w, 0)], t.sbox[byteOf(w, 1)], t.sbox[byteOf(w, 2)], t.sbox[byteOf(w, 3)]);
    };
    for (int i = m_Nk; i < words; ++i)
    {
        uint32_t temp = m_roundKeys[i - 1];
        // Rotating left by three bytes moves row 1 to row 0, which is RotWord in this byte order.
        // Keys of 256 bits get an extra substitution halfway through each group of eight words.
        if (i % m_Nk == 0)
            temp = subWord(rotateBytesLeft(temp, 3)) ^ t.roundConstants[i / m_Nk];
        else if (m_Nk > 6 && i % m_Nk == 4)
            temp = subWord(temp);
        m_roundKeys[i] = m_roundKeys[i - m_Nk] ^ temp;
    }
}

void AES::StartEncryption(const unsigned char* key)
{
    KeyExpansion(key);
}

void AES::StartDecryption(const unsigned char* key)
{
    KeyExpansion(key);
    if (m_Nb == 0)
        return;
    const AESTables& t = s_tables;
    // Only the inner round keys are transformed; the first and last are applied outside column
    // mixing. For 128/128 that is words 4 to 39 of 44.
    for (int i = m_Nb; i < m_Nb * m_Nr; ++i)
    {
        const uint32_t w = m_roundKeys[i];
        // InvMixColumns alone: the decryption tables apply the inverse S-box first, so undo it.
        m_roundKeys[i] = t.decrypt[0][t.sbox[byteOf(w, 0)]] ^ t.decrypt[1][t.sbox[byteOf(w, 1)]] ^
                         t.decrypt[2][t.sbox[byteOf(w, 2)]] ^ t.decrypt[3][t.sbox[byteOf(w, 3)]];
    }
    // Reverses the order of whole round keys so that decryption can also walk upwards. The round
    // count is even, so the middle key stays: with 10 rounds, 0 to 4 swap with 10 to 6.
    for (int j = 0; j < m_Nr / 2; ++j)
        for (int c = 0; c < m_Nb; ++c)
        {
            const uint32_t swap = m_roundKeys[j * m_Nb + c];
            m_roundKeys[j * m_Nb + c] = m_roundKeys[(m_Nr - j) * m_Nb + c];
            m_roundKeys[(m_Nr - j) * m_Nb + c] = swap;
        }
}

void AES::EncryptBlock(const unsigned char* in, unsigned char* out) const
{
    if (m_Nb == 0)
        return;
    // Eight words fit the largest block, 256 bits.
    uint32_t a[8];
    uint32_t b[8];
    loadBlock(in, a, m_Nb, m_roundKeys);
    for (int r = 1; r < m_Nr; ++r)
    {
        cipherRound(a, b, m_Nb, s_tables.encrypt, m_roundKeys + r * m_Nb, 1);
        std::memcpy(a, b, sizeof(uint32_t) * m_Nb);
    }
    cipherRound(a, b, m_Nb, s_tables.encryptFinal, m_roundKeys + m_Nr * m_Nb, 1);
    storeBlock(b, out, m_Nb);
}

void AES::DecryptBlock(const unsigned char* in, unsigned char* out) const
{
    if (m_Nb == 0)
        return;
    uint32_t a[8];
    uint32_t b[8];
    loadBlock(in, a, m_Nb, m_roundKeys);
    for (int r = 1; r < m_Nr; ++r)
    {
        cipherRound(a, b, m_Nb, s_tables.decrypt, m_roundKeys + r * m_Nb, -1);
        std::memcpy(a, b, sizeof(uint32_t) * m_Nb);
    }
    cipherRound(a, b, m_Nb, s_tables.decryptFinal, m_roundKeys + m_Nr * m_Nb, -1);
    storeBlock(b, out, m_Nb);
}

void AES::Encrypt(const unsigned char* in, unsigned char* out, unsigned int blocks, BlockMode mode) const
{
    const int size = 4 * m_Nb;
    if (blocks == 0 || size == 0)
        return;
    if (mode == ECB)
    {
        for (unsigned int k = 0; k < blocks; ++k)
            EncryptBlock(in + size_t(k) * size, out + size_t(k) * size);
    }
    else if (mode == CBC)
    {
        // Holds the previous ciphertext block, at most 32 bytes. The zero start leaves the first
        // block unchanged by the XOR.
        unsigned char chain[32] = {};
        for (unsigned int k = 0; k < blocks; ++k)
        {
            xorBlock(chain, in + size_t(k) * size, size);
            EncryptBlock(chain, out + size_t(k) * size);
            std::memcpy(chain, out + size_t(k) * size, size);
        }
    }
}

void AES::Decrypt(const unsigned char* in, unsigned char* out, unsigned int blocks, BlockMode mode) const
{
    const int size = 4 * m_Nb;
    if (blocks == 0 || size == 0)
        return;
    if (mode == ECB)
    {
        for (unsigned int k = 0; k < blocks; ++k)
            DecryptBlock(in + size_t(k) * size, out + size_t(k) * size);
    }
    else if (mode == CBC)
    {
        // Works block by block through a copy, so input and output may be the same buffer.
        unsigned char previous[32] = {};
        unsigned char current[32];
        for (unsigned int k = 0; k < blocks; ++k)
        {
            std::memcpy(current, in + size_t(k) * size, size);
            DecryptBlock(current, out + size_t(k) * size);
            xorBlock(out + size_t(k) * size, previous, size);
            std::memcpy(previous, current, size);
        }
    }
}
