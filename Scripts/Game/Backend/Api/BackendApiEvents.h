/*
 * Declares a single hub that lets other code watch the backend client's typed calls without
 * touching the calls themselves. A handler is added by call ordinal or by event name; both ways
 * lead to a field number, a class check and then the handler list in that slot of the events
 * array. Notifications come from the transport into Dispatch or HandleCallFailed, which run the
 * list they find. The event table below and the formulas in RequestField and ResultField describe
 * the same numbering, so a change to one has to be made in the other and in kEventCount.
 */
#pragma once

#include <cstdint>

#include "Scripts/Game/Backend/Api/BackendCallMessages.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/Backend/Api/BackendMessageClasses.h"
#include "Scripts/Game/Backend/Client/BackendCallRecord.h"

// The backend client's observation surface: one event per request class and per result class of
// the typed calls, in the calls' order, and one event for failed calls, fed by the client-wide
// request and failure events. A notification fires the first event of its message's exact class
// that has a handler.
// The hub's events but the failure event, by field: X(field, event name, message class, kind).
#define COBBLE_BACKEND_EVENTS(X)                                 \
    X(0, OnBackendResult134, BackendResult134, Result)           \
    X(1, OnBackendRequest001, BackendRequest001, Request)        \
    X(2, OnBackendResult001, BackendResult001, Result)           \
    X(3, OnBackendRequest002, BackendRequest002, Request)        \
    X(4, OnBackendResult002, BackendResult002, Result)           \
    X(5, OnBackendRequest003, BackendRequest003, Request)        \
    X(6, OnBackendResult003, BackendResult003, Result)           \
    X(7, OnBackendRequest004, BackendRequest004, Request)        \
    X(8, OnBackendResult004, BackendResult004, Result)           \
    X(9, OnBackendRequest005, BackendRequest005, Request)        \
    X(10, OnBackendResult005, BackendResult005, Result)          \
    X(11, OnBackendRequest006, BackendRequest006, Request)       \
    X(12, OnBackendResult006, BackendResult006, Result)          \
    X(13, OnBackendRequest007, BackendRequest007, Request)       \
    X(14, OnBackendResult135, BackendResult135, Result)          \
    X(15, OnBackendRequest008, BackendRequest008, Request)       \
    X(16, OnBackendResult008, BackendResult008, Result)          \
    X(17, OnBackendRequest009, BackendRequest009, Request)       \
    X(18, OnBackendResult009, BackendResult009, Result)          \
    X(19, OnBackendRequest010, BackendRequest010, Request)       \
    X(20, OnBackendResult010, BackendResult010, Result)          \
    X(21, OnBackendRequest011, BackendRequest011, Request)       \
    X(22, OnBackendResult011, BackendResult011, Result)          \
    X(23, OnBackendRequest012, BackendRequest012, Request)       \
    X(24, OnBackendResult012, BackendResult012, Result)          \
    X(25, OnBackendRequest013, BackendRequest013, Request)       \
    X(26, OnBackendResult013, BackendResult013, Result)          \
    X(27, OnBackendRequest016, BackendRequest016, Request)       \
    X(28, OnBackendResult016, BackendResult016, Result)          \
    X(29, OnBackendRequest018, BackendRequest018, Request)       \
    X(30, OnBackendResult018, BackendResult018, Result)          \
    X(31, OnBackendRequest072, BackendRequest072, Request)       \
    X(32, OnBackendResult072, BackendResult072, Result)          \
    X(33, OnBackendRequest019, BackendRequest019, Request)       \
    X(34, OnBackendResult019, BackendResult019, Result)          \
    X(35, OnBackendRequest020, BackendRequest020, Request)       \
    X(36, OnBackendResult020, BackendResult020, Result)          \
    X(37, OnBackendRequest021, BackendRequest021, Request)       \
    X(38, OnBackendResult021, BackendResult021, Result)          \
    X(39, OnBackendRequest022, BackendRequest022, Request)       \
    X(40, OnBackendResult022, BackendResult022, Result)          \
    X(41, OnBackendRequest020Call2, BackendRequest020, Request)  \
    X(42, OnBackendResult020Call2, BackendResult020, Result)     \
    X(43, OnBackendRequest023, BackendRequest023, Request)       \
    X(44, OnBackendResult023, BackendResult023, Result)          \
    X(45, OnBackendRequest024, BackendRequest024, Request)       \
    X(46, OnBackendResult024, BackendResult024, Result)          \
    X(47, OnBackendRequest014, BackendRequest014, Request)       \
    X(48, OnBackendResult014, BackendResult014, Result)          \
    X(49, OnBackendRequest026, BackendRequest026, Request)       \
    X(50, OnBackendResult031, BackendResult031, Result)          \
    X(51, OnBackendRequest025, BackendRequest025, Request)       \
    X(52, OnBackendResult025, BackendResult025, Result)          \
    X(53, OnBackendRequest027, BackendRequest027, Request)       \
    X(54, OnBackendResult027, BackendResult027, Result)          \
    X(55, OnBackendRequest017, BackendRequest017, Request)       \
    X(56, OnBackendResult017, BackendResult017, Result)          \
    X(57, OnBackendRequest031, BackendRequest031, Request)       \
    X(58, OnBackendResult031Call2, BackendResult031, Result)     \
    X(59, OnBackendRequest028, BackendRequest028, Request)       \
    X(60, OnBackendResult028, BackendResult028, Result)          \
    X(61, OnBackendRequest029, BackendRequest029, Request)       \
    X(62, OnBackendResult029, BackendResult029, Result)          \
    X(63, OnBackendRequest030, BackendRequest030, Request)       \
    X(64, OnBackendResult030, BackendResult030, Result)          \
    X(65, OnBackendRequest032, BackendRequest032, Request)       \
    X(66, OnBackendResult032, BackendResult032, Result)          \
    X(67, OnBackendRequest033, BackendRequest033, Request)       \
    X(68, OnBackendResult033, BackendResult033, Result)          \
    X(69, OnBackendRequest034, BackendRequest034, Request)       \
    X(70, OnBackendResult034, BackendResult034, Result)          \
    X(71, OnBackendRequest035, BackendRequest035, Request)       \
    X(72, OnBackendResult035, BackendResult035, Result)          \
    X(73, OnBackendRequest036, BackendRequest036, Request)       \
    X(74, OnBackendResult036, BackendResult036, Result)          \
    X(75, OnBackendRequest037, BackendRequest037, Request)       \
    X(76, OnBackendResult037, BackendResult037, Result)          \
    X(77, OnBackendRequest038, BackendRequest038, Request)       \
    X(78, OnBackendResult038, BackendResult038, Result)          \
    X(79, OnBackendRequest039, BackendRequest039, Request)       \
    X(80, OnBackendResult039, BackendResult039, Result)          \
    X(81, OnBackendRequest040, BackendRequest040, Request)       \
    X(82, OnBackendResult040, BackendResult040, Result)          \
    X(83, OnBackendRequest041, BackendRequest041, Request)       \
    X(84, OnBackendResult041, BackendResult041, Result)          \
    X(85, OnBackendRequest042, BackendRequest042, Request)       \
    X(86, OnBackendResult042, BackendResult042, Result)          \
    X(87, OnBackendRequest043, BackendRequest043, Request)       \
    X(88, OnBackendResult043, BackendResult043, Result)          \
    X(89, OnBackendRequest044, BackendRequest044, Request)       \
    X(90, OnBackendResult044, BackendResult044, Result)          \
    X(91, OnBackendRequest045, BackendRequest045, Request)       \
    X(92, OnBackendResult045, BackendResult045, Result)          \
    X(93, OnBackendRequest046, BackendRequest046, Request)       \
    X(94, OnBackendResult046, BackendResult046, Result)          \
    X(95, OnBackendRequest047, BackendRequest047, Request)       \
    X(96, OnBackendResult047, BackendResult047, Result)          \
    X(97, OnBackendRequest048, BackendRequest048, Request)       \
    X(98, OnBackendResult048, BackendResult048, Result)          \
    X(99, OnBackendRequest049, BackendRequest049, Request)       \
    X(100, OnBackendResult049, BackendResult049, Result)         \
    X(101, OnBackendRequest050, BackendRequest050, Request)      \
    X(102, OnBackendResult050, BackendResult050, Result)         \
    X(103, OnBackendRequest051, BackendRequest051, Request)      \
    X(104, OnBackendResult051, BackendResult051, Result)         \
    X(105, OnBackendRequest052, BackendRequest052, Request)      \
    X(106, OnBackendResult052, BackendResult052, Result)         \
    X(107, OnBackendRequest053, BackendRequest053, Request)      \
    X(108, OnBackendResult053, BackendResult053, Result)         \
    X(109, OnBackendRequest054, BackendRequest054, Request)      \
    X(110, OnBackendResult054, BackendResult054, Result)         \
    X(111, OnBackendRequest055, BackendRequest055, Request)      \
    X(112, OnBackendResult055, BackendResult055, Result)         \
    X(113, OnBackendRequest056, BackendRequest056, Request)      \
    X(114, OnBackendResult056, BackendResult056, Result)         \
    X(115, OnBackendRequest057, BackendRequest057, Request)      \
    X(116, OnBackendResult057, BackendResult057, Result)         \
    X(117, OnBackendRequest058, BackendRequest058, Request)      \
    X(118, OnBackendResult058, BackendResult058, Result)         \
    X(119, OnBackendRequest057Call2, BackendRequest057, Request) \
    X(120, OnBackendResult057Call2, BackendResult057, Result)    \
    X(121, OnBackendRequest057Call3, BackendRequest057, Request) \
    X(122, OnBackendResult057Call3, BackendResult057, Result)    \
    X(123, OnBackendRequest057Call4, BackendRequest057, Request) \
    X(124, OnBackendResult057Call4, BackendResult057, Result)    \
    X(125, OnBackendRequest059, BackendRequest059, Request)      \
    X(126, OnBackendResult059, BackendResult059, Result)         \
    X(127, OnBackendRequest060, BackendRequest060, Request)      \
    X(128, OnBackendResult060, BackendResult060, Result)         \
    X(129, OnBackendRequest062, BackendRequest062, Request)      \
    X(130, OnBackendResult062, BackendResult062, Result)         \
    X(131, OnBackendRequest063, BackendRequest063, Request)      \
    X(132, OnBackendResult063, BackendResult063, Result)         \
    X(133, OnBackendRequest064, BackendRequest064, Request)      \
    X(134, OnBackendResult064, BackendResult064, Result)         \
    X(135, OnBackendRequest065, BackendRequest065, Request)      \
    X(136, OnBackendResult065, BackendResult065, Result)         \
    X(137, OnBackendRequest066, BackendRequest066, Request)      \
    X(138, OnBackendResult066, BackendResult066, Result)         \
    X(139, OnBackendRequest067, BackendRequest067, Request)      \
    X(140, OnBackendResult067, BackendResult067, Result)         \
    X(141, OnBackendRequest068, BackendRequest068, Request)      \
    X(142, OnBackendResult068, BackendResult068, Result)         \
    X(143, OnBackendRequest069, BackendRequest069, Request)      \
    X(144, OnBackendResult069, BackendResult069, Result)         \
    X(145, OnBackendRequest070, BackendRequest070, Request)      \
    X(146, OnBackendResult070, BackendResult070, Result)         \
    X(147, OnBackendRequest071, BackendRequest071, Request)      \
    X(148, OnBackendResult071, BackendResult071, Result)         \
    X(149, OnBackendRequest073, BackendRequest073, Request)      \
    X(150, OnBackendRequest074, BackendRequest074, Request)      \
    X(151, OnBackendRequest075, BackendRequest075, Request)      \
    X(152, OnBackendRequest076, BackendRequest076, Request)      \
    X(153, OnBackendRequest077, BackendRequest077, Request)      \
    X(154, OnBackendRequest078, BackendRequest078, Request)      \
    X(155, OnBackendRequest079, BackendRequest079, Request)      \
    X(156, OnBackendRequest080, BackendRequest080, Request)      \
    X(157, OnBackendRequest081, BackendRequest081, Request)      \
    X(158, OnBackendRequest082, BackendRequest082, Request)      \
    X(159, OnBackendRequest083, BackendRequest083, Request)      \
    X(160, OnBackendRequest084, BackendRequest084, Request)      \
    X(161, OnBackendRequest085, BackendRequest085, Request)      \
    X(162, OnBackendResult085, BackendResult085, Result)         \
    X(163, OnBackendRequest086, BackendRequest086, Request)      \
    X(164, OnBackendResult086, BackendResult086, Result)         \
    X(165, OnBackendRequest087, BackendRequest087, Request)      \
    X(166, OnBackendResult087, BackendResult087, Result)         \
    X(167, OnBackendRequest088, BackendRequest088, Request)      \
    X(168, OnBackendResult088, BackendResult088, Result)         \
    X(169, OnBackendRequest089, BackendRequest089, Request)      \
    X(170, OnBackendResult089, BackendResult089, Result)         \
    X(171, OnBackendRequest090, BackendRequest090, Request)      \
    X(172, OnBackendResult090, BackendResult090, Result)         \
    X(173, OnBackendRequest091, BackendRequest091, Request)      \
    X(174, OnBackendResult091, BackendResult091, Result)         \
    X(175, OnBackendRequest092, BackendRequest092, Request)      \
    X(176, OnBackendRequest093, BackendRequest093, Request)      \
    X(177, OnBackendResult093, BackendResult093, Result)         \
    X(178, OnBackendRequest094, BackendRequest094, Request)      \
    X(179, OnBackendResult094, BackendResult094, Result)         \
    X(180, OnBackendRequest095, BackendRequest095, Request)      \
    X(181, OnBackendResult095, BackendResult095, Result)         \
    X(182, OnBackendRequest096, BackendRequest096, Request)      \
    X(183, OnBackendResult096, BackendResult096, Result)         \
    X(184, OnBackendRequest015, BackendRequest015, Request)      \
    X(185, OnBackendResult015, BackendResult015, Result)         \
    X(186, OnBackendRequest097, BackendRequest097, Request)      \
    X(187, OnBackendResult097, BackendResult097, Result)         \
    X(188, OnBackendRequest098, BackendRequest098, Request)      \
    X(189, OnBackendResult098, BackendResult098, Result)         \
    X(190, OnBackendRequest099, BackendRequest099, Request)      \
    X(191, OnBackendResult099, BackendResult099, Result)         \
    X(192, OnBackendRequest100, BackendRequest100, Request)      \
    X(193, OnBackendResult100, BackendResult100, Result)         \
    X(194, OnBackendRequest101, BackendRequest101, Request)      \
    X(195, OnBackendResult101, BackendResult101, Result)         \
    X(196, OnBackendRequest102, BackendRequest102, Request)      \
    X(197, OnBackendResult102, BackendResult102, Result)         \
    X(198, OnBackendRequest103, BackendRequest103, Request)      \
    X(199, OnBackendResult103, BackendResult103, Result)         \
    X(200, OnBackendRequest104, BackendRequest104, Request)      \
    X(201, OnBackendResult135Call2, BackendResult135, Result)    \
    X(202, OnBackendRequest105, BackendRequest105, Request)      \
    X(203, OnBackendResult105, BackendResult105, Result)         \
    X(204, OnBackendRequest106, BackendRequest106, Request)      \
    X(205, OnBackendResult106, BackendResult106, Result)         \
    X(206, OnBackendRequest107, BackendRequest107, Request)      \
    X(207, OnBackendResult107, BackendResult107, Result)         \
    X(208, OnBackendRequest108, BackendRequest108, Request)      \
    X(209, OnBackendResult108, BackendResult108, Result)         \
    X(210, OnBackendRequest109, BackendRequest109, Request)      \
    X(211, OnBackendResult109, BackendResult109, Result)         \
    X(212, OnBackendRequest110, BackendRequest110, Request)      \
    X(213, OnBackendResult110, BackendResult110, Result)         \
    X(214, OnBackendRequest111, BackendRequest111, Request)      \
    X(215, OnBackendResult111, BackendResult111, Result)         \
    X(216, OnBackendRequest112, BackendRequest112, Request)      \
    X(217, OnBackendResult112, BackendResult112, Result)         \
    X(218, OnBackendRequest113, BackendRequest113, Request)      \
    X(219, OnBackendResult113, BackendResult113, Result)         \
    X(220, OnBackendRequest114, BackendRequest114, Request)      \
    X(221, OnBackendResult114, BackendResult114, Result)         \
    X(222, OnBackendRequest115, BackendRequest115, Request)      \
    X(223, OnBackendResult116, BackendResult116, Result)         \
    X(224, OnBackendRequest116, BackendRequest116, Request)      \
    X(225, OnBackendResult116Call2, BackendResult116, Result)    \
    X(226, OnBackendRequest117, BackendRequest117, Request)      \
    X(227, OnBackendResult015Call2, BackendResult015, Result)    \
    X(228, OnBackendRequest118, BackendRequest118, Request)      \
    X(229, OnBackendResult118, BackendResult118, Result)         \
    X(230, OnBackendRequest119, BackendRequest119, Request)      \
    X(231, OnBackendResult119, BackendResult119, Result)         \
    X(232, OnBackendRequest120, BackendRequest120, Request)      \
    X(233, OnBackendResult120, BackendResult120, Result)         \
    X(234, OnBackendRequest121, BackendRequest121, Request)      \
    X(235, OnBackendResult121, BackendResult121, Result)         \
    X(236, OnBackendRequest122, BackendRequest122, Request)      \
    X(237, OnBackendResult122, BackendResult122, Result)         \
    X(238, OnBackendRequest122Call2, BackendRequest122, Request) \
    X(239, OnBackendResult122Call2, BackendResult122, Result)    \
    X(240, OnBackendRequest123, BackendRequest123, Request)      \
    X(241, OnBackendResult123, BackendResult123, Result)         \
    X(242, OnBackendRequest124, BackendRequest124, Request)      \
    X(243, OnBackendResult124, BackendResult124, Result)         \
    X(244, OnBackendRequest125, BackendRequest125, Request)      \
    X(245, OnBackendResult125, BackendResult125, Result)         \
    X(246, OnBackendRequest126, BackendRequest126, Request)      \
    X(247, OnBackendResult126, BackendResult126, Result)         \
    X(248, OnBackendRequest127, BackendRequest127, Request)      \
    X(249, OnBackendResult127, BackendResult127, Result)         \
    X(250, OnBackendRequest128, BackendRequest128, Request)      \
    X(251, OnBackendResult129, BackendResult129, Result)         \
    X(252, OnBackendRequest129, BackendRequest129, Request)      \
    X(253, OnBackendResult129Call2, BackendResult129, Result)    \
    X(254, OnBackendRequest130, BackendRequest130, Request)      \
    X(255, OnBackendResult129Call3, BackendResult129, Result)

