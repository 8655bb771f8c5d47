/*
 * Drives the notification bindings from the script side and then looks at the platform side to see
 * what arrived. Script objects are set up, scheduled and read back, while the shared schedule, the
 * remote registration and the received list are inspected or filled directly. Those three outlive
 * a test, so the fixture's teardown resets them along with the badge number and the device
 * profile. Script notifications own native copies, so the tests hand them to the fixture, which
 * finalizes them at the end. A few tests go underneath the script classes, to a registered call or
 * to the dictionary conversion itself.
 */
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Notifications/LocalNotificationSchedule.h"
#include "Platform/Notifications/RemoteRegistration.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "PlatformDependent/iPhonePlayer/ReceivedNotifications.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Runtime/Nubo/bindings/ScriptDictionaries.h"
#include "Scripts/Engine/NotificationServices.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace notification_bindings_tests
{
namespace iOS = ZizavEngine::iOS;
using plat::PropertyValue;
using System::DateTime;
using System::DateTimeKind;
using System::Collections::ArrayList;
using System::Collections::Hashtable;

System::String* Text(const char* text)
{
    return System::String::New(text);
}

// T decides the class of the box, and with it how the value crosses to the platform, so calls
// spell it out instead of leaving it to the literal.
template<class T>
System::Object* BoxOf(T value)
{
    return plat::do2rur::Box(plat::do2rur::ClassOf<T>(), &value);
}

// Reads the box as T without checking its class. A test has to know or check the class first.
template<class T>
T Unboxed(System::Object* boxed)
{
    return *static_cast<T*>(do2rur_object_unbox(boxed));
}

// Finds a binding by its registered name, for calls the script classes cannot make. F must repeat
// the binding's signature exactly, as nothing checks it.
template<class F>
F* Native(const char* name)
{
    const void* function = do2rur_resolve_internal_call(name);
    EXPECT_NE(function, nullptr) << name;
    return reinterpret_cast<F*>(const_cast<void*>(function));
}

// What a call raised. All three texts stay empty when it raised nothing, so comparing the class
// name also catches a call that wrongly succeeds.
struct Raised
{
    std::string className;
    std::string message;
    std::string parameter;
};

// Runs the call and turns a script exception into plain strings. Only script exceptions are
// caught; a C++ exception of another kind passes through and fails the test.
Raised RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        Raised raised {do2rur_class_get_name(do2rur_object_get_class(e.Get())), e.Get()->get_Message()->ToUtf8(), ""};
        // Only argument exceptions carry a parameter name, and even there it may be null;
        // otherwise the field stays empty.
        if (auto* argument = e.As<System::ArgumentException>(); argument != nullptr && argument->get_ParamName() != nullptr)
            raised.parameter = argument->get_ParamName()->ToUtf8();
        return raised;
    }
    return {};
}

// Spells null out, so that a failed comparison shows whether a text was missing or empty.
std::string Utf8(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : "(null)";
}

