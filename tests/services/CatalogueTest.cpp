// The item catalogue: the installation's list read into the pool by ID, a later element
// replacing an earlier one in place, prices and ingots as the file gives them (-1 stays
// -1), the walk in the order of the file, and a hostile list: elements whose keys hold
// other types or widths are skipped without reading their storage.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/TypeFile.h"
#include "framework/VFTextReader.h"
#include "framework/VFVarBase.h"
#include "framework/VFTypeManager.h"
#include "lobby/core/VFCliManager.h"
#include "services/items/CItemCatalogue.h"
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/Text.h"

namespace {

using testing_support::Str;

// The type system is shared with the program runs of the other tests of this process:
// the hall's types are loaded when missing, and the lists are read from their text
// (loaded data files would stay in the framework's cache of files).
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!VField::FindTypeByName(MTS::_String("VFPropInfoType"))) {
      ASSERT_TRUE(VField::LoadTypeFiles(MTS::_String(HALL_INSTALL_DIR "/Update/GameServer.h"), MTS::_String()));
    }
    CItemCatalogue::GetInstance().Clear();
  }
  void TearDown() override { CItemCatalogue::GetInstance().Clear(); }

  int LoadFile(const std::string& path) {
    const std::string text = testing_support::ReadFile(path);
    std::unique_ptr<VField::VFVarBase, void (*)(VField::VFVarBase*)> variable(
        new VField::VFVarBase(), [](VField::VFVarBase* v) { delete v; });
    VField::VFTextReader reader(MTS::_String(text.c_str(), static_cast<int>(text.size())), "\n");
    if (text.empty() || !variable->ReadText(reader, nullptr, false)) return -1;
    return CItemCatalogue::GetInstance().Load(VField::VFVarRef{variable.get(), nullptr});
  }
  // A list of the given elements (GBK text of the data language).
  int LoadElements(const std::string& elements, int count) {
    dir_.Write("items.ini", "道具信息列表 = [VFListType]\n{\n\tCount = " + std::to_string(count) +
                                "\n\tObjectType = VFPropInfoType\n\tEnumName = \"\"\n" + elements + "}\n");
    return LoadFile(dir_.File("items.ini"));
  }

  testing_support::TempDir dir_;
};

std::string Element(const std::string& name, const std::string& body) {
  return "\t" + name + " = [VFPropInfoType]\n\t{\n" + body + "\t}\n";
}

TEST_F(CatalogueTest, TheInstallationsListIsFoundByIdInFileOrder) {
  CItemCatalogue& catalogue = CItemCatalogue::GetInstance();
  ASSERT_EQ(LoadFile(HALL_INSTALL_DIR "/Update/PropInfoList.ini"), 8);
  VFPropInfo* horn = catalogue.FindItem(1);
  ASSERT_NE(horn, nullptr);
  EXPECT_EQ(Str(horn->Name), "小喇叭");
  EXPECT_EQ(horn->kind, 7);
  EXPECT_EQ(horn->Cat, 9u);
  EXPECT_EQ(horn->Sell, 1);
  EXPECT_FLOAT_EQ(horn->Price, 2.0f);
  EXPECT_EQ(horn->YuanBao, 0);
  const VFItemKey key = horn->Key();
  EXPECT_EQ(+key.kind, 7);
  EXPECT_EQ(+key.id, 1);
  ASSERT_NE(catalogue.FindItem(16), nullptr);
  EXPECT_EQ(catalogue.FindItem(16)->AvatarGranted(), 16);
  EXPECT_EQ(catalogue.FindItem(2)->AvatarGranted(), -1);
  EXPECT_EQ(catalogue.FindItem(5), nullptr);
  std::string order;
  catalogue.ForEach([&](VFPropInfo& item) { order += std::to_string(item.ID) + " "; });
  EXPECT_EQ(order, "1 2 3 4 6 16 17 50 ");
  // The connection manager answers item keys from it once the services hand it down.
  VFCliManager::GetInstance()->SetItemCatalogue(&catalogue);
  VField::GSGlobalID itemKey;
  itemKey.kind = 7;
  itemKey.index = 3;
  EXPECT_EQ(VFCliManager::GetInstance()->FindItem(itemKey), catalogue.FindItem(3));
  VFCliManager::GetInstance()->ReleaseObject(itemKey);
  EXPECT_EQ(catalogue.FindItem(3), nullptr);
  VFCliManager::GetInstance()->SetItemCatalogue(nullptr);
}