namespace Cobblecart
{
// Slots are stored as plain System::Object pointers, because their handler types differ from field
// to field. The class check in AddAtField and RemoveAtField is what makes the later casts valid,
// so no other path should write a table event's slot. Several events can carry the same message
// class, which is why a handler belongs to a field and not just to a class.
class BackendApiEvents : public System::Object
{
    DO2RUR_CLASS(BackendApiEvents, System::Object)
public:
    // One handler type per message class.
    template<class TRequest>
    using RequestHandler = BackendRequestHandler<TRequest>;
    // The accessor macro builds the names RequestHandler and ResultHandler by joining the table's
    // Kind word to Handler. Renaming either alias, or using another Kind word in the table, breaks
    // every accessor generated from such a row.
    template<class TResult>
    using ResultHandler = BackendResultHandler<TResult>;
    using CallFailedHandler = BackendRequestFailedHandler;
    // Fields 0 to 255 come from the event table and field 256 is the failure event, 257 slots in
    // all. get_Instance sizes the array with this number, so a new event has to raise it.
    static constexpr std::int32_t kEventCount = 257;
    // The last slot, directly after the table events. UnregisterInstance uses it as its loop
    // bound, which is how failure handlers stay in place, so new events must go below it and push
    // it up. CheckField finds no entry for it, which means AddAtField and RemoveAtField cannot be
    // used on this field; the OnCallFailed pair can.
    static constexpr std::int32_t kFailureField = 256;
    // The field of the shared sign-in result event.
    static constexpr std::int32_t kSharedResultField = 0;

