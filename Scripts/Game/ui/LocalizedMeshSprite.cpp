/*
 * Shows a sprite chosen by language and changes it when the language changes. A list of code and
 * name pairs, kept sorted by code, is searched by halves; a code without a usable name falls back
 * to the default name. Subscribing applies the current language at once, and each later event
 * takes the same path from code to name to sprite. Every change to the list must keep its order,
 * or the search misses pairs that are there.
 */
#include "Scripts/Game/text/LocalizedMeshSprite.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include "Content/Manifest/menus/Screens.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/sprites/MeshSprite.h"

#include <string>

namespace Cobblecart
{

void LocalizedMeshSprite::Ctor()
{
    entries = plat::do2rur::New<System::Collections::Generic::List<LanguageText*>>();
}

MeshSprite* LocalizedMeshSprite::Sprite()
{
    return GetComponentOf<MeshSprite>(get_gameObject());
}

void LocalizedMeshSprite::CaptureDefault()
{
    if (MeshSprite* sprite = Sprite())
        defaultSpriteName = sprite->spriteName;
}

// The event reports later changes only, so the language already in force is applied here by hand.
void LocalizedMeshSprite::Subscribe()
{
    TypedEvent<LanguageChangedEvent>::AddListener(this, &HandleLanguageChanged);
    OnLanguageChanged(GenericSingleton<Localization>::GetInstance()->get_CurrentLanguage());
}

void LocalizedMeshSprite::Unsubscribe()
{
    TypedEvent<LanguageChangedEvent>::RemoveListener(this, &HandleLanguageChanged);
}

// The event passes the target as a plain object; one of another type is ignored.
void LocalizedMeshSprite::HandleLanguageChanged(System::Object* target, const LanguageChangedEvent& event)
{
    if (auto* self = plat::do2rur::As<LocalizedMeshSprite>(target))
        self->OnLanguageChanged(event.language);
}

void LocalizedMeshSprite::OnLanguageChanged(System::String* code)
{
    MeshSprite* sprite = Sprite();
    if (sprite == nullptr)
        return;
    System::String* name = SpriteNameFor(code);
    sprite->Apply(LocalizedTextTable::GetText(name), false);
}

// A missing pair and a pair with an empty name are treated alike: both give the default.
System::String* LocalizedMeshSprite::SpriteNameFor(System::String* code)
{
    System::String* name = Lookup(code);
    return name == nullptr || name->get_Length() == 0 ? DefaultName() : name;
}

// The default code is answered before the list is searched, so a pair stored under that code is
// not consulted.
System::String* LocalizedMeshSprite::Lookup(System::String* code)
{
    if (Utf8(code) == Manifest::Screens::kDefaultCode)
        return DefaultName();
    const std::int32_t index = FindIndex(code);
    return index >= 0 ? (*entries)[index]->text : nullptr;
}

// Until CaptureDefault has stored a name, the sprite's present name stands in for it.
System::String* LocalizedMeshSprite::DefaultName()
{
    if (defaultSpriteName != nullptr)
        return defaultSpriteName;
    MeshSprite* sprite = Sprite();
    return sprite != nullptr ? sprite->spriteName : nullptr;
}

// A code that is already there is not replaced: the new pair settles behind the old one, as only a
// strictly greater neighbour is passed. Use Set to change an existing name.
void LocalizedMeshSprite::Add(System::String* code, System::String* name)
{
    auto* pair = plat::do2rur::New<LanguageText>();
    pair->language = code;
    pair->text = name;
    entries->Add(pair);
    // Kept sorted by code: the new pair moves down to its place.
    for (std::int32_t i = entries->Count() - 1; i > 0 && Utf8((*entries)[i - 1]->language) > Utf8((*entries)[i]->language); --i)
    {
        LanguageText* held = (*entries)[i - 1];
        (*entries)[i - 1] = (*entries)[i];
        (*entries)[i] = held;
    }
}

void LocalizedMeshSprite::Remove(System::String* code)
{
    const std::int32_t index = FindIndex(code);
    if (index < 0)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentOutOfRangeException", "No sprite for this language"));
    // Later pairs move up by one, which keeps the order. The freed last slot is cleared so that
    // the list no longer holds a reference there.
    for (std::int32_t i = index + 1; i < entries->Count(); ++i)
        (*entries)[i - 1] = (*entries)[i];
    (*entries)[entries->Count() - 1] = nullptr;
    --entries->_size;
    // A raised version lets a running enumeration notice the change.
    ++entries->_version;
}

LanguageText* LocalizedMeshSprite::Set(System::String* code, System::String* name)
{
    const std::int32_t index = FindIndex(code);
    if (index < 0)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentOutOfRangeException", "No sprite for this language"));
    (*entries)[index]->text = name;
    return (*entries)[index];
}

// Compares UTF-8 bytes just as Add does. Among de, fr and ja, looking for ja tests index 1, then
// index 2; an absent code gives -1.
std::int32_t LocalizedMeshSprite::FindIndex(System::String* code)
{
    const std::string wanted = Utf8(code);
    std::int32_t low = 0;
    std::int32_t high = get_Count() - 1;
    while (low <= high)
    {
        const std::int32_t middle = low + (high - low) / 2;
        const std::string at = Utf8((*entries)[middle]->language);
        if (at == wanted)
            return middle;
        if (at < wanted)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}
}
