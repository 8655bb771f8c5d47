#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"
#include "Scripts/Game/Backend/Json/TypeAccess.h"

#include <gtest/gtest.h>

#include <string>

namespace backendmessagetests
{
using namespace Cobblecart;
using plat::do2rur::ClassOf;

struct RoundTrip
{
    plat::do2rur::Class* (*type)();
    // Every member, in member order, as the client writes it.
    const char* json;
};

template<class T>
plat::do2rur::Class* Of()
{
    return ClassOf<T>();
}

const char* const kResultTail = ",\"request\":null,\"callerData\":null}";

// Each message class read from its JSON text and written back gives the same text.
const RoundTrip kMessages[] = {
    {&Of<BackendRequest074>, "{\"createAccount\":true,\"deviceId\":\"d-1\",\"encryptedRequest\":null,\"payloadOptions\":{\"accountInfo\":false,"
                             "\"userData\":false,\"titleData\":false,\"displayName\":true,\"virtualCurrency\":false,\"statistics\":true,"
                             "\"readOnlyData\":false,\"inventory\":false,\"characterList\":false,\"profile\":true,\"statisticNames\":[\"wins\"],"
                             "\"titleDataKeys\":null,\"userDataKeys\":[],\"readOnlyDataKeys\":null,\"profileFields\":null},\"deviceModel\":null,"
                             "\"operatingSystem\":\"Linux\",\"applicationId\":\"app\"}"},
    {&Of<BackendRequest076>, "{\"accessToken\":\"tok\",\"createAccount\":null,\"encryptedRequest\":\"e\",\"payloadOptions\":null,\"deviceModel\":\"m\","
                             "\"operatingSystem\":null,\"applicationId\":\"\"}"},
    {&Of<BackendRequest009>, "{\"primaryDeviceId\":\"p\",\"advertisingDeviceId\":null}"},
    {&Of<BackendDeviceReportRequest>, "{\"deviceInfo\":{\"productName\":\"Cobblecart\",\"unsetFieldA\":null,\"version\":\"1.0\",\"companyName\":\"c\",\"platform\":8,"
                                      "\"graphicsMultiThreaded\":true,\"graphicsDeviceType\":17,\"dataPath\":\"/d\",\"persistentDataPath\":\"/p\","
                                      "\"streamingAssetsPath\":\"/s\",\"targetFrameRate\":60,\"zizavVersion\":\"5\",\"runInBackground\":true,"
                                      "\"deviceModel\":\"m\",\"deviceName\":\"n\",\"deviceType\":1,\"deviceUniqueIdentifier\":\"u\",\"operatingSystem\":\"Linux\","
                                      "\"graphicsDeviceID\":0,\"graphicsDeviceName\":\"llvmpipe\",\"graphicsMemorySize\":512,\"graphicsShaderLevel\":30,"
                                      "\"systemMemorySize\":8192,\"processorCount\":4,\"unsetFieldB\":null,\"processorType\":\"x86_64\","
                                      "\"supportsAccelerometer\":false,\"supportsGyroscope\":false,\"supportsLocationService\":false}}"},
    {&Of<BackendRequest064>, "{\"accessToken\":\"t\"}"},
    {&Of<BackendRequest123>, "{\"displayName\":\"Pat \\\"P\\\"\"}"},
    {&Of<BackendRequest053>, "{\"text\":\"\xc3\xa9\"}"},
    {&Of<BackendRequest057>, "{\"ifChangedFromDataVersion\":4,\"keys\":[\"a\",\"b\"]}"},
    {&Of<BackendRequest122>, "{\"data\":{\"k1\":\"v1\",\"k2\":\"\"},\"batch\":3}"},
    {&Of<BackendRequest016>, "{\"functionName\":\"applyChange\",\"functionParameter\":{\"key\":\"stars\",\"change\":\"AQID\",\"kind\":\"Mask\"}}"},
    {&Of<BackendRequest031>, "{\"value\":null,\"playerId\":null,\"data\":\"x\",\"name\":\"wins\",\"timestamp\":-5000000000}"},
    {&Of<BackendRequest029>, "{\"value\":-2,\"name\":\"plays\"}"},
    {&Of<BackendRequest037>, "{\"names\":[]}"},
    {&Of<BackendRequest120>, "{\"items\":[{\"name\":\"level\",\"value\":3},{\"name\":\"tags\",\"value\":[\"a\",{\"b\":null}]}]}"},
    {&Of<BackendSignInResult>, "{\"user\":{\"userId\":\"U1\",\"userType\":null},\"info\":{\"accountInfo\":{\"displayNameRecord\":{\"displayName\":\"Pat\"},"
                               "\"secondNameRecord\":null,\"created\":\"2026-12-31T10:00:00.5Z\"},\"statistics\":[{\"name\":\"wins\",\"value\":3,\"version\":1}]},"
                               "\"playerId\":\"P1\",\"accountId\":\"A1\",\"newlyCreated\":false,\"sessionToken\":\"S1\","
                               "\"sessionOptions\":{\"deviceReportEnabled\":true,\"identifyEnabled\":false}"},
    {&Of<BackendTokenSignInResult>, "{\"sessionToken\":\"S2\",\"expires\":\"2027-01-01T00:00:00Z\",\"sessionOptions\":null"},
    {&Of<BackendResult009>, "{"},
    {&Of<BackendResult015>, "{\"eventId\":\"e\""},
    {&Of<BackendResult064>, "{"},
    {&Of<BackendResult123>, "{\"displayName\":\"Pat\""},
    {&Of<BackendResult053>, "{"},
    {&Of<BackendResult057>, "{\"data\":{\"stars\":{\"value\":\"1,2,3\",\"lastUpdated\":\"2026-05-06T07:08:09.123Z\"}},\"dataVersion\":7"},
    {&Of<BackendResult122>, "{\"dataVersion\":8"},
    {&Of<BackendResult016>, "{\"logs\":[{\"level\":\"Info\",\"message\":\"m\",\"data\":null}],\"error\":{\"error\":\"E\",\"message\":\"M\",\"stackTrace\":\"S\"},"
                            "\"functionResult\":{\"code\":0,\"value\":\"1,2\"},\"functionName\":\"applyChange\",\"revision\":4,"
                            "\"functionResultTooLarge\":null,\"logsTooLarge\":false,\"executionTimeSeconds\":0.25,\"processorTimeSeconds\":0.125,"
                            "\"memoryConsumedBytes\":4096,\"apiRequestsIssued\":1,\"httpRequestsIssued\":0"},
    {&Of<EmptyResult>, "{"},
    {&Of<BackendResponseEnvelope>, "{\"code\":200,\"status\":\"OK\",\"data\":{\"x\":[1,2.5,-3,true,null]}}"},
};

std::string Expected(const RoundTrip& c)
{
    std::string text = c.json;
    if (!plat::do2rur::IsSubclassOf(c.type(), ClassOf<BackendResultBase>(), false))
        return text;
    if (text == "{")
        return "{\"request\":null,\"callerData\":null}";
    return text + kResultTail;
}

TEST(BackendMessageClasses, EveryMessageClassReadsAndWritesBackTheSameText)
{
    for (const RoundTrip& c : kMessages)
    {
        const std::string text = Expected(c);
        System::Object* read = JsonSerializerFacade::DeserializeObject(System::String::New(text.c_str()), JsonCodec::TypeObjectOf(c.type()));
        ASSERT_NE(nullptr, read) << text;
        EXPECT_EQ(c.type(), read->do2rurClass) << text;
        System::String* written = JsonSerializerFacade::SerializeObject(read);
        ASSERT_NE(nullptr, written) << text;
        EXPECT_EQ(text, written->ToUtf8());
    }
}

TEST(BackendMessageClasses, TypedMembersArriveWithTheirOwnTypes)
{
    const std::string text = Expected(kMessages[21]);
    auto* download = JsonSerializerFacade::DeserializeObject<BackendResult057>(System::String::New(text.c_str()));
    ASSERT_NE(nullptr, download->data);
    auto* item = plat::do2rur::Cast<StoredItem>(download->data->get_Item(System::String::New("stars")));
    EXPECT_EQ("1,2,3", item->value->ToUtf8());
    EXPECT_EQ(7u, download->dataVersion);
    auto* change = JsonSerializerFacade::DeserializeObject<BackendRequest016>(System::String::New(kMessages[9].json));
    EXPECT_EQ(BackendChangeKind::Mask, change->functionParameter->kind);
    auto* request = JsonSerializerFacade::DeserializeObject<BackendRequest074>(System::String::New(kMessages[0].json));
    ASSERT_NE(nullptr, request->createAccount);
    EXPECT_TRUE(request->createAccount->Value());
}

TEST(BackendMessageClasses, ARequestMemberOfTheWrongShapeFailsTheRead)
{
    // A number where the list of keys belongs gives null; a text there cannot be converted.
    auto* keys = JsonSerializerFacade::DeserializeObject<BackendRequest057>(System::String::New("{\"keys\":5,\"extra\":[1]}"));
    EXPECT_EQ(nullptr, keys->keys);
    EXPECT_THROW(JsonSerializerFacade::DeserializeObject<BackendRequest057>(System::String::New("{\"keys\":\"a\"}")), plat::do2rur::ManagedException);
    EXPECT_THROW(JsonSerializerFacade::DeserializeObject<BackendRequest016>(System::String::New("{\"functionParameter\":{\"kind\":\"Sideways\"}}")),
        plat::do2rur::ManagedException);
    EXPECT_THROW(JsonSerializerFacade::DeserializeObject<BackendResult122>(System::String::New("{\"dataVersion\":-1}")), plat::do2rur::ManagedException);
}
}
