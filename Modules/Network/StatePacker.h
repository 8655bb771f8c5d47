#pragma once

#include "Modules/Network/NetworkViewID.h"

#include <cstdint>
#include <vector>

namespace RakNet
{
class BitStream;
}
struct Quaternionf;
struct Vector3f;

// Writes or reads one state, optionally delta-compressed against the previous state. With a
// new-state vector every value packed is also kept there in plain layout (4 bytes per integer
// or float, 1 per boolean or byte, 12 per view identifier, a 4-byte length and the bytes per
// block, host byte order) as the next
// reference; without one, values go in full and delta compression is off.
class StatePacker
{
public:
    StatePacker(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* reference, int referenceSize, bool reading);

    void Serialize(int32_t& value);
    void Serialize(uint8_t& value);
    void Serialize(bool& value);
    void Serialize(float& value, float tolerance);
    void Serialize(Vector3f& value, float tolerance);
    void Serialize(Quaternionf& value, float tolerance);
    void Serialize(NetworkViewID& value);
    // A block of the given length: raw bytes, with delta one bit when it equals the reference's
    // block. The new state keeps its 4-byte length and the bytes.
    void Serialize(uint8_t* block, int length);

    bool HasChanged() const { return m_Changed; }
    bool IsOk() const { return m_Ok; }
    bool IsReading() const { return m_Reading; }

private:
    // The reference's next value (zero past its end).
    void TakeReference(void* value, size_t size);
    void Keep(const void* value, size_t size);
    bool Delta() const { return m_NewState != nullptr; }
    // With delta, reads the change bit; a missing bit clears ok and answers false.
    bool ReadChangeBit();
    template<class T>
    void ReadValue(T& value, const T& reference);
    // Integers: sent whole, or against the reference as one change bit and the value.
    template<class T>
    void SerializeExact(T& value);

    RakNet::BitStream& m_Stream;
    int m_ReferencePosition;
    const uint8_t* m_Reference;
    int m_ReferenceSize;
    std::vector<uint8_t>* m_NewState;
    bool m_Changed;
    bool m_Reading;
    bool m_Ok;
};
