/*
 * Compiles type definitions from text and checks what comes out: size, member offsets, ancestry,
 * printed and parsed values, and conversion between types. A test usually keeps the pointer
 * returned by CompileTypeDefinition, while FindTypeByName shows what the registry holds under a
 * name. Some tests also read a variable of the new type from text, so that the type is seen
 * handling a real value. User types stay registered until DropUserTypes and then ClearUserTypes
 * run, and a type that a variable still uses outlives even that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TypeSystemFixture.h"
#include "framework/TypeFile.h"
#include "framework/VFListT.h"
#include "framework/VFTypeBase.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarDefineBase.h"
#include "framework/VFVarRef.h"

namespace framework_test {
namespace {

using VField::CompileTypeDefinition;
using VField::FindTypeByName;
using VField::VFTypeBase;

class TypesTest : public TypeSystemTest {};

// Each entry serves twice, as the name to look up and as the kind name the found type must report.
// A new built-in type needs an entry here and a change to both counts of 44 in the test below.
const char* const kBuiltInNames[] = {
    "VFBoolType",        "VFByteType",         "VFShortType",      "VFWORDType",        "VFIntType",
    "VFDWORDType",       "VFFloatType",        "VFDoubleType",     "VFVector2Type",     "VFVector2iType",
    "VFVector3Type",     "VFVector3iType",     "VFVector4Type",    "VFVector4iType",    "VFQuaternionType",
    "VFQuaternioniType", "VFMatrixType",       "VFMatrixiType",    "VFMyMatrixType",    "VFMyMatrixiType",
    "VFRangeiType",      "VFRangefType",       "VFRandRangeiType", "VFRandRangefType",  "VFStringType",
    "VFSoundStringType", "VFPolygonType",      "VFPolygonsType",   "VFPolygoniType",    "VFPolygonisType",
    "VFOpStringType",    "VFInt64Type",        "VFNullType",       "VFFileNameType",    "VFFileNameListType",
    "VFFileType",        "VFLoadClassType",    "VFClassPointType", "VFFuncPointType",   "VFClassTemplateType",
    "VFClassTypePointType", "VFListType",      "VFLightType",      "VFIncludeIniType"};

TEST_F(TypesTest, RegistryHoldsTheBuiltInTypesAndOnlyThemAfterDroppingUserTypes) {
  ASSERT_EQ(std::size(kBuiltInNames), 44u);
  for (const char* name : kBuiltInNames) {
    VFTypeBase* type = FindTypeByName(MTS::_String(name));
    ASSERT_NE(type, nullptr) << name;
    EXPECT_TRUE(type->IsBuiltIn()) << name;
    MTS::_String kind;
    EXPECT_EQ(Str(type->GetKindName(kind)), name);
  }
  // Names compare without letter case.
  EXPECT_EQ(FindTypeByName(MTS::_String("vfinttype")), FindTypeByName(MTS::_String("VFIntType")));

  CompileTypeDefinition(MTS::_String("class A { VFIntType x; };"));
  CompileTypeDefinition(MTS::_String("enum E { P, Q };"));
  ASSERT_NE(FindTypeByName(MTS::_String("A")), nullptr);
  // The class and the enumeration are both registered by now, so the two lookups and the total
  // after these calls cover both sorts of user type.
  VField::DropUserTypes();
  VField::ClearUserTypes();
  EXPECT_EQ(FindTypeByName(MTS::_String("A")), nullptr);
  EXPECT_EQ(FindTypeByName(MTS::_String("E")), nullptr);
  // The total also catches a leftover type that the two lookups by name would miss.
  EXPECT_EQ(VField::VFTypeManager::GetInstance().GetTypes().GetCount(), 44u);
}

TEST_F(TypesTest, ClassLayoutPutsParentsFirstAndPacksScalars) {
  VFTypeBase* empty = CompileTypeDefinition(MTS::_String("class Empty { };"));
  ASSERT_NE(empty, nullptr);
  // Unlike in C++, a class without members takes 0 bytes, and its default image is null, so code
  // that copies the image has to allow for that.
  EXPECT_EQ(empty->GetSize(), 0u);
  EXPECT_EQ(empty->GetDefaultImage(), nullptr);

  CompileTypeDefinition(MTS::_String("class P8 { VFIntType a; VFIntType b; };"));
  CompileTypeDefinition(MTS::_String("class P4 { VFIntType c; };"));
  // P8 fills bytes 0 to 7, P4 bytes 8 to 11 and d bytes 12 to 15. That gives the size of 16, the
  // offset 8 of the second parent and the offset 12 of d.
  VFTypeBase* both = CompileTypeDefinition(MTS::_String("class Both : public P8, public P4 { VFIntType d; };"));
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->GetSize(), 16u);
  EXPECT_EQ(both->GetParents().GetAt(1).offset, 8u);
  EXPECT_EQ(both->FindMember(MTS::_String("d"))->GetData(), 12u);
  // The count and the index run through inherited members first, in parent order: a, b, c, d.
  // Index 2 is therefore c, from the second parent.
  EXPECT_EQ(both->GetMemberCount(), 4u);
  EXPECT_EQ(Str(both->GetMemberByIndex(2)->GetName()), "c");

  // A record of a byte and a word keeps its 3 bytes (callers copy it in its own width);
  // a text starts at a pointer-aligned offset.
  VFTypeBase* id = CompileTypeDefinition(MTS::_String("class Id { VFByteType Kind; VFWORDType Number; };"));
  EXPECT_EQ(id->GetSize(), 3u);
  VFTypeBase* mixed = CompileTypeDefinition(MTS::_String("class Mixed { VFByteType b; VFStringType s; };"));
  EXPECT_EQ(mixed->FindMember(MTS::_String("s"))->GetData() % alignof(void*), 0u);
}

TEST_F(TypesTest, IsAFollowsNamesAndAncestorsForClassesOnly) {
  VFTypeBase* base = CompileTypeDefinition(MTS::_String("class Base { VFIntType a; };"));
  VFTypeBase* derived = CompileTypeDefinition(MTS::_String("class Derived : public Base { VFIntType b; };"));
  VFTypeBase* e = CompileTypeDefinition(MTS::_String("enum E { A };"));
  EXPECT_TRUE(derived->IsA(base));
  EXPECT_TRUE(derived->IsA(derived));
  // The relation runs from the derived class to its ancestor and not back.
  EXPECT_FALSE(base->IsA(derived));
  EXPECT_TRUE(e->IsA(e));
  EXPECT_FALSE(e->IsA(base));
  EXPECT_FALSE(derived->IsA(nullptr));
}

TEST_F(TypesTest, EnumerationsPrintAndReadTheirNames) {
  VFTypeBase* flags = CompileTypeDefinition(MTS::_String("enum Flags { A = 1, B = 2, C = 4 };"));
  ASSERT_EQ(flags->GetKind(), VFTypeBase::kFlagEnum);
  // 3 is 1 | 2, so the text joins the names of both set bits.
  std::uint32_t value = 3;
  MTS::_String text;
  EXPECT_EQ(Str(flags->ValueToText(&value, text, 0)), "A | B");
  value = 0;
  // The text is emptied before it is used again, so that "A | B" cannot be mistaken for the result
  // of the next call.
  text = MTS::_String();
  EXPECT_EQ(Str(flags->ValueToText(&value, text, 0)), "");
  VField::VFTextReader reader(MTS::_String("A | X | C"), ",");
  // X names no enumerator and adds nothing, while the names around it still count: 1 | 4 = 5.
  flags->TextToValue(&value, reader, true);
  EXPECT_EQ(value, 5u);

  // A one-byte enumeration touches exactly one byte; a number without name prints the
  // first name and takes its number.
  VFTypeBase* small = CompileTypeDefinition(MTS::_String("enum Small<1> { Off, On };"));
  ASSERT_EQ(small->GetSize(), 1u);
  // 9 matches neither Off nor On. The 0xAA behind it is a guard that would change if a write went
  // beyond the single byte.
  unsigned char bytes[2] = {9, 0xAA};
  text = MTS::_String();
  // Printing writes to the value here: the 9 becomes 0, the number of Off. Callers must pass
  // storage that may be modified.
  EXPECT_EQ(Str(small->ValueToText(bytes, text, 0)), "Off");
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0xAA);
  VField::VFTextReader on(MTS::_String("On"), ",");
  small->TextToValue(bytes, on, true);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 0xAA);
}

TEST_F(TypesTest, ATakenNameKeepsTheFirstType) {
  VFTypeBase* first = CompileTypeDefinition(MTS::_String("class Twice { VFIntType a; };"));
  // Compiling a taken name returns the registered type instead of null. The size stays at 4 rather
  // than 8, so the second definition adds nothing to it.
  VFTypeBase* again = CompileTypeDefinition(MTS::_String("class Twice { VFIntType a; VFIntType b; };"));
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->GetSize(), 4u);
  VFTypeBase caller(MTS::_String("Twice"), nullptr, 0);  // registers itself: the name is taken
  EXPECT_EQ(FindTypeByName(MTS::_String("Twice")), first);
}

TEST_F(TypesTest, DuplicateAndSelfMembersAreRefused) {
  // The two members differ in type, so the clash is found by name alone. Compiling goes on after
  // the message and returns a type with the first a.
  VFTypeBase* t = CompileTypeDefinition(MTS::_String("class Dup { VFIntType a; VFStringType a; };"));
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].caption, "自定义类型编译错误");
  EXPECT_EQ(boxes_.Boxes()[0].text, "类型 Dup 的成员变量 a 已经存在!");
  EXPECT_EQ(t->GetMembers().GetCount(), 1u);

  // A class cannot contain itself: the member is dropped instead of recursing forever.
  VFTypeBase* self = CompileTypeDefinition(MTS::_String("class Self { VFIntType n; Self inner; };"));
  EXPECT_EQ(self->GetMembers().GetCount(), 1u);
  // The class remains usable without the dropped member: a variable of it can be read from text.
  VarPtr v = Read("S = [Self]\n{\nn = 1\n}\n");
  EXPECT_EQ(v->GetType(), self);
}

TEST_F(TypesTest, ConvertValueGoesThroughTextOrMatchingMembers) {
  // The shared members stand in opposite order in the two classes and x differs in type, so
  // copying by position or by raw bytes would give a wrong result.
  VFTypeBase* a = CompileTypeDefinition(MTS::_String("class CA { VFIntType x; VFStringType name; VFIntType only; };"));
  VFTypeBase* b = CompileTypeDefinition(MTS::_String("class CB { VFStringType name; VFFloatType x; };"));
  VarPtr from = Read("F = [CA]\n{\nx = 7\nname = \"n\"\nonly = 3\n}\n");
  VarPtr to = Read("T = [CB]\n{\nname = \"old\"\nx = 1.5\n}\n");
  ASSERT_EQ(from->GetType(), a);
  ASSERT_EQ(to->GetType(), b);
  // The source type does the work and receives the target variable along with both value
  // addresses.
  a->ConvertValue(to.get(), from->GetValueAt(nullptr), to->GetValueAt(nullptr));
  // Members are matched by name: "old" gives way to "n", and the integer 7 arrives as the float
  // 7.000000. The member called only has no partner in CB and is left out.
  EXPECT_EQ(Write(to.get()), "T = [CB] \r\n{\r\n\tname = \"n\"\r\n\tx = 7.000000\r\n}\r\n");

  // Between built-in types the value travels as its block text.
  VarPtr number = Read("N = [VFIntType] 42\n");
  VarPtr real = Read("R = [VFFloatType] 0\n");
  // The integer prints as "42", which the float type reads back as 42.000000.
  number->GetType()->ConvertValue(real.get(), number->GetValueAt(nullptr), real->GetValueAt(nullptr));
  EXPECT_EQ(Write(real.get()), "R = [VFFloatType] 42.000000\r\n");
}

TEST_F(TypesTest, TypesStillInUseSurviveClearingUntilTheirLastVariableDies) {
  CompileTypeDefinition(MTS::_String("class Kept { VFIntType a; VFStringType s; };"));
  VarPtr v = Read("K = [Kept]\n{\na = 5\ns = \"x\"\n}\n");
  // This plain pointer stays usable after the clearing below only because v still refers to the
  // type.
  VFTypeBase* kept = v->GetType();
  VField::DropUserTypes();
  VField::ClearUserTypes();
  EXPECT_EQ(FindTypeByName(MTS::_String("Kept")), nullptr);
  // The variable still works with its type, which waits for deletion.
  EXPECT_EQ(Write(v.get()), "K = [Kept] \r\n{\r\n\ta = 5\r\n\ts = \"x\"\r\n}\r\n");
  // The one reference left is the variable's own.
  EXPECT_EQ(kept->GetRefs(), 1);
  // The variable has to go before the second clearing, or the type would still be in use and stay
  // pending. The pointer kept must not be used from here on.
  v.reset();
  VField::ClearUserTypes();
  EXPECT_EQ(VField::VFTypeManager::GetInstance().GetPendingTypes().GetCount(), 0u);
}

}  // namespace
}  // namespace framework_test
