/*
 * Looks up a reward in the app group's shared defaults file and answers through the script message
 * queue. The reply is the reward's index as text, a comma and "1", so an index of 3 gives "3,1".
 * Systems before 7.0 get a fixed reply without the file being read.
 */
#include "Libraries/ValmoNotifications/MoleRescueQuery.h"

#include "Classes/SystemVersionFlags.h"
#include "Platform/Core/values/PropertyList.h"
#include "Platform/Core/storage/UserDefaults.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Runtime/Scripting/NativeMessageQueue.h"

#include <cstdio>

#ifndef COBBLE_APP_GROUP
#define COBBLE_APP_GROUP "group.cobblecart.shared"
#endif

namespace
{
// The platform's description of a property value ("%@").
std::string DescribeRewardIndex(const plat::PropertyValue& value)
{
    switch (value.GetType())
    {
    case plat::PropertyValue::Type::kString:
        return *value.AsString();
    case plat::PropertyValue::Type::kBoolean:
    // Booleans share the integer path and come out as a number, not as a word.
    case plat::PropertyValue::Type::kInteger:
        return std::to_string(value.AsInteger());
    case plat::PropertyValue::Type::kReal:
    {
        char text[32];
        // 17 significant digits tell any two doubles apart, so 0.1 reads "0.10000000000000001".
        snprintf(text, sizeof(text), "%.17g", value.AsReal());
        return text;
    }
    default:
        return plat::ToJson(value);
    }
}
}

std::string MoleRescueQuery::SharedDefaultsPath()
{
    return plat::GetUserFolder(plat::UserFolder::kPreferences) + "/" COBBLE_APP_GROUP ".json";
}

void MoleRescueQuery::checkReward(const char* objectName, const char* methodName)
{
    if (!IsSystemVersion7OrNewer())
    {
        QueueNativeSendMessage(objectName, methodName, "0,0");
        return;
    }
    // Read afresh each time: the other app writes the file.
    plat::UserDefaults shared(SharedDefaultsPath());
    plat::PropertyValue reward = shared.Get("rewardDict");
    const plat::PropertyValue* index = reward.Find("rewardIndex");
    if (index == nullptr)
        return;
    std::string text = DescribeRewardIndex(*index) + "," + "1";
    QueueNativeSendMessage(objectName, methodName, text.c_str());
    // Without the removal and the write to disk, the next check would report the same reward
    // again.
    shared.Remove("rewardDict");
    shared.Synchronize();
}
