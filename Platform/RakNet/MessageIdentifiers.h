#pragma once

// The first byte of every packet. The library's own identifiers keep the numbers the engine
// dispatches on; the engine's own messages start at ID_USER_PACKET_ENUM.
enum DefaultMessageIDTypes : unsigned char
{
    ID_INTERNAL_PING = 0,
    ID_UNCONNECTED_PING = 1,
    ID_UNCONNECTED_PING_OPEN_CONNECTIONS = 2,
    ID_RPC = 11,
    ID_CONNECTION_REQUEST_ACCEPTED = 14,
    ID_CONNECTION_ATTEMPT_FAILED = 15,
    ID_ALREADY_CONNECTED = 16,
    ID_NEW_INCOMING_CONNECTION = 17,
    ID_NO_FREE_INCOMING_CONNECTIONS = 18,
    ID_DISCONNECTION_NOTIFICATION = 19,
    ID_CONNECTION_LOST = 20,
    ID_RSA_PUBLIC_KEY_MISMATCH = 21,
    ID_CONNECTION_BANNED = 22,
    ID_INVALID_PASSWORD = 23,
    ID_MODIFIED_PACKET = 26,
    ID_TIMESTAMP = 27,
    ID_PONG = 28,
    ID_NAT_TARGET_NOT_CONNECTED = 69,
    ID_NAT_TARGET_UNRESPONSIVE = 71,
    ID_NAT_CONNECTION_TO_TARGET_LOST = 73,
    ID_NAT_ALREADY_IN_PROGRESS = 74,
    // Our own: a punch-through request to the facilitator (the target's 64-bit GUID), and its
    // answer to both sides (initiator byte, the other side's GUID, bit-inverted address, port).
    ID_NAT_PUNCHTHROUGH_REQUEST = 64,
    ID_NAT_CONNECT_TO = 65,
    ID_DATABASE_QUERY_REQUEST = 75,
    ID_DATABASE_UPDATE_ROW = 76,
    ID_DATABASE_REMOVE_ROW = 77,
    ID_DATABASE_QUERY_REPLY = 78,
    ID_DATABASE_UNKNOWN_TABLE = 79,
    ID_DATABASE_INCORRECT_PASSWORD = 80,
    // Our own: asks a connection tester for the NAT type, answered by 108.
    ID_NAT_TYPE_DETECTION_REQUEST = 107,
    ID_NAT_TYPE_DETECTION_RESULT = 108,
    ID_USER_PACKET_ENUM = 127,
    // Our own, never handed to the engine: the first message of every connection, the sender's GUID.
    ID_CONNECTION_IDENTITY = 255,
};
