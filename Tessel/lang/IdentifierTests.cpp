/*
 * Checks the hash against fixed values, the table's numbering and limit, and the sharing of text
 * between identifiers. Table tests build their own StringTable, so their handles do not depend on
 * names interned elsewhere in the process.
 */
#include "Tessel/lang/Identifier.h"
#include "Tessel/lang/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

uint32_t hash(const char* text, uint32_t seed)
{
    return lang::murmur3_32(text, text + std::strlen(text), seed);
}

TEST(Murmur3, KnownValues)
{
    EXPECT_EQ(hash("", 0), 0u);
    EXPECT_EQ(hash("", 1), 0x514E28B7u);
    // Three bytes exercise the tail alone, and "test" one block without a tail; the 13 bytes of
    // "Hello, world!" need three blocks and a one-byte tail.
    EXPECT_EQ(hash("abc", 0), 0xB3DD93FAu);
    EXPECT_EQ(hash("test", 0), 0xBA6BD213u);
    EXPECT_EQ(hash("The quick brown fox jumps over the lazy dog", 0x9747B28C), 0x2FA826CDu);
    EXPECT_EQ(hash("Hello, world!", 1234), 0xFAF6CDB3u);
}

TEST(StringTable, FreshTableHandles)
{
    auto table = std::make_unique<lang::StringTable>();
    EXPECT_EQ(table->insert("first"), 1u);
    EXPECT_EQ(table->insert("second"), 2u);
    EXPECT_EQ(table->insert(std::string("first")), 1u);
    EXPECT_EQ(table->get(0), "<na>");
    EXPECT_EQ(table->get(2), "second");
    EXPECT_EQ(table->get(3), "<identifier handle out of range>");
}

TEST(StringTable, RefusesToOverflow)
{
    auto table = std::make_unique<lang::StringTable>();
    // Slot 0 is already taken by "<na>", so CAPACITY - 1 inserts fill the table.
    for (uint32_t i = 1; i < lang::StringTable::CAPACITY; ++i)
        ASSERT_EQ(table->insert("n" + std::to_string(i)), i);
    EXPECT_THROW(table->insert("one too many"), std::length_error);
    EXPECT_EQ(table->insert("n7"), 7u);
}

TEST(Identifier, InternsOnce)
{
    lang::Identifier a("EventProcessor-test-name");
    lang::Identifier b(std::string("EventProcessor-test-name"));
    EXPECT_EQ(a.handle(), b.handle());
    EXPECT_NE(a.handle(), 0);
    EXPECT_STREQ(a.c_str(), "EventProcessor-test-name");
    // This compares pointers, not characters: both names must refer to the same slot.
    EXPECT_EQ(a.c_str(), b.c_str());
}

TEST(Identifier, EmptyAndNullAreNotAvailable)
{
    lang::Identifier none;
    lang::Identifier empty("");
    lang::Identifier null(static_cast<const char*>(nullptr));
    EXPECT_EQ(none.handle(), 0);
    EXPECT_EQ(empty.handle(), 0);
    EXPECT_EQ(null.handle(), 0);
    EXPECT_STREQ(none.c_str(), "<na>");
    EXPECT_STREQ(empty.c_str(), "<na>");
    // Holds as long as the process-wide table has not handed out handle 60000.
    EXPECT_EQ(lang::Identifier::getString(60000), "<identifier handle out of range>");
}

} // namespace
