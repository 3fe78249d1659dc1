/*
 * Checks how adapter addresses become text and how the list of them is read. Hand-built adapters
 * go through the formatter alone, then through a list built from them, so the expected text
 * doesn't depend on the machine. The last test compares the shared list with a new enumeration.
 */
#include <gtest/gtest.h>

#include "platform/net/NetAdapters.h"
#include "socket/MacAddr.h"

namespace {

// Bytes fill the address from index 0 with no bound check, so the list must not be longer than the
// address.
platform::NetAdapter Adapter(DWORD index, std::initializer_list<BYTE> bytes) {
  platform::NetAdapter adapter;
  adapter.index = index;
  int i = 0;
  for (BYTE b : bytes) adapter.address[i++] = b;
  return adapter;
}

TEST(MacAddr, TextPadsEachByteWithABlank) {
  struct Case {
    platform::NetAdapter adapter;
    const char* text;
  };
  // A byte below 0x10 gets a blank, not a zero, in front: 0x03 gives " 3" and 0x1A gives "1A". Six
  // bytes therefore make 12 characters.
  const Case cases[] = {
      {Adapter(1, {0x00, 0x1A, 0x2B, 0x03, 0xFF, 0x10}), " 01A2B 3FF10"},
      {Adapter(1, {0x0A, 0xB0, 0x00, 0x00, 0x00, 0x01}), " AB0 0 0 0 1"},
      {Adapter(1, {0, 0, 0, 0, 0, 0}), " 0 0 0 0 0 0"},
  };
  for (const Case& c : cases) {
    const MTS::_String text = sock::MacAddr::FormatAddress(c.adapter.address);
    EXPECT_STREQ(text.GetString(), c.text);
    EXPECT_EQ(text.GetLength(), 12);
  }
}

TEST(MacAddr, EntriesInEnumerationOrder) {
  sock::MacAddr list({Adapter(3, {1, 2, 3, 4, 5, 6}), Adapter(7, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF})});
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_STREQ(list.GetAddrText(0).GetString(), " 1 2 3 4 5 6");
  EXPECT_STREQ(list.GetAddrText(1).GetString(), "AABBCCDDEEFF");
  // lana carries the adapter's own index, 7, not its position 1 in the list.
  EXPECT_EQ(list.GetList().GetAt(1).lana, 7u);
  EXPECT_TRUE(list.GetAddrText(2).IsEmpty());

  sock::MacAddr empty({});
  EXPECT_EQ(empty.GetCount(), 0u);
  EXPECT_TRUE(empty.GetAddrText(0).IsEmpty());
}

TEST(MacAddr, ProcessListMatchesTheMachine) {
  sock::MacAddr& list = sock::MacAddr::GetInstance();
  EXPECT_EQ(&list, &sock::MacAddr::GetInstance());
  const auto adapters = platform::EnumerateNetAdapters();
  ASSERT_EQ(list.GetCount(), adapters.size());
  for (unsigned i = 0; i < list.GetCount(); ++i) {
    EXPECT_STREQ(list.GetAddrText(i).GetString(),
                 sock::MacAddr::FormatAddress(adapters[i].address).GetString());
  }
}

}  // namespace
