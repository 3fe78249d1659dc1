// Room properties: the PStr text of a server read into singles and ranges by name.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "room/CPropertySet.h"
#include "room/VFTreeNode.h"

namespace {

using room_test::Str;
using room_test::Text;

// One row of the range table. The bounds are long long so that the same row can be compared with a
// 64-bit range and with an int range. A maximum of -1 stands for a range without an upper end.
struct RangeCase {
  const char* text;
  const char* name;
  long long minimum;
  long long maximum;
  const char* display;
};

TEST(RoomProperties, RangesReadTheirBoundsAndDisplayTexts) {
  // A trailing dash leaves the upper end open in both "星币:1w-" and "VIP:2-", but only the 星币 text
  // loses it on display. Spaces around the name and at the ends of the value go, those inside the
  // value stay. A name without a value reads as 0 and -1.
  const RangeCase cases[] = {
      {"星币:1000-5w", "星币", 1000, 50000, "星币:  1000-5w"},
      {"星币:1w-", "星币", 10000, -1, "星币:  1w"},
      {"星币:1w", "星币", 10000, -1, "星币:  1w"},
      {"星币:1.5w-2W", "星币", 10000, 20000, "星币:  1.5w-2W"},
      {"底分:100", "底分", 100, -1, "底分:  100"},
      {"等级:3-10", "等级", 3, 10, "等级:  3-10"},
      {"等级:3", "等级", 3, -1, "等级:  3"},
      {"VIP:2-", "VIP", 2, -1, "VIP:  2-"},
      {"小大盲位:5/10", "小大盲位", 5, 10, "小大盲位:  5/10"},
      {"小大盲位:5", "小大盲位", 5, -1, "小大盲位:  5"},
      {"  星币 :  1000 - 5w ", "星币", 1000, 50000, "星币:  1000 - 5w"},
      {"星币", "星币", 0, -1, "星币:  "},
  };
  // A new set for each row keeps a property of the previous text from answering the lookup.
  for (const RangeCase& c : cases) {
    CPropertySet set;
    set.Parse(Text(c.text));
    ASSERT_EQ(set.GetCount(), 1u) << c.text;
    const IProperty* property = set.Find(Text(c.name));
    ASSERT_NE(property, nullptr) << c.text;
    // The element type depends on the property, so the 64-bit form is tried first and the int form
    // must match otherwise.
    if (const auto* wide = dynamic_cast<const IPropertyRange<std::int64_t>*>(property)) {
      EXPECT_EQ(wide->minimum, c.minimum) << c.text;
      EXPECT_EQ(wide->maximum, c.maximum) << c.text;
    } else {
      const auto* narrow = dynamic_cast<const IPropertyRange<int>*>(property);
      ASSERT_NE(narrow, nullptr) << c.text;
      EXPECT_EQ(narrow->minimum, c.minimum) << c.text;
      EXPECT_EQ(narrow->maximum, c.maximum) << c.text;
    }
    EXPECT_EQ(Str(property->displayText), c.display) << c.text;
  }
}

TEST(RoomProperties, TheTenThousandsWrapAroundWithoutUndefinedArithmetic) {
  CPropertySet set;
  // The minimum, 9223372036854770000, still fits in 64 signed bits. The maximum does not: (2^63 -
  // 1) * 10000 wraps modulo 2^64 to -10000.
  set.Parse(Text("星币:922337203685477w-9223372036854775807w"));
  const auto* range = dynamic_cast<const IPropertyRange<std::int64_t>*>(set.Find(Text("星币")));
  ASSERT_NE(range, nullptr);
  // Multiplied unsigned, where wrapping is defined; the same product in signed arithmetic would be
  // undefined for the maximum.
  EXPECT_EQ(range->minimum, static_cast<std::int64_t>(922337203685477ull * 10000ull));
  EXPECT_EQ(range->maximum, static_cast<std::int64_t>(9223372036854775807ull * 10000ull));
}

TEST(RoomProperties, SinglesNamesAndReplacement) {
  CPropertySet set;
  set.Parse(Text("路数:8;星币:100-200;倍率:0x10;;级别:2;"));
  ASSERT_EQ(set.GetCount(), 3u);  // the unregistered name and the empty piece are skipped
  // A skipped piece takes no slot, so the second piece of the text sits at index 0.
  EXPECT_EQ(Str(set.GetAt(0)->name), "星币");
  EXPECT_EQ(dynamic_cast<const IPropertySingle<int>*>(set.Find(Text("倍率")))->value, 16);
  const IProperty* level = set.Find(Text("级别"));
  EXPECT_EQ(dynamic_cast<const IPropertySingle<int>*>(level)->value, 2);
  EXPECT_EQ(Str(CPropertyRegistry::GetInstance().GetDisplayText(*level)), "");
  // The value is read as hexadecimal, 16, while the display text keeps the digits as written.
  EXPECT_EQ(Str(CPropertyRegistry::GetInstance().GetDisplayText(*set.Find(Text("倍率")))), "倍率:  0x10");
  EXPECT_EQ(set.Find(Text("vip")), nullptr);

  set.Parse(MTS::_String());  // an empty text keeps what is there
  EXPECT_EQ(set.GetCount(), 3u);
  set.Parse(Text("vip:1-3"));  // letter case is ignored; the rest is replaced
  ASSERT_EQ(set.GetCount(), 1u);
  EXPECT_NE(set.Find(Text("VIP")), nullptr);
}

TEST(RoomProperties, AServerReportsItsRangesAndTexts) {
  // Never loaded from a text, so the getters must supply the values of a server without
  // properties.
  VFServer bare;
  std::int64_t gold[2];
  std::int32_t level[2], vip[2];
  bare.GetGoldRange(gold[0], gold[1]);
  bare.GetLevelRange(level[0], level[1]);
  bare.GetVipRange(vip[0], vip[1]);
  EXPECT_EQ(gold[1], -1);  // no "星币": every amount is admitted
  EXPECT_EQ(gold[0], 0);
  EXPECT_EQ(level[1], -1);
  EXPECT_EQ(vip[1], -1);
  EXPECT_EQ(bare.GetLevel(), 0);
  EXPECT_EQ(bare.GetState(), VFServer::kStateUnavailable);  // until it is loaded
}

}  // namespace
