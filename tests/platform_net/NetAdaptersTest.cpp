/*
 * Checks how MAC address text is parsed, how an override text changes an adapter list, and what
 * holds for the list read from the machine. The first two tests use fixed inputs. The last runs on
 * the host's own adapters, so it checks properties instead of values and also passes on an empty
 * list.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/net/NetAdapters.h"

namespace {

TEST(NetAdapters, MacTextParsing) {
  struct Case {
    const char* text;
    bool ok;
    BYTE bytes[6];
  };
  const Case cases[] = {
      {"00:11:22:33:44:55", true, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}},
      {"0a-1B-2c-3D-4e-FF", true, {0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0xFF}},
      {"00:11:22:33:44", false, {}},
      {"00:11:22:33:44:5G", false, {}},
      {"00:11:22:33:44:55:", false, {}},
      {"001122334455", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    // Filled with 9, which no expected address contains, so a successful parse has to write all
    // six bytes.
    BYTE out[6] = {9, 9, 9, 9, 9, 9};
    EXPECT_EQ(platform::ParseMacText(c.text, out), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::memcmp(out, c.bytes, 6), 0) << c.text;
    }
  }
  BYTE out[6];
  EXPECT_FALSE(platform::ParseMacText(nullptr, out));
}

TEST(NetAdapters, OverrideReplacesOrCreatesAdapterZero) {
  std::vector<platform::NetAdapter> list(2);
  list[0].index = 2;
  list[1].index = 3;
  list[1].address[0] = 0x77;
  // Only the first entry's address changes: its index stays 2, and the second entry keeps 0x77.
  platform::ApplyAdapterOverride(list, "02:00:00:00:00:01");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].index, 2u);
  EXPECT_EQ(list[0].address[0], 0x02);
  EXPECT_EQ(list[0].address[5], 0x01);
  EXPECT_EQ(list[1].address[0], 0x77);

  std::vector<platform::NetAdapter> none;
  platform::ApplyAdapterOverride(none, "bad");
  platform::ApplyAdapterOverride(none, nullptr);
  EXPECT_TRUE(none.empty());
  platform::ApplyAdapterOverride(none, "0A:0B:0C:0D:0E:0F");
  ASSERT_EQ(none.size(), 1u);
  EXPECT_EQ(none[0].address[5], 0x0F);
}

TEST(NetAdapters, MachineListSkipsZeroAddressesAndIsOrdered) {
  const auto list = platform::EnumerateNetAdapters();
  static constexpr BYTE kZero[6] = {};
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_NE(std::memcmp(list[i].address, kZero, 6), 0);  // loopback has the zero address
    if (i > 0) {
      // Strictly less: ascending order, and no index twice.
      EXPECT_LT(list[i - 1].index, list[i].index);
    }
  }
}

}  // namespace
