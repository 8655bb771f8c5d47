/*
 * Stores a text asset as its base data followed by one string, through a single Transfer template
 * that serves reading, writing and reference remapping.
 */
#include "Runtime/Nubo/TextAsset.h"

#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_OBJECT_CLASS(TextAsset)
IMPLEMENT_OBJECT_SERIALIZE(TextAsset)

namespace
{
// A native field whose bytes are kept as they are.
constexpr uint32_t kTextAssetScriptMetaFlags = 0x4000001;
}

void TextAsset::RegisterClass()
{
    RegisterObjectClass<TextAsset>(49, "TextAsset");
}

TextAsset::TextAsset(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Script(kMemString)
{
}

TextAsset::~TextAsset() = default;

template<class TransferFunction>
void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr TransferKind kind = TransferFunction::kKind;
    // A string holds no object references, so the remapping pass skips it.
    if constexpr (kind != TransferKind::kRemapPPtr)
    {
        transfer.Transfer(m_Script, "m_Script", kTextAssetScriptMetaFlags);
        // Five bytes of text need three more to reach a four-byte boundary.
        if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kBinaryWrite)
            transfer.Align();
    }
}