    // Null until get_Instance first runs, and nothing here sets it back. Read it through
    // get_Instance: the bare pointer may still be null, and a hub made in any other way would have
    // neither its events array nor its subscriptions.
    static inline BackendApiEvents* instance = nullptr;
    // The hub, made and wired to the client-wide events on the first read.
    static BackendApiEvents* get_Instance();
    // The fields of a call's events (ordinal 1 to 134); -1 for none.
    static std::int32_t RequestField(std::int32_t ordinal);
    // Calls 75 to 86 and 94 give field 0, the shared event, so 0 is a valid answer and only a
    // negative one means no event. Elsewhere the result sits directly after the request: call 87
    // has request field 161 and result field 162, call 134 has 254 and 255.
    static std::int32_t ResultField(std::int32_t ordinal);

    // A handler of another class than the event's raises InvalidCastException; the event is
    // left as it was. An ordinal without the event is no event at all.
    template<class TRequest>
    void add_RequestEvent(std::int32_t ordinal, RequestHandler<TRequest>* handler)
    {
        // Call 3 leads to field 5 and call 94 to field 175, while ordinals such as 0 or 135 give
        // -1 and the handler is dropped without an error. The handler's class is checked later, in
        // AddAtField, so a valid ordinal with the wrong message class raises instead.
        if (const std::int32_t field = RequestField(ordinal); field >= 0)
            AddAtField(field, handler);
    }
    // Takes the same ordinal as the matching add. The message class alone does not identify the
    // event: calls 18 and 21 both send BackendRequest020 but own fields 35 and 41, so a handler
    // added under 18 is not found under 21.
    template<class TRequest>
    void remove_RequestEvent(std::int32_t ordinal, RequestHandler<TRequest>* handler)
    {
        // The mapping is a pure function of the ordinal, so a removal always lands on the slot
        // that the add used. An ordinal without an event is ignored here as well, which keeps add
        // and remove symmetrical.
        if (const std::int32_t field = RequestField(ordinal); field >= 0)
            RemoveAtField(field, handler);
    }
    // For the calls that share field 0, the ordinal does not narrow what the handler sees. One
    // added under call 75 is also told of the BackendResult134 messages of calls 76 to 86 and 94,
    // and has to tell them apart by itself if it matters.
    template<class TResult>
    void add_ResultEvent(std::int32_t ordinal, ResultHandler<TResult>* handler)
    {
        // The test must accept 0, since that is the shared result's field; a test for a positive
        // number would silently drop handlers for thirteen calls. As a plain case, call 100 gives
        // 2 * 100 - 13 = 187, the event of BackendResult097.
        if (const std::int32_t field = ResultField(ordinal); field >= 0)
            AddAtField(field, handler);
    }
    // Since the sharing calls lead to one slot, a handler added under call 75 can be removed under
    // call 94. For the other calls the ordinal has to be the one used for adding.
    template<class TResult>
    void remove_ResultEvent(std::int32_t ordinal, ResultHandler<TResult>* handler)
    {
        // The number in a class name is not the call's ordinal. Call 7 has result field 14, which
        // carries BackendResult135, and call 107 has field 201 with the same class, so take the
        // handler's type from the event table.
        if (const std::int32_t field = ResultField(ordinal); field >= 0)
            RemoveAtField(field, handler);
    }
    // Adding or removing nothing leaves the event as it was, whatever its class.
    template<class T>
    void AddAtField(std::int32_t field, ZizavEngine::Events::ZizavAction<T*>* handler)
    {
        // This test has to stay ahead of CheckField. With the order reversed, a null handler of a
        // mismatched type would raise instead of being ignored.
        if (handler == nullptr)
            return;
        // Must come before the cast below, because nothing later looks at the handler's class:
        // Dispatch casts the list to the type named in the table. For example, a BackendResult003
        // handler offered to field 5 raises here, since that field carries BackendRequest003, and
        // the slot has not been touched yet. The field is checked too, as one without a table
        // entry also raises.
        CheckField(field, plat::do2rur::ClassOf<T>(), plat::do2rur::ClassOf<ZizavEngine::Events::ZizavAction<T*>>());
        // The cast yields a reference to the array slot itself, not a copy of the pointer, so
        // CombineInto updates the stored list in place. This relies on events being allocated,
        // which get_Instance does before it hands out the hub.
        ZizavEngine::Events::CombineInto(reinterpret_cast<ZizavEngine::Events::ZizavAction<T*>*&>((*events)[field]), handler);
    }
    // Follows the same steps as AddAtField, in the same order. Removing is just as strict as
    // adding: a handler of another class raises even though it could not be in the list.
    template<class T>
    void RemoveAtField(std::int32_t field, ZizavEngine::Events::ZizavAction<T*>* handler)
    {
        // Returns before the field is looked at, so removing a null handler does not raise even
        // for a field that has no event.
        if (handler == nullptr)
            return;
        // RemoveFrom below treats the slot as a list of this handler type, so the type has to be
        // confirmed first. Skipping the check on the grounds that a removal adds nothing would
        // still read one handler class as another.
        CheckField(field, plat::do2rur::ClassOf<T>(), plat::do2rur::ClassOf<ZizavEngine::Events::ZizavAction<T*>>());
        // Works on the slot by reference, like the add. A null slot is what HasHandlers, Dispatch
        // and UnregisterInstance take to mean that the event has no handlers.
        ZizavEngine::Events::RemoveFrom(reinterpret_cast<ZizavEngine::Events::ZizavAction<T*>*&>((*events)[field]), handler);
    }
    // Each event by its name: the add and remove operations of its field.
#define COBBLE_BACKEND_EVENT_ACCESSORS(Field, Event, Message, Kind)                   \
    void add_##Event(Kind##Handler<Message>* handler) { AddAtField(Field, handler); } \
    void remove_##Event(Kind##Handler<Message>* handler) { RemoveAtField(Field, handler); }
    // Each row becomes an add and a remove method. Row 41 gives add_OnBackendRequest020Call2,
    // which takes a handler for BackendRequest020 and uses field 41 directly, without going
    // through an ordinal. A Call2, Call3 or Call4 event repeats the class of an earlier field, and
    // Dispatch stops at the first one with a handler: a BackendRequest057 message goes to field
    // 115 if anyone listens there, and reaches field 119 only while 115 is empty.
    COBBLE_BACKEND_EVENTS(COBBLE_BACKEND_EVENT_ACCESSORS)
#undef COBBLE_BACKEND_EVENT_ACCESSORS
    void add_OnCallFailed(CallFailedHandler* handler);
    // This pair works on kFailureField directly and skips CheckField, which would raise for a
    // field without a table entry. The parameter type already fixes the handler's class, so no
    // check at run time is needed. UnregisterInstance does not cover these handlers, so an owner
    // that goes away has to call this itself.
    void remove_OnCallFailed(CallFailedHandler* handler);
    // Whether the event in the field has a handler.
    bool HasHandlers(std::int32_t field) { return events != nullptr && field >= 0 && field < kEventCount && (*events)[field] != nullptr; }