// Sets the process's time zone for one test.
class TimeZone
{
public:
    explicit TimeZone(const char* zone)
    {
        // The old value is copied at once, since the pointer from getenv may stop being valid when
        // setenv changes the variable.
        if (const char* old = std::getenv("TZ"))
            m_Old = old;
        m_Had = std::getenv("TZ") != nullptr;
        setenv("TZ", zone, 1);
        // Makes the C library take up the new zone for local time conversions.
        tzset();
    }
    ~TimeZone()
    {
        // An unset variable is removed again rather than set to an empty text, which the C library
        // treats differently.
        if (m_Had)
            setenv("TZ", m_Old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string m_Old;
    // Kept apart from the text because a variable can be set and still be empty.
    bool m_Had = false;
};

// Owns the script notifications of a test and cleans up the process-wide state it touched.
class NotificationBindingsTests : public NuboTest
{
protected:
    void TearDown() override
    {
        // Strong handles: the collector does not see the vectors.
        for (std::uint32_t handle : m_Locals)
        {
            // Finalized by hand so that the native copy is released now and not whenever the
            // collector runs. This must come before the handle is freed, since the handle is what
            // gives access to the object and keeps it alive.
            static_cast<iOS::LocalNotification*>(do2rur_gchandle_get_target(handle))->Finalize();
            do2rur_gchandle_free(handle);
        }
        for (std::uint32_t handle : m_Remotes)
        {
            static_cast<iOS::RemoteNotification*>(do2rur_gchandle_get_target(handle))->Finalize();
            do2rur_gchandle_free(handle);
        }
        // From here on, the shared state returns to its starting point. Without this, a
        // notification or an error left by one test would show up in the counts of the next.
        GetReceivedNotifications().ClearReceivedLocalNotifications();
        GetReceivedNotifications().ClearReceivedRemoteNotifications();
        GetReceivedNotifications().ClearRegistration();
        plat::notifications::LocalNotificationSchedule::Shared().Reset();
        plat::notifications::RemoteRegistration::Shared().Reset();
        plat::ui::Application::Shared().applicationIconBadgeNumber = 0;
        plat::ResetDeviceProfile();
        // The base goes last, after the steps that still work with script objects.
        NuboTest::TearDown();
    }

    // A new script notification, given back at the end of the test.
    iOS::LocalNotification* NewLocal()
    {
        return Kept(plat::do2rur::New<iOS::LocalNotification>());
    }
    // Registers an object for cleanup and returns it, so a call can be wrapped in place. An object
    // should be handed over once, as each handle is finalized separately.
    iOS::LocalNotification* Kept(iOS::LocalNotification* notification)
    {
        m_Locals.push_back(do2rur_gchandle_new(notification, 0));
        return notification;
    }
    iOS::RemoteNotification* Kept(iOS::RemoteNotification* notification)
    {
        m_Remotes.push_back(do2rur_gchandle_new(notification, 0));
        return notification;
    }
    // Takes a handle on each element, not on the array. The element type selects the overload of
    // Kept, so the same code serves local and remote notifications.
    template<class T>
    plat::do2rur::Array<T*>* KeptAll(plat::do2rur::Array<T*>* notifications)
    {
        for (std::int32_t i = 0; i < notifications->Length(); ++i)
            Kept((*notifications)[i]);
        return notifications;
    }

    // The user info as the platform holds it, read through the schedule.
    PropertyValue PlatformUserInfo(iOS::LocalNotification* notification)
    {
        // Emptied first so that entry 0 is the notification scheduled on the next line. This also
        // drops whatever the test had scheduled before.
        plat::notifications::LocalNotificationSchedule::Shared().Reset();
        notification->Schedule();
        // Returned by value, so the result does not depend on the schedule's later contents.
        return plat::notifications::LocalNotificationSchedule::Shared().Scheduled().at(0).userInfo;
    }

private:
    // The handles carry no type, so local and remote ones are kept in separate lists, and the
    // teardown casts each list to its own class.
    std::vector<std::uint32_t> m_Locals;
    std::vector<std::uint32_t> m_Remotes;
};

TEST_F(NotificationBindingsTests, AFreshLocalNotificationHasThePlatformDefaults)
{
    iOS::LocalNotification* notification = NewLocal();
    // The constructor has already obtained a native copy.
    EXPECT_NE(nullptr, notification->notificationWrapper.m_value);
    EXPECT_EQ(0.0, notification->get_fireDateImpl());
    EXPECT_EQ(iOS::LocalNotification::m_NSReferenceDateTicks, notification->get_fireDate().get_Ticks()) << "2001-01-01 00:00:00";
    // The ticks count 100 nanoseconds from the year 1: 730485 days of 86400 seconds are
    // 63113904000 seconds, times 10000000.
    EXPECT_EQ(631139040000000000, iOS::LocalNotification::m_NSReferenceDateTicks);
    EXPECT_EQ(static_cast<iOS::CalendarUnit>(0), notification->get_repeatInterval());
    // Texts that were never set read as null, not as empty strings.
    EXPECT_EQ(nullptr, notification->get_alertBody());
    EXPECT_EQ(nullptr, notification->get_alertAction());
    EXPECT_EQ(nullptr, notification->get_soundName());
    EXPECT_TRUE(notification->get_hasAction());
    System::Collections::IDictionary* info = notification->get_userInfo();
    // Stops the test here on failure, because the next line reads through the pointer.
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(0, info->get_Count());
    EXPECT_NE(info, notification->get_userInfo()) << "a new table each time";
    EXPECT_EQ("UILocalNotificationDefaultSoundName", Utf8(iOS::LocalNotification::get_defaultSoundName()));
}

TEST_F(NotificationBindingsTests, PropertiesReachThePlatformNotificationAndReadBack)
{
    iOS::LocalNotification* notification = NewLocal();
    notification->set_alertBody(Text("Your machine is ready"));
    notification->set_alertAction(Text("Play"));
    notification->set_soundName(Text("chime.caf"));
    notification->set_repeatInterval(iOS::CalendarUnit::Day);
    notification->set_hasAction(false);
    notification->set_applicationIconBadgeNumber(3);
    // The half second shows that the date crosses as a double and is not cut to whole seconds.
    notification->set_fireDateImpl(86400.5);
    EXPECT_EQ("Your machine is ready", Utf8(notification->get_alertBody()));
    EXPECT_EQ("Play", Utf8(notification->get_alertAction()));
    EXPECT_EQ("chime.caf", Utf8(notification->get_soundName()));
    EXPECT_EQ(iOS::CalendarUnit::Day, notification->get_repeatInterval());
    EXPECT_FALSE(notification->get_hasAction());
    EXPECT_EQ(86400.5, notification->get_fireDateImpl());

    notification->Schedule();
    // A reference to the schedule's own list, so the last check of this test sees its state after
    // the script object was changed.
    const std::vector<plat::ui::LocalNotification>& scheduled = plat::notifications::LocalNotificationSchedule::Shared().Scheduled();
    ASSERT_EQ(1u, scheduled.size());
    EXPECT_EQ("Your machine is ready", scheduled[0].alertBody);
    EXPECT_EQ(3, scheduled[0].applicationIconBadgeNumber);
    // The unit arrives as its number: Day is 16.
    EXPECT_EQ(16u, scheduled[0].repeatInterval);
    // The platform field is optional and equals a number only when it holds one, so this also
    // shows that the date was set.
    EXPECT_EQ(86400.5, scheduled[0].fireDate);

    // The text is cleared only after scheduling, to show that the two copies are separate.
    notification->set_alertBody(nullptr);
    notification->set_soundName(nullptr);
    EXPECT_EQ(nullptr, notification->get_alertBody()) << "null clears the text";
    EXPECT_EQ(nullptr, notification->get_soundName());
    EXPECT_EQ("Your machine is ready", scheduled[0].alertBody) << "the scheduled copy stays as it was";
}

TEST_F(NotificationBindingsTests, FireDatesCrossAsSecondsSinceTheReferenceDate)
{
    // POSIX zone strings count westwards, so the -9 means nine hours ahead of UTC. The local rows
    // below depend on it: 09:00 local is 00:00 UTC.
    TimeZone zone("JST-9");
    struct Case
    {
        const char* what;
        DateTime date;
        double seconds;
        // The expected ticks of the date read back, always in UTC. One second is 10000000 ticks
        // and one day 864000000000.
        std::int64_t readTicks;
    };
    const std::int64_t reference = iOS::LocalNotification::m_NSReferenceDateTicks;
    // The unspecified row is 09:00 on the second of January, one day after the reference date in
    // UTC, hence 86400 seconds. The last row checks that earlier dates go negative instead of
    // stopping at 0.
    const Case cases[] = {
        {"the reference date", DateTime::FromParts(2001, 1, 1, 0, 0, 0, DateTimeKind::Utc), 0.0, reference},
        {"one second later", DateTime::FromParts(2001, 1, 1, 0, 0, 1, DateTimeKind::Utc), 1.0, reference + 10000000},
        {"local time nine hours ahead", DateTime::FromParts(2001, 1, 1, 9, 0, 0, DateTimeKind::Local), 0.0, reference},
        {"unspecified is local", DateTime::FromParts(2001, 1, 2, 9, 0, 0, DateTimeKind::Unspecified), 86400.0, reference + 864000000000},
        {"before the reference date", DateTime::FromParts(2000, 12, 31, 23, 59, 59, DateTimeKind::Utc), -1.0, reference - 10000000},
    };
    for (const Case& c : cases)
    {
        iOS::LocalNotification* notification = NewLocal();
        notification->set_fireDate(c.date);
        EXPECT_EQ(c.seconds, notification->get_fireDateImpl()) << c.what;
        DateTime read = notification->get_fireDate();
        EXPECT_EQ(c.readTicks, read.get_Ticks()) << c.what << ": the UTC clock time";
    }
    iOS::LocalNotification* fractional = NewLocal();
    // Makes -1.9 ticks. Truncation gives -1, while rounding down or to nearest would give -2.
    fractional->set_fireDateImpl(-0.00000019);
    EXPECT_EQ(reference - 1, fractional->get_fireDate().get_Ticks()) << "ticks truncate toward zero";
}

TEST_F(NotificationBindingsTests, UserInfoCrossesToThePlatformAndBackWithItsTypes)
{
    iOS::LocalNotification* notification = NewLocal();
    Hashtable* info = plat::do2rur::New<Hashtable>();
    Hashtable* nested = plat::do2rur::New<Hashtable>();
    nested->set_Item(Text("level"), BoxOf<std::int32_t>(4));
    // A list holding nothing but bytes becomes platform data, not an array of numbers.
    ArrayList* bytes = plat::do2rur::New<ArrayList>();
    bytes->Add(BoxOf<std::uint8_t>(1));
    bytes->Add(BoxOf<std::uint8_t>(255));
    ArrayList* mixed = plat::do2rur::New<ArrayList>();
    mixed->Add(Text("a"));
    // A null in a list is dropped, so three entries arrive as two.
    mixed->Add(nullptr);
    mixed->Add(BoxOf<double>(2.5));
    DateTime when = DateTime::FromParts(2001, 1, 1, 0, 1, 0, DateTimeKind::Utc);
    info->set_Item(Text("text"), Text("hello"));
    info->set_Item(Text("int"), BoxOf<std::int32_t>(-7));
    // Too large for 32 bits, so a conversion through a smaller integer would show.
    info->set_Item(Text("long"), BoxOf<std::int64_t>(int64_t(1) << 40));
    info->set_Item(Text("float"), BoxOf<float>(0.25f));
    info->set_Item(Text("double"), BoxOf<double>(1.5));
    info->set_Item(Text("flag"), BoxOf<bool>(true));
    info->set_Item(Text("when"), plat::do2rur::Box(DateTime::StaticClass(), &when));
    info->set_Item(Text("nested"), nested);
    info->set_Item(Text("bytes"), bytes);
    info->set_Item(Text("mixed"), mixed);
    info->set_Item(Text("nothing"), nullptr);
    notification->set_userInfo(info);

    PropertyValue platform = PlatformUserInfo(notification);
    ASSERT_NE(nullptr, platform.AsDictionary());
    // Eleven entries were set and the null one is not carried over.
    EXPECT_EQ(10u, platform.AsDictionary()->size()) << "the null entry is left out";
    // Each script type keeps its own number kind on the platform side. The way back depends on it
    // to choose the class of the box.
    EXPECT_EQ('i', platform.Find("int")->NumberCode());
    EXPECT_EQ('q', platform.Find("long")->NumberCode());
    EXPECT_EQ('f', platform.Find("float")->NumberCode());
    EXPECT_EQ('d', platform.Find("double")->NumberCode());
    EXPECT_EQ('c', platform.Find("flag")->NumberCode());
    // One minute past the reference date, in seconds.
    EXPECT_EQ(PropertyValue(PropertyValue::Date {60.0}), *platform.Find("when"));
    EXPECT_EQ(PropertyValue(PropertyValue::Data {1, 255}), *platform.Find("bytes"));
    EXPECT_EQ(PropertyValue(PropertyValue::Array {"a", 2.5}), *platform.Find("mixed"));

    // The getter returns an interface, so the object is recovered first and then checked to be a
    // Hashtable.
    auto* back = plat::do2rur::Cast<Hashtable>(dynamic_cast<System::Object*>(notification->get_userInfo()));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(10, back->get_Count());
    EXPECT_EQ("hello", Utf8(static_cast<System::String*>(back->get_Item(Text("text")))));
    struct Typed
    {
        const char* key;
        plat::do2rur::Class* klass;
    };
    // Checks the exact classes before the values are unboxed below, since unboxing does not check
    // them. Data comes back as an ArrayList of bytes, as it was put in, and not as a byte array.
    for (const Typed& t : {Typed {"int", plat::do2rur::ClassOf<std::int32_t>()}, Typed {"long", plat::do2rur::ClassOf<std::int64_t>()},
             Typed {"float", plat::do2rur::ClassOf<float>()}, Typed {"double", plat::do2rur::ClassOf<double>()},
             Typed {"flag", plat::do2rur::ClassOf<bool>()}, Typed {"when", DateTime::StaticClass()},
             Typed {"nested", Hashtable::StaticClass()}, Typed {"bytes", ArrayList::StaticClass()}})
    {
        System::Object* value = back->get_Item(Text(t.key));
        ASSERT_NE(nullptr, value) << t.key;
        // Streams the key, because the loop would otherwise not tell which entry failed.
        EXPECT_EQ(t.klass, do2rur_object_get_class(value)) << t.key;
    }
    EXPECT_EQ(-7, Unboxed<std::int32_t>(back->get_Item(Text("int"))));
    EXPECT_EQ(int64_t(1) << 40, Unboxed<std::int64_t>(back->get_Item(Text("long"))));
    EXPECT_EQ(0.25f, Unboxed<float>(back->get_Item(Text("float"))));
    EXPECT_EQ(when.get_Ticks(), Unboxed<DateTime>(back->get_Item(Text("when"))).get_Ticks());
    EXPECT_EQ(4, Unboxed<std::int32_t>(static_cast<Hashtable*>(back->get_Item(Text("nested")))->get_Item(Text("level"))));
    auto* backBytes = static_cast<ArrayList*>(back->get_Item(Text("bytes")));
    ASSERT_EQ(2, backBytes->get_Count());
    EXPECT_EQ(255, Unboxed<std::uint8_t>(backBytes->get_Item(1)));

    notification->set_userInfo(nullptr);
    // The getter still returns a table after clearing, so scripts can use it without a null test.
    EXPECT_EQ(0, notification->get_userInfo()->get_Count()) << "null clears the user info";
}

TEST_F(NotificationBindingsTests, UserInfoThatCannotCrossRaisesTheEngineException)
{
    struct Case
    {
        const char* what;
        std::function<void(Hashtable*)> fill;
    };
    // Each row puts one unacceptable entry into an otherwise empty table, so the exception can
    // come from nothing else.
    const Case cases[] = {
        {"a key that is no string", [](Hashtable* t) { t->set_Item(BoxOf<std::int32_t>(1), Text("v")); }},
        {"a 16-bit value", [](Hashtable* t) { t->set_Item(Text("k"), BoxOf<std::int16_t>(1)); }},
        {"a plain object", [](Hashtable* t) { t->set_Item(Text("k"), plat::do2rur::New<System::Object>()); }},
        {"bytes then text",
            [](Hashtable* t) {
                // A list that starts with a byte must go on with bytes. The text after it is
                // refused, though a list of text and numbers is accepted.
                ArrayList* list = plat::do2rur::New<ArrayList>();
                list->Add(BoxOf<std::uint8_t>(1));
                list->Add(Text("x"));
                t->set_Item(Text("k"), list);
            }},
        {"deep inside",
            [](Hashtable* t) {
                // The failure has to travel out of the inner table and refuse the outer one too.
                Hashtable* inner = plat::do2rur::New<Hashtable>();
                inner->set_Item(Text("k"), BoxOf<char16_t>(u'x'));
                t->set_Item(Text("outer"), inner);
            }},
    };
    for (const Case& c : cases)
    {
        iOS::LocalNotification* notification = NewLocal();
        notification->set_alertBody(Text("kept"));
        Hashtable* info = plat::do2rur::New<Hashtable>();
        c.fill(info);
        Raised raised = RaisedBy([&] { notification->set_userInfo(info); });
        EXPECT_EQ("ZizavException", raised.className) << c.what;
        EXPECT_EQ("Invalid key/value type.", raised.message) << c.what;
        // The table is converted in full before it is stored, so a refused one leaves the user
        // info empty as it was.
        EXPECT_EQ(0, notification->get_userInfo()->get_Count()) << c.what << ": nothing was set";
    }
}

TEST_F(NotificationBindingsTests, PlatformValuesWithoutAScriptFormAreLeftOutOrRefused)
{
    PropertyValue info;
    info.Set("short", PropertyValue::Int16(3));
    info.Set("kept", PropertyValue::Int32(3));
    info.Set("list", PropertyValue(PropertyValue::Array {PropertyValue::Int16(1), "x"}));
    // Calls the conversion directly, because scripts cannot put a 16-bit number into the user info
    // in the first place.
    auto* table = static_cast<Hashtable*>(PlatformDictionaryToScript(info));
    EXPECT_EQ(2, table->get_Count());
    EXPECT_FALSE(table->Contains(Text("short"))) << "a number of another kind comes back as null and is left out";
    // The same rule holds inside a list: the 16-bit number goes and the text stays.
    EXPECT_EQ(1, static_cast<ArrayList*>(table->get_Item(Text("list")))->get_Count());

    PropertyValue withNull;
    // A null value inside a dictionary is refused, in contrast to a missing dictionary, which
    // becomes an empty table two lines below.
    withNull.Set("k", PropertyValue());
    EXPECT_EQ("ZizavException", RaisedBy([&] { PlatformDictionaryToScript(withNull); }).className);
    EXPECT_EQ(0, static_cast<Hashtable*>(PlatformDictionaryToScript(PropertyValue()))->get_Count()) << "none gives an empty table";
}

TEST_F(NotificationBindingsTests, InstanceMembersWithoutANativeHandleRaiseArgumentNull)
{
    // Allocates the object without running its constructor, so the handle field is still zero.
    auto* empty = static_cast<iOS::LocalNotification*>(do2rur_object_new(iOS::LocalNotification::StaticClass()));
    auto* emptyRemote = static_cast<iOS::RemoteNotification*>(do2rur_object_new(iOS::RemoteNotification::StaticClass()));
    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    // The last two rows call the bindings by name, since a C++ member function cannot validly be
    // called on a null object.
    const Case cases[] = {
        {"get_fireDateImpl", [&] { empty->get_fireDateImpl(); }},
        {"set_fireDate", [&] { empty->set_fireDate(DateTime::FromTicks(0)); }},
        {"get_repeatInterval", [&] { empty->get_repeatInterval(); }},
        {"set_repeatInterval", [&] { empty->set_repeatInterval(iOS::CalendarUnit::Day); }},
        {"get_alertBody", [&] { empty->get_alertBody(); }},
        {"set_alertAction", [&] { empty->set_alertAction(Text("x")); }},
        {"set_soundName", [&] { empty->set_soundName(nullptr); }},
        {"set_applicationIconBadgeNumber", [&] { empty->set_applicationIconBadgeNumber(1); }},
        {"get_userInfo", [&] { empty->get_userInfo(); }},
        {"set_userInfo", [&] { empty->set_userInfo(nullptr); }},
        {"get_hasAction", [&] { empty->get_hasAction(); }},
        {"Schedule", [&] { empty->Schedule(); }},
        {"PresentNow", [&] { empty->PresentNow(); }},
        {"Cancel", [&] { empty->Cancel(); }},
        {"remote get_alertBody", [&] { emptyRemote->get_alertBody(); }},
        {"remote get_soundName", [&] { emptyRemote->get_soundName(); }},
        {"remote get_userInfo", [&] { emptyRemote->get_userInfo(); }},
        {"null this", [] { Native<ScriptingStringPtr(ScriptingObjectPtr)>("ZizavEngine.iOS.LocalNotification::get_alertBody")(nullptr); }},
        {"null remote this", [] { Native<ScriptingObjectPtr(ScriptingObjectPtr)>("ZizavEngine.iOS.RemoteNotification::get_userInfo")(nullptr); }},
    };
    for (const Case& c : cases)
    {
        Raised raised = RaisedBy(c.call);
        EXPECT_EQ("ArgumentNullException", raised.className) << c.what;
        // The name belongs to the handle check shared by all instance bindings, which shows that
        // it was reached and that the raise does not stem from an argument.
        EXPECT_EQ("_zizav_self", raised.parameter) << c.what;
    }
    // Schedule raised before anything was added.
    EXPECT_TRUE(plat::notifications::LocalNotificationSchedule::Shared().Scheduled().empty());
    // Finalizing without a handle gives zero back, which is accepted.
    empty->Finalize();
    emptyRemote->Finalize();
}

TEST_F(NotificationBindingsTests, TheServicesRefuseANullNotification)
{
    // These take the notification as an argument and use it without a test of their own, so
    // scripts see a null reference here, not the argument exception that the instance bindings
    // raise.
    for (const auto& call : std::vector<std::function<void()>> {[] { iOS::NotificationServices::ScheduleLocalNotification(nullptr); },
             [] { iOS::NotificationServices::PresentLocalNotificationNow(nullptr); }, [] { iOS::NotificationServices::CancelLocalNotification(nullptr); }})
        EXPECT_EQ("NullReferenceException", RaisedBy(call).className);
}

TEST_F(NotificationBindingsTests, ScheduledNotificationsAreReadAsNewCopiesAndCancelled)
{
    iOS::LocalNotification* first = NewLocal();
    first->set_alertBody(Text("first"));
    first->set_fireDateImpl(100.0);
    iOS::LocalNotification* second = NewLocal();
    // Only the text is set, so entries with and without a fire date are both in the schedule.
    second->set_alertBody(Text("second"));
    iOS::NotificationServices::ScheduleLocalNotification(first);
    iOS::NotificationServices::ScheduleLocalNotification(second);

    // Each read builds new script objects with native copies of their own, so each result is
    // handed to the fixture separately.
    auto* read = KeptAll(iOS::NotificationServices::get_scheduledLocalNotifications());
    auto* again = KeptAll(iOS::NotificationServices::get_scheduledLocalNotifications());
    ASSERT_EQ(2, read->Length());
    EXPECT_EQ("first", Utf8((*read)[0]->get_alertBody()));
    EXPECT_EQ(100.0, (*read)[0]->get_fireDateImpl());
    EXPECT_NE((*read)[0], (*again)[0]);
    EXPECT_NE((*read)[0]->notificationWrapper.m_value, (*again)[0]->notificationWrapper.m_value) << "each has its own copy";
    (*read)[0]->set_alertBody(Text("changed"));
    EXPECT_EQ("first", plat::notifications::LocalNotificationSchedule::Shared().Scheduled()[0].alertBody) << "until scheduled again";

    // The object passed is the one that was scheduled, not one that was read back; its entry is
    // found although the schedule holds only a copy.
    iOS::NotificationServices::CancelLocalNotification(first);
    ASSERT_EQ(1, KeptAll(iOS::NotificationServices::get_scheduledLocalNotifications())->Length());
    iOS::NotificationServices::CancelAllLocalNotifications();
    EXPECT_EQ(0, KeptAll(iOS::NotificationServices::get_scheduledLocalNotifications())->Length());
}

TEST_F(NotificationBindingsTests, ReceivedNotificationsAreReadAsArraysOfNewObjects)
{
    EXPECT_EQ(0, iOS::NotificationServices::get_localNotifications()->Length()) << "empty, not null";
    EXPECT_EQ(0, iOS::NotificationServices::get_remoteNotifications()->Length());

    plat::ui::LocalNotification local;
    local.alertBody = "come back";
    local.userInfo.Set("level", PropertyValue::Int32(2));
    // Fills the received list directly, in place of a delivery by the system.
    GetReceivedNotifications().AddReceivedLocalNotification(local);
    PropertyValue payload;
    PropertyValue aps;
    aps.Set("alert", "News");
    // The alert sits inside the aps dictionary and custom keys beside it, as in a push payload.
    // The alert text is taken from the inner one, while the user info keeps the whole.
    payload.Set("aps", aps);
    payload.Set("campaign", "spring");
    GetReceivedNotifications().AddReceivedRemoteNotification(payload);

    auto* locals = KeptAll(iOS::NotificationServices::get_localNotifications());
    auto* localsAgain = KeptAll(iOS::NotificationServices::get_localNotifications());
    ASSERT_EQ(1, locals->Length());
    EXPECT_EQ(1, iOS::NotificationServices::get_localNotificationCount());
    EXPECT_EQ("come back", Utf8((*locals)[0]->get_alertBody()));
    EXPECT_EQ(2, Unboxed<std::int32_t>((*locals)[0]->get_userInfo()->get_Item(Text("level"))));
    EXPECT_NE((*locals)[0], (*localsAgain)[0]);
    EXPECT_NE((*locals)[0]->notificationWrapper.m_value, (*localsAgain)[0]->notificationWrapper.m_value);

    auto* remotes = KeptAll(iOS::NotificationServices::get_remoteNotifications());
    ASSERT_EQ(1, remotes->Length());
    EXPECT_EQ("News", Utf8((*remotes)[0]->get_alertBody()));
    EXPECT_EQ("", Utf8((*remotes)[0]->get_soundName())) << "no sound reads empty, not null";
    EXPECT_EQ("spring", Utf8(static_cast<System::String*>((*remotes)[0]->get_userInfo()->get_Item(Text("campaign")))));

    // One notification was received, so 0 is the only valid index and 1 is the first one outside.
    Raised outside = RaisedBy([] { iOS::NotificationServices::GetLocalNotificationImpl(1); });
    EXPECT_EQ("IndexOutOfRangeException", outside.className);
    // A negative index raises the same exception as one that is too large.
    EXPECT_EQ("IndexOutOfRangeException", RaisedBy([] { iOS::NotificationServices::GetRemoteNotificationImpl(-1); }).className);

    // Set to a value other than 0 so that the reset by the clearing calls can be seen.
    plat::ui::Application::Shared().applicationIconBadgeNumber = 5;
    iOS::NotificationServices::ClearLocalNotifications();
    iOS::NotificationServices::ClearRemoteNotifications();
    EXPECT_EQ(0, iOS::NotificationServices::get_localNotificationCount());
    EXPECT_EQ(0, iOS::NotificationServices::get_remoteNotificationCount());
    EXPECT_EQ(0, plat::ui::Application::Shared().applicationIconBadgeNumber);
    EXPECT_EQ("come back", Utf8((*locals)[0]->get_alertBody())) << "objects given out keep their copies";
}

TEST_F(NotificationBindingsTests, RegistrationTokenAndErrorReachScripts)
{
    plat::DeviceProfile profile = plat::FixedProfile();
    // Adds remote registration to the capabilities before the profile is installed; the teardown
    // puts the usual profile back.
    profile.capabilities.insert("UIApplication registerForRemoteNotifications");
    plat::SetDeviceProfile(profile);
    EXPECT_EQ(nullptr, iOS::NotificationServices::get_deviceToken()) << "before any registration";
    EXPECT_EQ(nullptr, iOS::NotificationServices::get_registrationError());

    plat::ui::Error error;
    GetReceivedNotifications().SetRemoteNotificationRegistrationError(error);
    // An error without a description still gives scripts a text, so they can tell it from no
    // error.
    EXPECT_EQ("unknown error", Utf8(iOS::NotificationServices::get_registrationError()));

    iOS::NotificationServices::RegisterForNotifications(static_cast<iOS::NotificationType>(7), true);
    // The order counts as well: the settings are registered before the remote registration, which
    // is there because the second argument was true.
    EXPECT_EQ((std::vector<std::string> {"registerUserNotificationSettings:7", "registerForRemoteNotifications"}),
        plat::notifications::RemoteRegistration::Shared().Calls());
    EXPECT_EQ(nullptr, iOS::NotificationServices::get_registrationError()) << "registering again forgets the error";

    // Stands in for the system's answer. The bytes include values above 127, which would show a
    // signed conversion.
    GetReceivedNotifications().SetRemoteNotificationDeviceToken({0xde, 0xad, 0x01});
    plat::do2rur::Array<std::uint8_t>* token = iOS::NotificationServices::get_deviceToken();
    ASSERT_NE(nullptr, token);
    ASSERT_EQ(3, token->Length());
    EXPECT_EQ(0xde, (*token)[0]);
    EXPECT_EQ(0x01, (*token)[2]);
    EXPECT_NE(token, iOS::NotificationServices::get_deviceToken()) << "a new array each time";

    iOS::NotificationServices::UnregisterForRemoteNotifications();
    // Unregistering also forgets the token, so scripts are back at null as before any
    // registration.
    EXPECT_EQ(nullptr, iOS::NotificationServices::get_deviceToken());
    EXPECT_EQ("unregisterForRemoteNotifications", plat::notifications::RemoteRegistration::Shared().Calls().back());
}

TEST_F(NotificationBindingsTests, FinalizingGivesTheHandleBackOnce)
{
    // Without this flag the collector would drop the objects without calling Finalize, and their
    // native copies would stay behind.
    EXPECT_TRUE(iOS::LocalNotification::StaticClass()->finalizable);
    EXPECT_TRUE(iOS::RemoteNotification::StaticClass()->finalizable);
    // Not handed to the fixture, since the test finalizes it itself.
    auto* notification = plat::do2rur::New<iOS::LocalNotification>();
    notification->set_alertBody(Text("gone"));
    notification->Finalize();
    // The handle is zeroed after its release. The second Finalize then passes null, which is
    // accepted, instead of deleting the same copy twice.
    EXPECT_EQ(nullptr, notification->notificationWrapper.m_value);
    notification->Finalize();
    EXPECT_EQ("ArgumentNullException", RaisedBy([&] { notification->get_alertBody(); }).className) << "the copy is gone";
}
}
