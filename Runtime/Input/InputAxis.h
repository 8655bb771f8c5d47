/*
 * Holds the settings and current state of one input axis, together with its serialization.
 * Transfer passes the settings through in a fixed order, with keys written as names, and
 * afterwards renews the cached name hash that lookups rely on. The current values are not
 * serialized.
 */
#pragma once

#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>

// A named virtual control ("Horizontal", "Fire1") combining keys, mouse buttons, mouse
// movement or a joystick axis into one value between -1 and 1.
struct InputAxis
{
    DECLARE_SERIALIZE(InputAxis)

    enum Type
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis();
    explicit InputAxis(const char* name);

    void SetName(const char* name);
    const EngineString& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }
    // The hash must be HashAxisName of the same name; callers compute it once and test many axes
    // with it.
    bool HasName(const char* name, uint32_t hash) const;
    void UpdateNameHash();

    // Code that writes this field directly must call UpdateNameHash afterwards, or HasName won't
    // find the axis by its new name.
    EngineString m_Name;
    uint32_t m_NameHash;
    EngineString descriptiveName;
    EngineString descriptiveNegativeName;
    int32_t positiveButton;
    int32_t negativeButton;
    int32_t altPositiveButton;
    int32_t altNegativeButton;
    int32_t joyNum; // 0: all joysticks combined
    int32_t type;
    // Result of the last update, after sensitivity and inversion. Key axes also use it as the
    // starting point for the next frame's smoothing.
    float value;
    float rawValue;
    int32_t axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
};

// 32-bit FNV-1a of the text's bytes.
uint32_t HashAxisName(const char* name);

namespace InputAxisDetail
{
// Serialized axes keep keys by name; reading turns the name back into a code.
template<class TransferFunction>
void TransferKeyName(TransferFunction& transfer, int32_t& key, const char* name)
{
    // Starts from the current key's name, which is what a write stores.
    EngineString keyName(KeyToString(key));
    transfer.Transfer(keyName, name);
    if constexpr (TransferFunction::kKind == TransferKind::kBinaryRead)
        key = StringToKey(keyName.c_str());
    else if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // A property that is absent from the data leaves the key as it was, instead of parsing a
        // name that was never read.
        if (transfer.DidReadLastProperty())
            key = StringToKey(keyName.c_str());
    }
}
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    // The order of the calls below is the order of the data in binary form, negative keys before
    // positive ones, so moving a line changes the format.
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    InputAxisDetail::TransferKeyName(transfer, negativeButton, "negativeButton");
    InputAxisDetail::TransferKeyName(transfer, positiveButton, "positiveButton");
    InputAxisDetail::TransferKeyName(transfer, altNegativeButton, "altNegativeButton");
    InputAxisDetail::TransferKeyName(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity");
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    // The two bools before this take a byte each, so the stream is padded before the next integer.
    transfer.Align();
    transfer.Transfer(type, "type");
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
    // The hash is not part of the data, so a transfer that may have changed the name has to
    // recompute it. Writing and type tree building leave the name alone and skip this.
    if constexpr (TransferFunction::kKind != TransferKind::kBinaryWrite && TransferFunction::kKind != TransferKind::kTypeTreeBuild)
        UpdateNameHash();
}