    // Takes the result from the record when its kind is not zero and the request otherwise, and
    // returns quietly if the record or that message is null. Classes are compared for equality, so
    // an object of a derived class does not reach its base class's event. At most one event runs
    // for a notification, with all the handlers in its list; if no event of the class has a
    // handler, nothing happens.
    void Dispatch(BackendRequestEventArgs* record);
    // Runs the handlers in the failure slot with the request and error exactly as received. There
    // is one such event for all calls and no lookup by message class, so a handler interested in
    // one kind of request has to inspect the request itself. With an empty slot the failure is
    // passed over.
    void HandleCallFailed(BackendRequestBase* request, BackendError* error);
    // Removes the target's handlers (by identity) from every per-call event; the failure event
    // keeps its handlers.
    void UnregisterInstance(System::Object* target);

    // Raises InvalidCastException, naming the handler's class and the event's, unless the
    // event in the field carries the message class.
    static void CheckField(std::int32_t field, plat::do2rur::Class* klass, plat::do2rur::Class* handlerClass);

    // One slot per field, kEventCount long. A slot is null or points to the newest handler, from
    // which the older ones are reached through m_Previous. HasHandlers accepts a missing array and
    // a field out of range, while the other methods index the array directly and count on
    // get_Instance having set it. Lists may change while others read them, so Dispatch and
    // HandleCallFailed load a slot once and work with that value.
    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, events)
    DO2RUR_END
};
}
