#include "Modules/Network/StatePacker.h"

#include "Platform/RakNet/BitStream.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

#include <algorithm>
#include <cmath>
#include <cstring>

StatePacker::StatePacker(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* reference, int referenceSize, bool reading)
    : m_Stream(stream)
    , m_ReferencePosition(0)
    , m_Reference(reference)
    , m_ReferenceSize(reference != nullptr && referenceSize > 0 ? referenceSize : 0)
    , m_NewState(newState)
    , m_Changed(false)
    , m_Reading(reading)
    , m_Ok(true)
{
}

void StatePacker::TakeReference(void* value, size_t size)
{
    if (static_cast<size_t>(m_ReferencePosition) + size <= static_cast<size_t>(m_ReferenceSize))
        std::memcpy(value, m_Reference + m_ReferencePosition, size);
    else
        std::memset(value, 0, size);
    m_ReferencePosition += static_cast<int>(size);
}

void StatePacker::Keep(const void* value, size_t size)
{
    if (m_NewState == nullptr)
        return;
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    m_NewState->insert(m_NewState->end(), bytes, bytes + size);
}

bool StatePacker::ReadChangeBit()
{
    bool changed = false;
    if (!m_Stream.Read(changed))
    {
        m_Ok = false;
        return false;
    }
    return changed;
}

template<class T>
void StatePacker::ReadValue(T& value, const T& reference)
{
    if (!Delta())
    {
        m_Ok &= m_Stream.Read(value);
        return;
    }
    if (!ReadChangeBit())
    {
        value = reference;
        return;
    }
    if (!m_Stream.Read(value))
    {
        m_Ok = false;
        value = reference;
    }
}

template<class T>
void StatePacker::SerializeExact(T& value)
{
    T reference;
    TakeReference(&reference, sizeof reference);
    if (m_Reading)
    {
        ReadValue(value, reference);
    }
    else if (!Delta())
    {
        m_Stream.Write(value);
        m_Changed = true;
    }
    else if (value == reference)
        m_Stream.Write0();
    else
    {
        m_Stream.Write1();
        m_Stream.Write(value);
        m_Changed = true;
    }
    Keep(&value, sizeof value);
}

void StatePacker::Serialize(int32_t& value)
{
    SerializeExact(value);
}

void StatePacker::Serialize(uint8_t& value)
{
    SerializeExact(value);
}

void StatePacker::Serialize(bool& value)
{
    uint8_t reference;
    TakeReference(&reference, sizeof reference);
    if (m_Reading)
    {
        if (!m_Stream.Read(value))
        {
            m_Ok = false;
            value = reference != 0;
        }
    }
    else
    {
        m_Stream.Write(value);
        if (!Delta() || value != (reference != 0))
            m_Changed = true;
    }
    const uint8_t stored = value ? 1 : 0;
    Keep(&stored, sizeof stored);
}

void StatePacker::Serialize(float& value, float tolerance)
{
    float reference;
    TakeReference(&reference, sizeof reference);
    if (m_Reading)
    {
        ReadValue(value, reference);
        Keep(&value, sizeof value);
        return;
    }
    if (!Delta())
    {
        m_Stream.Write(value);
        m_Changed = true;
        return;
    }
    // Within tolerance the reference is kept, so slow drifts add up until they are sent.
    if (std::fabs(value - reference) <= tolerance)
    {
        m_Stream.Write0();
        Keep(&reference, sizeof reference);
        return;
    }
    m_Stream.Write1();
    m_Stream.Write(value);
    m_Changed = true;
    Keep(&value, sizeof value);
}

void StatePacker::Serialize(Vector3f& value, float tolerance)
{
    Serialize(value.x, tolerance);
    Serialize(value.y, tolerance);
    Serialize(value.z, tolerance);
}

void StatePacker::Serialize(Quaternionf& value, float tolerance)
{
    Serialize(value.x, tolerance);
    Serialize(value.y, tolerance);
    Serialize(value.z, tolerance);
    Serialize(value.w, tolerance);
}

void StatePacker::Serialize(NetworkViewID& value)
{
    NetworkViewID reference;
    TakeReference(&reference, sizeof reference);
    if (m_Reading)
    {
        if (!Delta())
            m_Ok &= value.Read(m_Stream);
        else if (!ReadChangeBit())
            value = reference;
        else if (!value.Read(m_Stream))
        {
            m_Ok = false;
            value = reference;
        }
    }
    else if (!Delta())
    {
        value.Write(m_Stream);
        m_Changed = true;
    }
    else if (value == reference)
        m_Stream.Write0();
    else
    {
        m_Stream.Write1();
        value.Write(m_Stream);
        m_Changed = true;
    }
    Keep(&value, sizeof value);
}

void StatePacker::Serialize(uint8_t* block, int length)
{
    if (length < 0)
        length = 0;
    int32_t referenceLength = 0;
    TakeReference(&referenceLength, sizeof referenceLength);
    // A block past the reference's end reads as an empty one.
    const uint8_t* reference = nullptr;
    if (referenceLength > 0 && static_cast<int64_t>(m_ReferencePosition) + referenceLength <= m_ReferenceSize)
        reference = m_Reference + m_ReferencePosition;
    else
        referenceLength = 0;
    m_ReferencePosition += referenceLength;
    const bool same = referenceLength == length && (length == 0 || std::memcmp(block, reference, static_cast<size_t>(length)) == 0);
    auto takeReference = [&] {
        const int copied = std::min(length, referenceLength);
        if (copied > 0)
            std::memcpy(block, reference, static_cast<size_t>(copied));
        if (length > copied)
            std::memset(block + copied, 0, static_cast<size_t>(length - copied));
    };
    if (m_Reading)
    {
        if (!Delta())
            m_Ok &= m_Stream.ReadBytes(block, static_cast<size_t>(length));
        else if (!ReadChangeBit())
            takeReference();
        else if (!m_Stream.ReadBytes(block, static_cast<size_t>(length)))
        {
            m_Ok = false;
            takeReference();
        }
    }
    else if (!Delta())
    {
        m_Stream.WriteBytes(block, static_cast<size_t>(length));
        m_Changed = true;
    }
    else if (same)
        m_Stream.Write0();
    else
    {
        m_Stream.Write1();
        m_Stream.WriteBytes(block, static_cast<size_t>(length));
        m_Changed = true;
    }
    const int32_t kept = length;
    Keep(&kept, sizeof kept);
    Keep(block, static_cast<size_t>(length));
}