TEST_F(CatalogueTest, ALaterElementReplacesTheEarlierInItsPlaceAndTheEdgesOfTheValuesHold) {
  const std::string elements =
      Element("a", "\t\tName = \"A\"\n\t\tID = 7\n\t\tPrice = 0.5\n\t\tYuanBao = -1\n") +
      Element("b", "\t\tName = \"B\"\n\t\tID = 65535\n\t\tYuanBao = 2147483647\n") +
      Element("c", "\t\tName = \"C\"\n\t\tID = 7\n\t\tYuanBao = -1\n\t\tFuncList =\n\t\t{\n\t\t\tCount = 1\n"
                   "\t\t\tObjectType = VFPropFuncType\n\t\t\tEnumName = \"\"\n\t\t\tf = [VFPropFuncType]\n"
                   "\t\t\t{\n\t\t\t\tFuncOp = 2\n\t\t\t\tParam1 = 9\n\t\t\t}\n\t\t}\n");
  ASSERT_EQ(LoadElements(elements, 3), 3);
  CItemCatalogue& catalogue = CItemCatalogue::GetInstance();
  EXPECT_EQ(catalogue.GetCount(), 2u);
  VFPropInfo* seven = catalogue.FindItem(7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(Str(seven->Name), "C");
  EXPECT_EQ(seven->YuanBao, -1);  // sign-extended, not 4294967295
  EXPECT_EQ(seven->AvatarGranted(), 9);
  ASSERT_NE(catalogue.FindItem(65535), nullptr);
  EXPECT_EQ(catalogue.FindItem(65535)->YuanBao, 2147483647);
  // The replaced record keeps the place of the first in the walk.
  std::string order;
  catalogue.ForEach([&](VFPropInfo& item) { order += Str(item.Name); });
  EXPECT_EQ(order, "CB");
}

TEST_F(CatalogueTest, AHostileListIsSkippedElementByElement) {
  // A record type of the same key names but other widths: every value would be read from
  // storage of another size.
  dir_.Write("Hostile.h",
             "class VFBadPropType\n{\npublic:\n\tVFIntType Name;\n\tVFStringType ID;\n\tVFByteType Cat;\n"
             "\tVFStringType Price;\n\tVFWORDType YuanBao;\n};\n");
  ASSERT_TRUE(VField::LoadTypeFiles(MTS::_String(dir_.File("Hostile.h").c_str()), MTS::_String()));
  const std::string bad = "\tx = [VFBadPropType]\n\t{\n\t\tName = 5\n\t\tID = \"12\"\n\t\tPrice = \"lots\"\n\t}\n"
                          "\ty = [VFBadPropType]\n\t{\n\t\tYuanBao = 3\n\t}\n";
  const std::string good = Element("z", "\t\tName = \"Z\"\n\t\tID = 4\n\t\tIconFileName = \"../../etc/x.png\"\n"
                                          "\t\tImgFileName = \"/etc/y.png\"\n");
  EXPECT_EQ(LoadElements(bad + good, 3), 1);
  EXPECT_EQ(CItemCatalogue::GetInstance().GetCount(), 1u);
  ASSERT_NE(CItemCatalogue::GetInstance().FindItem(4), nullptr);
  // Pictures outside the installation are dropped.
  EXPECT_TRUE(CItemCatalogue::GetInstance().FindItem(4)->IconFileName.IsEmpty());
  EXPECT_TRUE(CItemCatalogue::GetInstance().FindItem(4)->ImgFileName.IsEmpty());
  // Not a list at all, and a file that does not read: nothing, no crash.
  dir_.Write("flat.ini", "道具信息列表 = [VFIntType] 5\n");
  EXPECT_EQ(LoadFile(dir_.File("flat.ini")), 0);
  dir_.Write("broken.ini", "道具信息列表 = [VFListType]\n{\n\tx = [VFPropInfoType]\n\t{\n\t\tID = \n");
  EXPECT_LE(LoadFile(dir_.File("broken.ini")), 0);
}

TEST(BigIconPath, TheFolderGetsBigiconBeforeTheLastSeparator) {
  const struct {
    const char* path;
    const char* big;
  } cases[] = {{"a/b.png", "a/bigicon/b.png"},
               {"Res\\Prop\\1.png", "Res\\Prop/bigicon\\1.png"},
               {"a\\b/c.png", "a/bigicon\\b/c.png"},
               {"icon.png", "icon.png"},
               // The trail byte of 乗 (0x81 0x5C) is no separator.
               {"Res/\x81\x5C.png", "Res/bigicon/\x81\x5C.png"}};
  for (const auto& c : cases) EXPECT_EQ(Str(GetBigIconPath(MTS::_String(c.path))), c.big) << c.path;
}

}  // namespace
