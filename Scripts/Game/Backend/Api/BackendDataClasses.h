#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibValueTypes.h"
#include "Scripts/Game/Backend/Api/BackendMessages.h"

// The backend calls' plain data classes that the game does not read itself: list items, map
// values and nested records of the calls' requests and results, with the records of list items
// that are themselves requests or results.
namespace Cobblecart
{
template<class V>
class TextDictionary;

// A dated entry of the player's history.
class BackendData01 : public System::Object
{
    DO2RUR_CLASS(BackendData01, System::Object)
public:
    DO2RUR_FIELD(Public, System::DateTimeOffset, at)
    DO2RUR_FIELD(Public, System::String*, kind)
    DO2RUR_FIELD(Public, std::int32_t, amount)
    DO2RUR_END
};

// One row of a ranking.
class BackendData08 : public System::Object
{
    DO2RUR_CLASS(BackendData08, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, System::String*, displayName)
    DO2RUR_FIELD(Public, std::int32_t, position)
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_END
};

// A friend of the player.
class BackendData10 : public System::Object
{
    DO2RUR_CLASS(BackendData10, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, System::String*, displayName)
    DO2RUR_FIELD(Public, bool, online)
    DO2RUR_END
};

// An item the player holds.
class BackendData11 : public System::Object
{
    DO2RUR_CLASS(BackendData11, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, System::String*, catalogueVersion)
    DO2RUR_FIELD(Public, std::int32_t, remainingUses)
    DO2RUR_END
};

// An entry of the item catalogue.
class BackendData13 : public System::Object
{
    DO2RUR_CLASS(BackendData13, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, System::String*, displayName)
    DO2RUR_FIELD(Public, std::uint32_t, price)
    DO2RUR_END
};

// The balance of one currency.
class BackendData14 : public System::Object
{
    DO2RUR_CLASS(BackendData14, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, currency)
    DO2RUR_FIELD(Public, std::int32_t, amount)
    DO2RUR_END
};

// A news item.
class BackendData15 : public System::Object
{
    DO2RUR_CLASS(BackendData15, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, System::String*, body)
    DO2RUR_FIELD(Public, System::DateTime, published)
    DO2RUR_END
};

// A stored key and its value.
class BackendData16 : public System::Object
{
    DO2RUR_CLASS(BackendData16, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_END
};

// A player segment.
class BackendData17 : public System::Object
{
    DO2RUR_CLASS(BackendData17, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, segmentId)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_END
};

// A member of a group and its role.
class BackendData18 : public System::Object
{
    DO2RUR_CLASS(BackendData18, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, System::String*, role)
    DO2RUR_END
};

// A trade and its state.
class BackendData21 : public System::Object
{
    DO2RUR_CLASS(BackendData21, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, tradeId)
    DO2RUR_FIELD(Public, System::String*, status)
    DO2RUR_END
};

// A character of the player.
class BackendData22 : public System::Object
{
    DO2RUR_CLASS(BackendData22, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, characterId)
    DO2RUR_FIELD(Public, System::String*, characterType)
    DO2RUR_END
};

// An offer of a store.
class BackendData23 : public System::Object
{
    DO2RUR_CLASS(BackendData23, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, storeId)
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, std::uint32_t, price)
    DO2RUR_END
};

// A coupon code and how often it was used.
class BackendData24 : public System::Object
{
    DO2RUR_CLASS(BackendData24, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, code)
    DO2RUR_FIELD(Public, std::int32_t, uses)
    DO2RUR_END
};

// A finished match and its score.
class BackendData25 : public System::Object
{
    DO2RUR_CLASS(BackendData25, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, matchId)
    DO2RUR_FIELD(Public, std::int32_t, score)
    DO2RUR_END
};

// Data that could not become the class it should have become: its JSON text, the message and the class named after a lead-in.
class BackendData26 : public System::Object
{
    DO2RUR_CLASS(BackendData26, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, json)
    DO2RUR_FIELD(Public, System::String*, message)
    DO2RUR_FIELD(Public, System::String*, target)
    DO2RUR_END
};

// A named value with its version.
class BackendData27 : public System::Object
{
    DO2RUR_CLASS(BackendData27, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, std::int32_t, version)
    DO2RUR_END
};

// A free key and value pair.
class BackendData28 : public System::Object
{
    DO2RUR_CLASS(BackendData28, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, key)
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_END
};

// A tag and how often it was given.
class BackendData29 : public System::Object
{
    DO2RUR_CLASS(BackendData29, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, tag)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

// An account linked on another platform.
class BackendData30 : public System::Object
{
    DO2RUR_CLASS(BackendData30, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, platform)
    DO2RUR_FIELD(Public, System::String*, accountId)
    DO2RUR_END
};

// What a profile answer carries: sixteen switches.
class BackendData32 : public System::Object
{
    DO2RUR_CLASS(BackendData32, System::Object)
public:
    DO2RUR_FIELD(Public, bool, showDisplayName)
    DO2RUR_FIELD(Public, bool, showCreated)
    DO2RUR_FIELD(Public, bool, showLastLogin)
    DO2RUR_FIELD(Public, bool, showBannedUntil)
    DO2RUR_FIELD(Public, bool, showAvatarUrl)
    DO2RUR_FIELD(Public, bool, showOrigination)
    DO2RUR_FIELD(Public, bool, showLinkedAccounts)
    DO2RUR_FIELD(Public, bool, showTags)
    DO2RUR_FIELD(Public, bool, showLocations)
    DO2RUR_FIELD(Public, bool, showStatistics)
    DO2RUR_FIELD(Public, bool, showValues)
    DO2RUR_FIELD(Public, bool, showContact)
    DO2RUR_FIELD(Public, bool, showMemberships)
    DO2RUR_FIELD(Public, bool, showExperiments)
    DO2RUR_FIELD(Public, bool, showPushNotifications)
    DO2RUR_FIELD(Public, bool, showTotalValue)
    DO2RUR_END
};

// A line of a receipt.
class BackendData33 : public System::Object
{
    DO2RUR_CLASS(BackendData33, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, std::int32_t, quantity)
    DO2RUR_END
};

// A slot of a loadout.
class BackendData34 : public System::Object
{
    DO2RUR_CLASS(BackendData34, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, slot)
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_END
};

// A reward and its amount.
class BackendData35 : public System::Object
{
    DO2RUR_CLASS(BackendData35, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, rewardId)
    DO2RUR_FIELD(Public, std::int32_t, amount)
    DO2RUR_END
};

// A message of the player's inbox.
class BackendData38 : public System::Object
{
    DO2RUR_CLASS(BackendData38, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, messageId)
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_FIELD(Public, System::DateTime, sent)
    DO2RUR_END
};

// A season and its number.
class BackendData39 : public System::Object
{
    DO2RUR_CLASS(BackendData39, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, seasonId)
    DO2RUR_FIELD(Public, std::int32_t, number)
    DO2RUR_END
};

// A player found by a search.
class BackendData40 : public System::Object
{
    DO2RUR_CLASS(BackendData40, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, System::String*, displayName)
    DO2RUR_END
};

// A push channel of a device.
class BackendData41 : public System::Object
{
    DO2RUR_CLASS(BackendData41, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, channel)
    DO2RUR_FIELD(Public, System::String*, token)
    DO2RUR_END
};

// An achievement and whether it is reached.
class BackendData42 : public System::Object
{
    DO2RUR_CLASS(BackendData42, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, achievementId)
    DO2RUR_FIELD(Public, bool, reached)
    DO2RUR_END
};

// A title news entry's translation.
class BackendData43 : public System::Object
{
    DO2RUR_CLASS(BackendData43, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, language)
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_END
};

// A contact address.
class BackendData45 : public System::Object
{
    DO2RUR_CLASS(BackendData45, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, kind)
    DO2RUR_FIELD(Public, System::String*, address)
    DO2RUR_END
};

// A queued task.
class BackendData46 : public System::Object
{
    DO2RUR_CLASS(BackendData46, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, taskId)
    DO2RUR_FIELD(Public, System::String*, state)
    DO2RUR_END
};

// An experiment the player is in.
class BackendData47 : public System::Object
{
    DO2RUR_CLASS(BackendData47, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, experimentId)
    DO2RUR_FIELD(Public, System::String*, variant)
    DO2RUR_END
};

// A location of the player.
class BackendData48 : public System::Object
{
    DO2RUR_CLASS(BackendData48, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, country)
    DO2RUR_FIELD(Public, System::String*, city)
    DO2RUR_END
};

// A report about another player.
class BackendData49 : public System::Object
{
    DO2RUR_CLASS(BackendData49, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, System::String*, reason)
    DO2RUR_END
};

// A page of a listing: where it starts and how long it is.
class BackendData50 : public System::Object
{
    DO2RUR_CLASS(BackendData50, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, start)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

// A time window.
class BackendData51 : public System::Object
{
    DO2RUR_CLASS(BackendData51, System::Object)
public:
    DO2RUR_FIELD(Public, System::DateTime, from)
    DO2RUR_FIELD(Public, System::DateTime, until)
    DO2RUR_END
};

// A filter by tag.
class BackendData52 : public System::Object
{
    DO2RUR_CLASS(BackendData52, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, tag)
    DO2RUR_END
};

// A value kept for a key: its text and who may read it.
class BackendData53 : public System::Object
{
    DO2RUR_CLASS(BackendData53, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, value)
    DO2RUR_FIELD(Public, System::String*, permission)
    DO2RUR_END
};

// A currency amount to add or subtract.
class BackendData54 : public System::Object
{
    DO2RUR_CLASS(BackendData54, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, currency)
    DO2RUR_FIELD(Public, std::int32_t, amount)
    DO2RUR_END
};

// An item grant.
class BackendData55 : public System::Object
{
    DO2RUR_CLASS(BackendData55, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

// A device's push registration.
class BackendData56 : public System::Object
{
    DO2RUR_CLASS(BackendData56, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, token)
    DO2RUR_FIELD(Public, System::String*, platform)
    DO2RUR_END
};

// A group's identity.
class BackendData57 : public System::Object
{
    DO2RUR_CLASS(BackendData57, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, groupId)
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_END
};

// A match to report.
class BackendData58 : public System::Object
{
    DO2RUR_CLASS(BackendData58, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, matchId)
    DO2RUR_FIELD(Public, std::int32_t, score)
    DO2RUR_END
};

// A message to send.
class BackendData59 : public System::Object
{
    DO2RUR_CLASS(BackendData59, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, recipient)
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_END
};

// A trade offer.
class BackendData60 : public System::Object
{
    DO2RUR_CLASS(BackendData60, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, itemId)
    DO2RUR_FIELD(Public, System::String*, wantedItemId)
    DO2RUR_END
};

// A character to create.
class BackendData61 : public System::Object
{
    DO2RUR_CLASS(BackendData61, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::String*, characterType)
    DO2RUR_END
};

// A coupon to redeem.
class BackendData62 : public System::Object
{
    DO2RUR_CLASS(BackendData62, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, code)
    DO2RUR_END
};

// A report about a player.
class BackendData63 : public System::Object
{
    DO2RUR_CLASS(BackendData63, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, System::String*, reason)
    DO2RUR_END
};

// A store to read.
class BackendData64 : public System::Object
{
    DO2RUR_CLASS(BackendData64, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, storeId)
    DO2RUR_FIELD(Public, System::String*, catalogueVersion)
    DO2RUR_END
};

// A contact address to set.
class BackendData65 : public System::Object
{
    DO2RUR_CLASS(BackendData65, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, kind)
    DO2RUR_FIELD(Public, System::String*, address)
    DO2RUR_END
};

// A line of a server log.
class BackendData66 : public System::Object
{
    DO2RUR_CLASS(BackendData66, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, level)
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_END
};

// A counter kept for a key.
class BackendData67 : public System::Object
{
    DO2RUR_CLASS(BackendData67, System::Object)
public:
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_FIELD(Public, System::DateTime, updated)
    DO2RUR_END
};

// A note kept with the data.
class BackendData68 : public System::Object
{
    DO2RUR_CLASS(BackendData68, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_END
};

// A player's profile: who, since when, where and what.
class BackendData31 : public System::Object
{
    DO2RUR_CLASS(BackendData31, System::Object)
public:
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, System::String*, displayName)
    DO2RUR_FIELD(Public, System::String*, avatarUrl)
    DO2RUR_FIELD(Public, System::String*, origination)
    DO2RUR_FIELD(Public, System::DateTimeOffset, created)
    DO2RUR_FIELD(Public, System::DateTimeOffset, lastLogin)
    DO2RUR_FIELD(Public, System::DateTimeOffset, bannedUntil)
    DO2RUR_FIELD(Public, System::String*, titleId)
    DO2RUR_FIELD(Public, System::String*, publisherId)
    DO2RUR_FIELD(Public, System::String*, language)
    DO2RUR_FIELD(Public, System::String*, region)
    DO2RUR_FIELD(Public, std::int32_t, level)
    DO2RUR_FIELD(Public, std::int32_t, experience)
    DO2RUR_FIELD(Public, std::int32_t, totalValue)
    DO2RUR_FIELD(Public, std::uint32_t, dataVersion)
    DO2RUR_FIELD(Public, bool, linked)
    DO2RUR_FIELD(Public, bool, verified)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData30*>*, linkedAccounts)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<BackendData29*>*, tags)
    DO2RUR_END
};

// One entry of a listed answer.
class BackendResult131 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult131, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, id)
    DO2RUR_FIELD(Public, std::int32_t, value)
    DO2RUR_END
};

// A summary of an answer.
class BackendResult132 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult132, BackendResultBase)
public:
    DO2RUR_FIELD(Public, std::int32_t, total)
    DO2RUR_FIELD(Public, System::String*, next)
    DO2RUR_END
};

// One entry of a listed answer with its time.
class BackendResult133 : public BackendResultBase
{
    DO2RUR_CLASS(BackendResult133, BackendResultBase)
public:
    DO2RUR_FIELD(Public, System::String*, id)
    DO2RUR_FIELD(Public, System::DateTime, at)
    DO2RUR_END
};

// One request of a batch.
class BackendRequest061 : public BackendRequestBase
{
    DO2RUR_CLASS(BackendRequest061, BackendRequestBase)
public:
    DO2RUR_FIELD(Public, System::String*, name)
    DO2RUR_FIELD(Public, System::String*, argument)
    DO2RUR_END
};
}
