#include "Scripts/Game/Backend/Api/BackendCallMessages.h"
#include "Scripts/Game/Backend/Api/BackendDataClasses.h"

#include "Platform/ScriptRuntime/Metadata.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/Backend/Json/JsonSerializerFacade.h"
#include "Scripts/Game/Backend/Json/TypeAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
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
    {&Of<BackendRequest015>, "{\"deviceInfo\":{\"productName\":\"Cobblecart\",\"unsetFieldA\":null,\"version\":\"1.0\",\"companyName\":\"c\",\"platform\":8,"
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
    {&Of<BackendResult134>, "{\"user\":{\"userId\":\"U1\",\"userType\":null},\"info\":{\"accountInfo\":{\"displayNameRecord\":{\"displayName\":\"Pat\"},"
                            "\"secondNameRecord\":null,\"created\":\"2026-12-31T10:00:00.5Z\"},\"statistics\":[{\"name\":\"wins\",\"value\":3,\"version\":1}]},"
                            "\"playerId\":\"P1\",\"accountId\":\"A1\",\"newlyCreated\":false,\"sessionToken\":\"S1\","
                            "\"sessionOptions\":{\"deviceReportEnabled\":true,\"identifyEnabled\":false}"},
    {&Of<BackendResult091>, "{\"sessionToken\":\"S2\",\"expires\":\"2027-01-01T00:00:00Z\",\"sessionOptions\":null"},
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
    {&Of<BackendResult003>, "{"},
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
    auto* item = plat::do2rur::Cast<BackendData37>(download->data->get_Item(System::String::New("stars")));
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

enum class Kind
{
    Request,
    Result,
    Data,
};

struct FamilyClass
{
    const char* name;
    System::Object* (*make)();
    Kind kind;
};

template<class T>
System::Object* Fresh()
{
    return plat::do2rur::New<T>();
}

// The whole message family by name: every request, result and data class.
const FamilyClass kFamily[] = {
    {"BackendRequest001", &Fresh<BackendRequest001>, Kind::Request},
    {"BackendRequest002", &Fresh<BackendRequest002>, Kind::Request},
    {"BackendRequest003", &Fresh<BackendRequest003>, Kind::Request},
    {"BackendRequest004", &Fresh<BackendRequest004>, Kind::Request},
    {"BackendRequest005", &Fresh<BackendRequest005>, Kind::Request},
    {"BackendRequest006", &Fresh<BackendRequest006>, Kind::Request},
    {"BackendRequest007", &Fresh<BackendRequest007>, Kind::Request},
    {"BackendRequest008", &Fresh<BackendRequest008>, Kind::Request},
    {"BackendRequest009", &Fresh<BackendRequest009>, Kind::Request},
    {"BackendRequest010", &Fresh<BackendRequest010>, Kind::Request},
    {"BackendRequest011", &Fresh<BackendRequest011>, Kind::Request},
    {"BackendRequest012", &Fresh<BackendRequest012>, Kind::Request},
    {"BackendRequest013", &Fresh<BackendRequest013>, Kind::Request},
    {"BackendRequest014", &Fresh<BackendRequest014>, Kind::Request},
    {"BackendRequest015", &Fresh<BackendRequest015>, Kind::Request},
    {"BackendRequest016", &Fresh<BackendRequest016>, Kind::Request},
    {"BackendRequest017", &Fresh<BackendRequest017>, Kind::Request},
    {"BackendRequest018", &Fresh<BackendRequest018>, Kind::Request},
    {"BackendRequest019", &Fresh<BackendRequest019>, Kind::Request},
    {"BackendRequest020", &Fresh<BackendRequest020>, Kind::Request},
    {"BackendRequest021", &Fresh<BackendRequest021>, Kind::Request},
    {"BackendRequest022", &Fresh<BackendRequest022>, Kind::Request},
    {"BackendRequest023", &Fresh<BackendRequest023>, Kind::Request},
    {"BackendRequest024", &Fresh<BackendRequest024>, Kind::Request},
    {"BackendRequest025", &Fresh<BackendRequest025>, Kind::Request},
    {"BackendRequest026", &Fresh<BackendRequest026>, Kind::Request},
    {"BackendRequest027", &Fresh<BackendRequest027>, Kind::Request},
    {"BackendRequest028", &Fresh<BackendRequest028>, Kind::Request},
    {"BackendRequest029", &Fresh<BackendRequest029>, Kind::Request},
    {"BackendRequest030", &Fresh<BackendRequest030>, Kind::Request},
    {"BackendRequest031", &Fresh<BackendRequest031>, Kind::Request},
    {"BackendRequest032", &Fresh<BackendRequest032>, Kind::Request},
    {"BackendRequest033", &Fresh<BackendRequest033>, Kind::Request},
    {"BackendRequest034", &Fresh<BackendRequest034>, Kind::Request},
    {"BackendRequest035", &Fresh<BackendRequest035>, Kind::Request},
    {"BackendRequest036", &Fresh<BackendRequest036>, Kind::Request},
    {"BackendRequest037", &Fresh<BackendRequest037>, Kind::Request},
    {"BackendRequest038", &Fresh<BackendRequest038>, Kind::Request},
    {"BackendRequest039", &Fresh<BackendRequest039>, Kind::Request},
    {"BackendRequest040", &Fresh<BackendRequest040>, Kind::Request},
    {"BackendRequest041", &Fresh<BackendRequest041>, Kind::Request},
    {"BackendRequest042", &Fresh<BackendRequest042>, Kind::Request},
    {"BackendRequest043", &Fresh<BackendRequest043>, Kind::Request},
    {"BackendRequest044", &Fresh<BackendRequest044>, Kind::Request},
    {"BackendRequest045", &Fresh<BackendRequest045>, Kind::Request},
    {"BackendRequest046", &Fresh<BackendRequest046>, Kind::Request},
    {"BackendRequest047", &Fresh<BackendRequest047>, Kind::Request},
    {"BackendRequest048", &Fresh<BackendRequest048>, Kind::Request},
    {"BackendRequest049", &Fresh<BackendRequest049>, Kind::Request},
    {"BackendRequest050", &Fresh<BackendRequest050>, Kind::Request},
    {"BackendRequest051", &Fresh<BackendRequest051>, Kind::Request},
    {"BackendRequest052", &Fresh<BackendRequest052>, Kind::Request},
    {"BackendRequest053", &Fresh<BackendRequest053>, Kind::Request},
    {"BackendRequest054", &Fresh<BackendRequest054>, Kind::Request},
    {"BackendRequest055", &Fresh<BackendRequest055>, Kind::Request},
    {"BackendRequest056", &Fresh<BackendRequest056>, Kind::Request},
    {"BackendRequest057", &Fresh<BackendRequest057>, Kind::Request},
    {"BackendRequest058", &Fresh<BackendRequest058>, Kind::Request},
    {"BackendRequest059", &Fresh<BackendRequest059>, Kind::Request},
    {"BackendRequest060", &Fresh<BackendRequest060>, Kind::Request},
    {"BackendRequest061", &Fresh<BackendRequest061>, Kind::Request},
    {"BackendRequest062", &Fresh<BackendRequest062>, Kind::Request},
    {"BackendRequest063", &Fresh<BackendRequest063>, Kind::Request},
    {"BackendRequest064", &Fresh<BackendRequest064>, Kind::Request},
    {"BackendRequest065", &Fresh<BackendRequest065>, Kind::Request},
    {"BackendRequest066", &Fresh<BackendRequest066>, Kind::Request},
    {"BackendRequest067", &Fresh<BackendRequest067>, Kind::Request},
    {"BackendRequest068", &Fresh<BackendRequest068>, Kind::Request},
    {"BackendRequest069", &Fresh<BackendRequest069>, Kind::Request},
    {"BackendRequest070", &Fresh<BackendRequest070>, Kind::Request},
    {"BackendRequest071", &Fresh<BackendRequest071>, Kind::Request},
    {"BackendRequest072", &Fresh<BackendRequest072>, Kind::Request},
    {"BackendRequest073", &Fresh<BackendRequest073>, Kind::Request},
    {"BackendRequest074", &Fresh<BackendRequest074>, Kind::Request},
    {"BackendRequest075", &Fresh<BackendRequest075>, Kind::Request},
    {"BackendRequest076", &Fresh<BackendRequest076>, Kind::Request},
    {"BackendRequest077", &Fresh<BackendRequest077>, Kind::Request},
    {"BackendRequest078", &Fresh<BackendRequest078>, Kind::Request},
    {"BackendRequest079", &Fresh<BackendRequest079>, Kind::Request},
    {"BackendRequest080", &Fresh<BackendRequest080>, Kind::Request},
    {"BackendRequest081", &Fresh<BackendRequest081>, Kind::Request},
    {"BackendRequest082", &Fresh<BackendRequest082>, Kind::Request},
    {"BackendRequest083", &Fresh<BackendRequest083>, Kind::Request},
    {"BackendRequest084", &Fresh<BackendRequest084>, Kind::Request},
    {"BackendRequest085", &Fresh<BackendRequest085>, Kind::Request},
    {"BackendRequest086", &Fresh<BackendRequest086>, Kind::Request},
    {"BackendRequest087", &Fresh<BackendRequest087>, Kind::Request},
    {"BackendRequest088", &Fresh<BackendRequest088>, Kind::Request},
    {"BackendRequest089", &Fresh<BackendRequest089>, Kind::Request},
    {"BackendRequest090", &Fresh<BackendRequest090>, Kind::Request},
    {"BackendRequest091", &Fresh<BackendRequest091>, Kind::Request},
    {"BackendRequest092", &Fresh<BackendRequest092>, Kind::Request},
    {"BackendRequest093", &Fresh<BackendRequest093>, Kind::Request},
    {"BackendRequest094", &Fresh<BackendRequest094>, Kind::Request},
    {"BackendRequest095", &Fresh<BackendRequest095>, Kind::Request},
    {"BackendRequest096", &Fresh<BackendRequest096>, Kind::Request},
    {"BackendRequest097", &Fresh<BackendRequest097>, Kind::Request},
    {"BackendRequest098", &Fresh<BackendRequest098>, Kind::Request},
    {"BackendRequest099", &Fresh<BackendRequest099>, Kind::Request},
    {"BackendRequest100", &Fresh<BackendRequest100>, Kind::Request},
    {"BackendRequest101", &Fresh<BackendRequest101>, Kind::Request},
    {"BackendRequest102", &Fresh<BackendRequest102>, Kind::Request},
    {"BackendRequest103", &Fresh<BackendRequest103>, Kind::Request},
    {"BackendRequest104", &Fresh<BackendRequest104>, Kind::Request},
    {"BackendRequest105", &Fresh<BackendRequest105>, Kind::Request},
    {"BackendRequest106", &Fresh<BackendRequest106>, Kind::Request},
    {"BackendRequest107", &Fresh<BackendRequest107>, Kind::Request},
    {"BackendRequest108", &Fresh<BackendRequest108>, Kind::Request},
    {"BackendRequest109", &Fresh<BackendRequest109>, Kind::Request},
    {"BackendRequest110", &Fresh<BackendRequest110>, Kind::Request},
    {"BackendRequest111", &Fresh<BackendRequest111>, Kind::Request},
    {"BackendRequest112", &Fresh<BackendRequest112>, Kind::Request},
    {"BackendRequest113", &Fresh<BackendRequest113>, Kind::Request},
    {"BackendRequest114", &Fresh<BackendRequest114>, Kind::Request},
    {"BackendRequest115", &Fresh<BackendRequest115>, Kind::Request},
    {"BackendRequest116", &Fresh<BackendRequest116>, Kind::Request},
    {"BackendRequest117", &Fresh<BackendRequest117>, Kind::Request},
    {"BackendRequest118", &Fresh<BackendRequest118>, Kind::Request},
    {"BackendRequest119", &Fresh<BackendRequest119>, Kind::Request},
    {"BackendRequest120", &Fresh<BackendRequest120>, Kind::Request},
    {"BackendRequest121", &Fresh<BackendRequest121>, Kind::Request},
    {"BackendRequest122", &Fresh<BackendRequest122>, Kind::Request},
    {"BackendRequest123", &Fresh<BackendRequest123>, Kind::Request},
    {"BackendRequest124", &Fresh<BackendRequest124>, Kind::Request},
    {"BackendRequest125", &Fresh<BackendRequest125>, Kind::Request},
    {"BackendRequest126", &Fresh<BackendRequest126>, Kind::Request},
    {"BackendRequest127", &Fresh<BackendRequest127>, Kind::Request},
    {"BackendRequest128", &Fresh<BackendRequest128>, Kind::Request},
    {"BackendRequest129", &Fresh<BackendRequest129>, Kind::Request},
    {"BackendRequest130", &Fresh<BackendRequest130>, Kind::Request},
    {"BackendResult001", &Fresh<BackendResult001>, Kind::Result},
    {"BackendResult002", &Fresh<BackendResult002>, Kind::Result},
    {"BackendResult003", &Fresh<BackendResult003>, Kind::Result},
    {"BackendResult004", &Fresh<BackendResult004>, Kind::Result},
    {"BackendResult005", &Fresh<BackendResult005>, Kind::Result},
    {"BackendResult006", &Fresh<BackendResult006>, Kind::Result},
    {"BackendResult008", &Fresh<BackendResult008>, Kind::Result},
    {"BackendResult009", &Fresh<BackendResult009>, Kind::Result},
    {"BackendResult010", &Fresh<BackendResult010>, Kind::Result},
    {"BackendResult011", &Fresh<BackendResult011>, Kind::Result},
    {"BackendResult012", &Fresh<BackendResult012>, Kind::Result},
    {"BackendResult013", &Fresh<BackendResult013>, Kind::Result},
    {"BackendResult014", &Fresh<BackendResult014>, Kind::Result},
    {"BackendResult015", &Fresh<BackendResult015>, Kind::Result},
    {"BackendResult016", &Fresh<BackendResult016>, Kind::Result},
    {"BackendResult017", &Fresh<BackendResult017>, Kind::Result},
    {"BackendResult018", &Fresh<BackendResult018>, Kind::Result},
    {"BackendResult019", &Fresh<BackendResult019>, Kind::Result},
    {"BackendResult020", &Fresh<BackendResult020>, Kind::Result},
    {"BackendResult021", &Fresh<BackendResult021>, Kind::Result},
    {"BackendResult022", &Fresh<BackendResult022>, Kind::Result},
    {"BackendResult023", &Fresh<BackendResult023>, Kind::Result},
    {"BackendResult024", &Fresh<BackendResult024>, Kind::Result},
    {"BackendResult025", &Fresh<BackendResult025>, Kind::Result},
    {"BackendResult027", &Fresh<BackendResult027>, Kind::Result},
    {"BackendResult028", &Fresh<BackendResult028>, Kind::Result},
    {"BackendResult029", &Fresh<BackendResult029>, Kind::Result},
    {"BackendResult030", &Fresh<BackendResult030>, Kind::Result},
    {"BackendResult031", &Fresh<BackendResult031>, Kind::Result},
    {"BackendResult032", &Fresh<BackendResult032>, Kind::Result},
    {"BackendResult033", &Fresh<BackendResult033>, Kind::Result},
    {"BackendResult034", &Fresh<BackendResult034>, Kind::Result},
    {"BackendResult035", &Fresh<BackendResult035>, Kind::Result},
    {"BackendResult036", &Fresh<BackendResult036>, Kind::Result},
    {"BackendResult037", &Fresh<BackendResult037>, Kind::Result},
    {"BackendResult038", &Fresh<BackendResult038>, Kind::Result},
    {"BackendResult039", &Fresh<BackendResult039>, Kind::Result},
    {"BackendResult040", &Fresh<BackendResult040>, Kind::Result},
    {"BackendResult041", &Fresh<BackendResult041>, Kind::Result},
    {"BackendResult042", &Fresh<BackendResult042>, Kind::Result},
    {"BackendResult043", &Fresh<BackendResult043>, Kind::Result},
    {"BackendResult044", &Fresh<BackendResult044>, Kind::Result},
    {"BackendResult045", &Fresh<BackendResult045>, Kind::Result},
    {"BackendResult046", &Fresh<BackendResult046>, Kind::Result},
    {"BackendResult047", &Fresh<BackendResult047>, Kind::Result},
    {"BackendResult048", &Fresh<BackendResult048>, Kind::Result},
    {"BackendResult049", &Fresh<BackendResult049>, Kind::Result},
    {"BackendResult050", &Fresh<BackendResult050>, Kind::Result},
    {"BackendResult051", &Fresh<BackendResult051>, Kind::Result},
    {"BackendResult052", &Fresh<BackendResult052>, Kind::Result},
    {"BackendResult053", &Fresh<BackendResult053>, Kind::Result},
    {"BackendResult054", &Fresh<BackendResult054>, Kind::Result},
    {"BackendResult055", &Fresh<BackendResult055>, Kind::Result},
    {"BackendResult056", &Fresh<BackendResult056>, Kind::Result},
    {"BackendResult057", &Fresh<BackendResult057>, Kind::Result},
    {"BackendResult058", &Fresh<BackendResult058>, Kind::Result},
    {"BackendResult059", &Fresh<BackendResult059>, Kind::Result},
    {"BackendResult060", &Fresh<BackendResult060>, Kind::Result},
    {"BackendResult062", &Fresh<BackendResult062>, Kind::Result},
    {"BackendResult063", &Fresh<BackendResult063>, Kind::Result},
    {"BackendResult064", &Fresh<BackendResult064>, Kind::Result},
    {"BackendResult065", &Fresh<BackendResult065>, Kind::Result},
    {"BackendResult066", &Fresh<BackendResult066>, Kind::Result},
    {"BackendResult067", &Fresh<BackendResult067>, Kind::Result},
    {"BackendResult068", &Fresh<BackendResult068>, Kind::Result},
    {"BackendResult069", &Fresh<BackendResult069>, Kind::Result},
    {"BackendResult070", &Fresh<BackendResult070>, Kind::Result},
    {"BackendResult071", &Fresh<BackendResult071>, Kind::Result},
    {"BackendResult072", &Fresh<BackendResult072>, Kind::Result},
    {"BackendResult085", &Fresh<BackendResult085>, Kind::Result},
    {"BackendResult086", &Fresh<BackendResult086>, Kind::Result},
    {"BackendResult087", &Fresh<BackendResult087>, Kind::Result},
    {"BackendResult088", &Fresh<BackendResult088>, Kind::Result},
    {"BackendResult089", &Fresh<BackendResult089>, Kind::Result},
    {"BackendResult090", &Fresh<BackendResult090>, Kind::Result},
    {"BackendResult091", &Fresh<BackendResult091>, Kind::Result},
    {"BackendResult093", &Fresh<BackendResult093>, Kind::Result},
    {"BackendResult094", &Fresh<BackendResult094>, Kind::Result},
    {"BackendResult095", &Fresh<BackendResult095>, Kind::Result},
    {"BackendResult096", &Fresh<BackendResult096>, Kind::Result},
    {"BackendResult097", &Fresh<BackendResult097>, Kind::Result},
    {"BackendResult098", &Fresh<BackendResult098>, Kind::Result},
    {"BackendResult099", &Fresh<BackendResult099>, Kind::Result},
    {"BackendResult100", &Fresh<BackendResult100>, Kind::Result},
    {"BackendResult101", &Fresh<BackendResult101>, Kind::Result},
    {"BackendResult102", &Fresh<BackendResult102>, Kind::Result},
    {"BackendResult103", &Fresh<BackendResult103>, Kind::Result},
    {"BackendResult105", &Fresh<BackendResult105>, Kind::Result},
    {"BackendResult106", &Fresh<BackendResult106>, Kind::Result},
    {"BackendResult107", &Fresh<BackendResult107>, Kind::Result},
    {"BackendResult108", &Fresh<BackendResult108>, Kind::Result},
    {"BackendResult109", &Fresh<BackendResult109>, Kind::Result},
    {"BackendResult110", &Fresh<BackendResult110>, Kind::Result},
    {"BackendResult111", &Fresh<BackendResult111>, Kind::Result},
    {"BackendResult112", &Fresh<BackendResult112>, Kind::Result},
    {"BackendResult113", &Fresh<BackendResult113>, Kind::Result},
    {"BackendResult114", &Fresh<BackendResult114>, Kind::Result},
    {"BackendResult116", &Fresh<BackendResult116>, Kind::Result},
    {"BackendResult118", &Fresh<BackendResult118>, Kind::Result},
    {"BackendResult119", &Fresh<BackendResult119>, Kind::Result},
    {"BackendResult120", &Fresh<BackendResult120>, Kind::Result},
    {"BackendResult121", &Fresh<BackendResult121>, Kind::Result},
    {"BackendResult122", &Fresh<BackendResult122>, Kind::Result},
    {"BackendResult123", &Fresh<BackendResult123>, Kind::Result},
    {"BackendResult124", &Fresh<BackendResult124>, Kind::Result},
    {"BackendResult125", &Fresh<BackendResult125>, Kind::Result},
    {"BackendResult126", &Fresh<BackendResult126>, Kind::Result},
    {"BackendResult127", &Fresh<BackendResult127>, Kind::Result},
    {"BackendResult129", &Fresh<BackendResult129>, Kind::Result},
    {"BackendResult131", &Fresh<BackendResult131>, Kind::Result},
    {"BackendResult132", &Fresh<BackendResult132>, Kind::Result},
    {"BackendResult133", &Fresh<BackendResult133>, Kind::Result},
    {"BackendResult134", &Fresh<BackendResult134>, Kind::Result},
    {"BackendResult135", &Fresh<BackendResult135>, Kind::Result},
    {"BackendData01", &Fresh<BackendData01>, Kind::Data},
    {"BackendData02", &Fresh<BackendData02>, Kind::Data},
    {"BackendData03", &Fresh<BackendData03>, Kind::Data},
    {"BackendData04", &Fresh<BackendData04>, Kind::Data},
    {"BackendData05", &Fresh<BackendData05>, Kind::Data},
    {"BackendData06", &Fresh<BackendData06>, Kind::Data},
    {"BackendData07", &Fresh<BackendData07>, Kind::Data},
    {"BackendData08", &Fresh<BackendData08>, Kind::Data},
    {"BackendData09", &Fresh<BackendData09>, Kind::Data},
    {"BackendData10", &Fresh<BackendData10>, Kind::Data},
    {"BackendData11", &Fresh<BackendData11>, Kind::Data},
    {"BackendData12", &Fresh<BackendData12>, Kind::Data},
    {"BackendData13", &Fresh<BackendData13>, Kind::Data},
    {"BackendData14", &Fresh<BackendData14>, Kind::Data},
    {"BackendData15", &Fresh<BackendData15>, Kind::Data},
    {"BackendData16", &Fresh<BackendData16>, Kind::Data},
    {"BackendData17", &Fresh<BackendData17>, Kind::Data},
    {"BackendData18", &Fresh<BackendData18>, Kind::Data},
    {"BackendData19", &Fresh<BackendData19>, Kind::Data},
    {"BackendData20", &Fresh<BackendData20>, Kind::Data},
    {"BackendData21", &Fresh<BackendData21>, Kind::Data},
    {"BackendData22", &Fresh<BackendData22>, Kind::Data},
    {"BackendData23", &Fresh<BackendData23>, Kind::Data},
    {"BackendData24", &Fresh<BackendData24>, Kind::Data},
    {"BackendData25", &Fresh<BackendData25>, Kind::Data},
    {"BackendData26", &Fresh<BackendData26>, Kind::Data},
    {"BackendData27", &Fresh<BackendData27>, Kind::Data},
    {"BackendData28", &Fresh<BackendData28>, Kind::Data},
    {"BackendData29", &Fresh<BackendData29>, Kind::Data},
    {"BackendData30", &Fresh<BackendData30>, Kind::Data},
    {"BackendData31", &Fresh<BackendData31>, Kind::Data},
    {"BackendData32", &Fresh<BackendData32>, Kind::Data},
    {"BackendData33", &Fresh<BackendData33>, Kind::Data},
    {"BackendData34", &Fresh<BackendData34>, Kind::Data},
    {"BackendData35", &Fresh<BackendData35>, Kind::Data},
    {"BackendData36", &Fresh<BackendData36>, Kind::Data},
    {"BackendData37", &Fresh<BackendData37>, Kind::Data},
    {"BackendData38", &Fresh<BackendData38>, Kind::Data},
    {"BackendData39", &Fresh<BackendData39>, Kind::Data},
    {"BackendData40", &Fresh<BackendData40>, Kind::Data},
    {"BackendData41", &Fresh<BackendData41>, Kind::Data},
    {"BackendData42", &Fresh<BackendData42>, Kind::Data},
    {"BackendData43", &Fresh<BackendData43>, Kind::Data},
    {"BackendData44", &Fresh<BackendData44>, Kind::Data},
    {"BackendData45", &Fresh<BackendData45>, Kind::Data},
    {"BackendData46", &Fresh<BackendData46>, Kind::Data},
    {"BackendData47", &Fresh<BackendData47>, Kind::Data},
    {"BackendData48", &Fresh<BackendData48>, Kind::Data},
    {"BackendData49", &Fresh<BackendData49>, Kind::Data},
    {"BackendData50", &Fresh<BackendData50>, Kind::Data},
    {"BackendData51", &Fresh<BackendData51>, Kind::Data},
    {"BackendData52", &Fresh<BackendData52>, Kind::Data},
    {"BackendData53", &Fresh<BackendData53>, Kind::Data},
    {"BackendData54", &Fresh<BackendData54>, Kind::Data},
    {"BackendData55", &Fresh<BackendData55>, Kind::Data},
    {"BackendData56", &Fresh<BackendData56>, Kind::Data},
    {"BackendData57", &Fresh<BackendData57>, Kind::Data},
    {"BackendData58", &Fresh<BackendData58>, Kind::Data},
    {"BackendData59", &Fresh<BackendData59>, Kind::Data},
    {"BackendData60", &Fresh<BackendData60>, Kind::Data},
    {"BackendData61", &Fresh<BackendData61>, Kind::Data},
    {"BackendData62", &Fresh<BackendData62>, Kind::Data},
    {"BackendData63", &Fresh<BackendData63>, Kind::Data},
    {"BackendData64", &Fresh<BackendData64>, Kind::Data},
    {"BackendData65", &Fresh<BackendData65>, Kind::Data},
    {"BackendData66", &Fresh<BackendData66>, Kind::Data},
    {"BackendData67", &Fresh<BackendData67>, Kind::Data},
    {"BackendData68", &Fresh<BackendData68>, Kind::Data},
};

std::vector<plat::do2rur::Field*> InstanceFields(plat::do2rur::Class* klass)
{
    std::vector<plat::do2rur::Field*> fields;
    for (plat::do2rur::Field* field : klass->fields)
        if (field->offset >= 0)
            fields.push_back(field);
    return fields;
}

TEST(BackendMessageClasses, EveryClassOfTheFamilyStartsWithEveryFieldAtItsDefault)
{
    const std::map<std::string, std::size_t> fixedFieldCounts = {{"BackendRequest091", 10}, {"BackendResult016", 12}, {"BackendData31", 19},
        {"BackendData19", 15}, {"BackendData32", 16}, {"BackendData26", 3}, {"BackendRequest031", 5}, {"BackendRequest074", 7}, {"BackendRequest076", 7}};
    std::map<Kind, std::size_t> withoutFields;
    for (const FamilyClass& c : kFamily)
    {
        System::Object* object = c.make();
        plat::do2rur::Class* klass = object->do2rurClass;
        EXPECT_STREQ(c.name, klass->name);
        plat::do2rur::Class* base = c.kind == Kind::Request ? ClassOf<BackendRequestBase>() : c.kind == Kind::Result ? ClassOf<BackendResultBase>()
                                                                                                                     : ClassOf<System::Object>();
        EXPECT_EQ(base, klass->parent) << c.name;
        const std::vector<plat::do2rur::Field*> own = InstanceFields(klass);
        if (own.empty())
            ++withoutFields[c.kind];
        // The device report's record keeps the flat form the backend stores.
        if (std::strcmp(c.name, "BackendData20") != 0)
        {
            EXPECT_LE(own.size(), c.kind == Kind::Request ? 10u : c.kind == Kind::Result ? 12u
                                                                                         : 19u)
                << c.name;
        }
        if (c.kind == Kind::Data)
        {
            EXPECT_FALSE(own.empty()) << c.name;
        }
        if (const auto fixed = fixedFieldCounts.find(c.name); fixed != fixedFieldCounts.end())
        {
            EXPECT_EQ(fixed->second, own.size()) << c.name;
        }
        // Own fields and the result base's: all bytes zero is the empty reference, zero, false.
        std::vector<plat::do2rur::Field*> all = own;
        if (c.kind == Kind::Result)
            for (plat::do2rur::Field* field : InstanceFields(ClassOf<BackendResultBase>()))
                all.push_back(field);
        for (plat::do2rur::Field* field : all)
        {
            const auto* bytes = reinterpret_cast<const unsigned char*>(object) + field->offset;
            const std::vector<unsigned char> zeros(field->size, 0);
            EXPECT_EQ(0, std::memcmp(bytes, zeros.data(), field->size)) << c.name << "." << field->name;
        }
    }
    EXPECT_EQ(10u, withoutFields[Kind::Request]);
    EXPECT_EQ(42u, withoutFields[Kind::Result]);
    EXPECT_EQ(0u, withoutFields[Kind::Data]);
}

TEST(BackendMessageClasses, TheWideAndNarrowFieldsSitWhereTheFamilyPutsThem)
{
    struct Width
    {
        plat::do2rur::Class* (*type)();
        std::size_t first;
        std::vector<std::uint32_t> sizes;
    };
    const std::vector<std::uint32_t> sixteenFlags(16, 1);
    const Width widths[] = {
        {&Of<BackendData01>, 0, {16}},
        {&Of<BackendData31>, 4, {16, 16, 16}},
        {&Of<BackendData32>, 0, sixteenFlags},
        {&Of<BackendData19>, 0, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {&Of<BackendRequest025>, 0, {2, 2}},
        {&Of<BackendRequest026>, 0, {2, 2}},
        {&Of<BackendRequest027>, 0, {2, 2}},
    };
    for (const Width& w : widths)
    {
        const std::vector<plat::do2rur::Field*> fields = InstanceFields(w.type());
        ASSERT_GE(fields.size(), w.first + w.sizes.size()) << w.type()->name;
        for (std::size_t i = 0; i < w.sizes.size(); ++i)
            EXPECT_EQ(w.sizes[i], fields[w.first + i]->size) << w.type()->name << "." << fields[w.first + i]->name;
    }
}

TEST(BackendMessageClasses, TheResultBaseCarriesTheRequestThenTheCallerData)
{
    const std::vector<plat::do2rur::Field*> fields = InstanceFields(ClassOf<BackendResultBase>());
    ASSERT_EQ(2u, fields.size());
    EXPECT_STREQ("request", fields[0]->name);
    EXPECT_STREQ("callerData", fields[1]->name);
    EXPECT_LT(fields[0]->offset, fields[1]->offset);
    EXPECT_TRUE(InstanceFields(ClassOf<BackendRequestBase>()).empty());
}

// The number in a message class's name.
int NumberOf(const char* name) { return std::atoi(name + std::strcspn(name, "0123456789")); }

TEST(BackendMessageClasses, EachCallAnswersWithTheResultOfItsRequestsNumberBarTheSharedOnes)
{
    // Requests whose call answers with a result of another number.
    const std::map<int, int> otherResult = {{73, 134}, {74, 134}, {75, 134}, {76, 134}, {77, 134}, {78, 134}, {79, 134}, {80, 134}, {81, 134},
        {82, 134}, {83, 134}, {84, 134}, {92, 134}, {7, 135}, {104, 135}, {26, 31}, {115, 116}, {117, 15}, {128, 129}, {130, 129}};
    struct Call
    {
        const char* request;
        const char* result;
    };
#define COBBLE_CALL_CLASSES(Ordinal, Name, Request, Result, Kind, Path) {ClassOf<Request>()->name, ClassOf<Result>()->name},
    const Call calls[] = {COBBLE_BACKEND_CALLS(COBBLE_CALL_CLASSES)};
#undef COBBLE_CALL_CLASSES
    std::map<std::string, int> callsPerResult;
    std::map<std::string, int> callsPerRequest;
    for (const Call& call : calls)
    {
        ASSERT_EQ(0, std::strncmp(call.request, "BackendRequest", 14)) << call.request;
        ASSERT_EQ(0, std::strncmp(call.result, "BackendResult", 13)) << call.result;
        const int request = NumberOf(call.request);
        const auto other = otherResult.find(request);
        EXPECT_EQ(other != otherResult.end() ? other->second : request, NumberOf(call.result)) << call.request;
        ++callsPerResult[call.result];
        ++callsPerRequest[call.request];
    }
    // The client's own device report answers with the event result as well.
    ++callsPerResult["BackendResult015"];
    EXPECT_EQ(111u, callsPerResult.size());
    EXPECT_EQ(129u, callsPerRequest.size());
    EXPECT_EQ(0u, callsPerRequest.count("BackendRequest061"));
    const std::map<std::string, int> shared = {{"BackendResult134", 13}, {"BackendResult057", 4}, {"BackendResult015", 3}, {"BackendResult129", 3},
        {"BackendResult135", 2}, {"BackendResult031", 2}, {"BackendResult116", 2}, {"BackendResult020", 2}, {"BackendResult122", 2}};
    for (const auto& [result, count] : callsPerResult)
    {
        const auto expected = shared.find(result);
        EXPECT_EQ(expected != shared.end() ? expected->second : 1, count) << result;
    }
    EXPECT_EQ(4, callsPerRequest["BackendRequest057"]);
    EXPECT_EQ(2, callsPerRequest["BackendRequest020"]);
    EXPECT_EQ(2, callsPerRequest["BackendRequest122"]);
}

TEST(BackendMessageClasses, ListedResultsInsideAResultCarryNoRequestOrCallerData)
{
    auto* listed = JsonSerializerFacade::DeserializeObject<BackendResult048>(System::String::New("{\"entries\":[{\"id\":\"a\",\"value\":2}]}"));
    ASSERT_NE(nullptr, listed->entries);
    ASSERT_EQ(1, listed->entries->Count());
    BackendResult131* entry = (*listed->entries)[0];
    EXPECT_EQ(2, entry->value);
    EXPECT_EQ(nullptr, entry->request);
    EXPECT_EQ(nullptr, entry->callerData);
}
}
