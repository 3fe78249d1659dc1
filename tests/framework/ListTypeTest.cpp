/*
 * Checks VFListType: reading a list block, its keys, its text forms, the enumeration it can make
 * of its keys, and copying and converting whole lists. Tests build lists from text with Read, then
 * look at them by path, through the raw element list from Elements, or by writing them out again.
 * Variables and types are registered under global names, so the order in which lists are made and
 * destroyed is part of what several tests check.
 */
#include <gtest/gtest.h>

#include <string>

#include "TypeSystemFixture.h"
#include "framework/TypeFile.h"
#include "framework/VFListT.h"
#include "framework/VFTypeBase.h"
#include "framework/VFVarRef.h"

namespace framework_test {
namespace {

using VField::FindTypeByName;
using VField::FindVarByPath;
using VField::VFListT;
using VField::VFTypeBase;

class ListTypeTest : public TypeSystemTest {
 protected:
  static VFListT::VarList& Elements(VField::VFVarBase* list) {
    return *VFListT::ListOf(list->GetValueAt(nullptr));
  }
  // Gives the variable's own name, which is not always its key in the list: a B that clashes with
  // a global B gets a suffix in its name while its key stays B.
  static std::string KeyOf(VFListT::VarList& list, unsigned i) { return Str(list.GetAt(i)->payload->GetName()); }
};

TEST_F(ListTypeTest, DuplicateNamesGetDistinctKeysAndAreWrittenPlain) {
  VarPtr other = Read("B = [VFIntType] 0\n");  // B is already a global name elsewhere
  VarPtr list = Read("L = [VFListType]\n{\nCount = 3\nA = [VFIntType] 1\nA = [VFIntType] 2\nB = [VFIntType] 3\n}\n");
  VFListT::VarList& elements = Elements(list.get());
  ASSERT_EQ(elements.GetCount(), 3u);
  VField::VFVarBase* secondA = elements.GetAt(1)->payload;
  EXPECT_EQ(elements.GetByKey(MTS::_String("A"))->payload, elements.GetAt(0)->payload);
  // The second A is reachable under its own distinct name, since the plain key A already belongs
  // to the first element.
  EXPECT_EQ(elements.GetByKey(secondA->GetName())->payload, secondA);
  EXPECT_NE(Str(secondA->GetName()), "A");
  // B's table name carries a suffix, its key in the list does not.
  EXPECT_EQ(elements.GetByKey(MTS::_String("B"))->payload, elements.GetAt(2)->payload);
  EXPECT_EQ(Write(list.get()),
            "L = [VFListType] \r\n{\r\n\tCount = 3\r\n\tObjectType = VFNullType\r\n\tEnumName = \"\"\r\n"
            "\tA = [VFIntType] 1\r\n\tA = [VFIntType] 2\r\n\tB = [VFIntType] 3\r\n}\r\n");
}

TEST_F(ListTypeTest, CountReadsTheElementsAndCannotBeWritten) {
  VarPtr list = Read("L = [VFListType]\n{\nCount = 2\nA = [VFIntType] 1\nB = [VFIntType] 2\n}\n");
  int count = 0;
  FindVarByPath(MTS::_String("L.Count")).GetValue(count);
  EXPECT_EQ(count, 2);
  // Neither a path assignment nor a text changes the list's own count.
  const int huge = 1000;
  VField::VFVarRef ref = FindVarByPath(MTS::_String("L.Count"));
  // Three separate ways of writing are tried, as each is its own entry point: a raw value,
  // one-line text and block text. Accepting 1000 in any of them would make the count disagree with
  // the two elements held.
  ref.Var->SetValue(&huge, ref.Base);
  VField::VFTextReader text(MTS::_String("1000"), ",");
  ref.Var->FromText(text, ref.Base, true);
  VField::VFTextReader block(MTS::_String(" 1000\n"), "\n");
  block.SetCursor(1);
  ref.Var->ReadText(block, ref.Base, true);
  EXPECT_EQ(Elements(list.get()).GetCount(), 2u);
  FindVarByPath(MTS::_String("L.Count")).GetValue(count);
  EXPECT_EQ(count, 2);
  // Valid indexes are 0 and 1; one past the end gives an empty reference.
  EXPECT_TRUE(FindVarByPath(MTS::_String("L[2]")).IsEmpty());
}

TEST_F(ListTypeTest, ABlockWithoutCountReadsNoElementsAndSkipsThemWhole) {
  VField::CompileTypeDefinition(MTS::_String("class Box { VFIntType a; VFListType l; VFIntType after; };"));
  // The elements (one with a nested block) and the list's brace are skipped; the next
  // member of the enclosing class is read.
  VarPtr box = Read("X = [Box]\n{\na = 1\nl = \n{\nE = [Box]\n{\na = 2\n}\n}\nafter = 5\n}\n");
  // Skipping must match nested braces. If it stopped at the first closing brace, the one that ends
  // E, the list's own brace would end X early and after would not become 5.
  EXPECT_EQ(Write(box.get()),
            "X = [Box] \r\n{\r\n\ta = 1\r\n\tl = \r\n\t{\r\n\t\tCount = 0\r\n\t\tObjectType = VFNullType\r\n"
            "\t\tEnumName = \"\"\r\n\t}\r\n\tafter = 5\r\n}\r\n");
}

TEST_F(ListTypeTest, OneLineTextCarriesCountTypeAndEnumName) {
  VarPtr list = Read("L = [VFListType]\n{\nCount = 1\nA = [VFIntType] 1\n}\n");
  MTS::_String text;
  list->ToText(text, nullptr, 0);
  EXPECT_EQ(Str(text), "1, VFNullType, \"\"");
  VField::VFTextReader in(MTS::_String("5, VFIntType, \"Color\""), ",");
  list->FromText(in, nullptr, false);
  text = MTS::_String();
  list->ToText(text, nullptr, 0);
  // The 5 is dropped because the count follows the elements, while the type and the enumeration
  // name are taken over.
  EXPECT_EQ(Str(text), "1, VFIntType, \"Color\"");
  EXPECT_EQ(Elements(list.get()).GetCount(), 1u);
  // The enumeration named only by text is not made; the list does not remove one either.
  list->FromText(in = VField::VFTextReader(MTS::_String("0, , \"\""), ","), nullptr, false);
  EXPECT_EQ(FindTypeByName(MTS::_String("Color")), nullptr);
}

TEST_F(ListTypeTest, EnumNameMakesAnEnumerationOfTheKeys) {
  VarPtr list = Read("L = [VFListType]\n{\nCount = 2\nEnumName = \"Color<1>\"\nRed = [VFIntType] 1\nBlue = [VFIntType] 2\n}\n");
  VFTypeBase* color = FindTypeByName(MTS::_String("Color"));
  ASSERT_NE(color, nullptr);
  EXPECT_EQ(color->GetKind(), VFTypeBase::kEnum);
  EXPECT_EQ(color->GetSize(), 1u);
  // The constants take the position in the list, not the value of the element: Red holds 1 but
  // E_Red is 0. The <1> after the name sets the size in bytes and is not part of the name.
  EXPECT_EQ(color->GetEnumValues().GetByKey(MTS::_String("E_Red")), 0u);
  EXPECT_EQ(color->GetEnumValues().GetByKey(MTS::_String("E_Blue")), 1u);

  // No EnumName, no enumeration; a flag enumeration found under the name becomes plain,
  // and one of another width is widened while nothing holds a value of it.
  VarPtr plain = Read("P = [VFListType]\n{\nCount = 1\nX = [VFIntType] 1\n}\n");
  EXPECT_EQ(FindTypeByName(MTS::_String("E_X")), nullptr);
  VFTypeBase* flags = VField::CompileTypeDefinition(MTS::_String("enum Fl { F1 = 1 };"));
  ASSERT_EQ(flags->GetKind(), VFTypeBase::kFlagEnum);
  VarPtr user = Read("U = [VFListType]\n{\nCount = 1\nEnumName = \"Fl<2>\"\nY = [VFIntType] 1\n}\n");
  // The existing type object is changed in place, so the pointer taken before the list was read
  // still serves.
  EXPECT_EQ(flags->GetKind(), VFTypeBase::kEnum);
  EXPECT_EQ(flags->GetSize(), 2u);
  // E_Y gets 1 although Y is the list's first element; the enumeration already held F1 before the
  // list added to it.
  EXPECT_EQ(flags->GetEnumValues().GetByKey(MTS::_String("E_Y")), 1u);
}

TEST_F(ListTypeTest, EnumNameNeverTouchesATypeThatIsNoEnumeration) {
  // A list naming a built-in type neither writes constants into it nor unregisters it.
  VarPtr list = Read("L = [VFListType]\n{\nCount = 1\nEnumName = \"VFIntType\"\nA = [VFIntType] 1\n}\n");
  // The list is destroyed before the check so that both its making and its cleanup have had their
  // chance to harm the built-in type.
  list.reset();
  VFTypeBase* type = FindTypeByName(MTS::_String("VFIntType"));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->GetEnumValues().GetCount(), 0u);
}

TEST_F(ListTypeTest, DestroyingTheListRemovesItsEnumeration) {
  VarPtr list = Read("L = [VFListType]\n{\nCount = 1\nEnumName = \"Gone\"\nA = [VFIntType] 1\n}\n");
  ASSERT_NE(FindTypeByName(MTS::_String("Gone")), nullptr);
  list.reset();
  EXPECT_EQ(FindTypeByName(MTS::_String("Gone")), nullptr);
}

TEST_F(ListTypeTest, CopiesHoldTheirOwnElements) {
  VarPtr list = Read("L = [VFListType]\n{\nCount = 2\nA = [VFStringType] \"a\"\nSub = [VFListType]\n{\nCount = 1\n"
                     "B = [VFIntType] 2\n}\n}\n");
  VarPtr copy(list->CloneAt(MTS::_String("Copy"), nullptr));
  VFListT::VarList& original = Elements(list.get());
  VFListT::VarList& copied = Elements(copy.get());
  ASSERT_EQ(copied.GetCount(), 2u);
  EXPECT_NE(copied.GetAt(0)->payload, original.GetAt(0)->payload);
  EXPECT_EQ(KeyOf(copied, 1), "Sub");
  const std::string written = Write(list.get());
  list.reset();  // the copy does not share a single element with the original
  std::string copyText = Write(copy.get());
  // The first line holds the variable's name, L or Copy, so the comparison starts at the first
  // line break.
  EXPECT_EQ(copyText.substr(copyText.find('\n')), written.substr(written.find('\n')));
  // Copying onto an existing list replaces its elements.
  VarPtr target = Read("T = [VFListType]\n{\nCount = 1\nOld = [VFIntType] 1\n}\n");
  // The destination comes first here, whereas ConvertValue takes the source value before the
  // destination value.
  target->GetType()->CopyValue(target->GetValueAt(nullptr), copy->GetValueAt(nullptr));
  EXPECT_EQ(Elements(target.get()).GetCount(), 2u);
  EXPECT_TRUE(FindVarByPath(MTS::_String("Old")).IsEmpty());
}

TEST_F(ListTypeTest, ConversionMatchesElementsByKey) {
  VarPtr from = Read("F = [VFListType]\n{\nCount = 2\nPort = [VFIntType] 8000\nOnlyHere = [VFIntType] 1\n}\n");
  VarPtr to = Read("T = [VFListType]\n{\nCount = 2\nPort = [VFFloatType] 80\nHost = [VFStringType] \"h\"\n}\n");
  // Port goes from integer 8000 to float 8000 and replaces the 80. OnlyHere has no partner in the
  // target and is not added, so the target still has two elements.
  from->GetType()->ConvertValue(to.get(), from->GetValueAt(nullptr), to->GetValueAt(nullptr));
  float port = 0;
  Elements(to.get()).GetByKey(MTS::_String("Port"))->payload->CopyValueTo(&port, nullptr);
  EXPECT_EQ(port, 8000.0f);
  EXPECT_EQ(Elements(to.get()).GetCount(), 2u);
}

}  // namespace
}  // namespace framework_test
