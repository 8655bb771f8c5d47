#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

struct ContactRecord;
struct MessageData;

// The script collision object of a contact record, for the record's receiver side.
ScriptingObjectPtr ConvertContactRecord(const ContactRecord& record);
// The same from a collision message's argument; null for other arguments.
ScriptingObjectPtr ConvertCollisionMessage(const MessageData& data);
