/*
 * Follows variables through creation, cloning, retyping, renaming, reading and deletion, checking
 * their values and their entries in the global table. FindVarByPath tells which variable holds a
 * name, and the global count shows whether an entry was added or left behind. VarPtr owns each
 * variable, and resetting it also removes the variable's entry, so the order of the resets is part
 * of what some tests check. Values are mostly compared through their written text.
 */
#include <gtest/gtest.h>

#include <string>

#include "TypeSystemFixture.h"
#include "framework/VFTypeBase.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarRef.h"

namespace framework_test {
namespace {

using VField::FindTypeByName;
using VField::FindVarByPath;
using VField::VFTypeManager;
using VField::VFVarBase;

class VariablesTest : public TypeSystemTest {
 protected:
  // Makes a variable that is entered in the global table. If the name is taken, the variable gets
  // a suffixed one, so callers that need the real name ask GetName.
  static VarPtr Global(const char* name, const char* type = "VFIntType") {
    VarPtr v(new VFVarBase());
    v->Init(MTS::_String(name), MTS::_String(type), true, nullptr);
    return v;
  }
  static int IntOf(VFVarBase* v) {
    // The preset -1 shows up in the result if GetValue writes nothing.
    int out = -1;
    VField::VFVarRef ref;
    ref.Var = v;
    ref.GetValue(out);
    return out;
  }
};

TEST_F(VariablesTest, DuplicateNamesGetTheCounterSuffixWhichWritersDrop) {
  VarPtr first = Global("Cfg");
  VarPtr second = Global("Cfg");
  const std::string suffixed = Str(second->GetName());
  ASSERT_EQ(suffixed.rfind("Cfg~", 0), 0u);
  // The counter's value is not known beforehand, so it is taken from the second name. For "Cfg~5~"
  // the substring is "5~", stoul stops at the "~" and n is 5; the third variable must then be
  // "Cfg~6~".
  const unsigned n = std::stoul(suffixed.substr(4));
  VarPtr third = Global("Cfg");
  EXPECT_EQ(Str(third->GetName()), "Cfg~" + std::to_string(n + 1) + "~");
  // A first variable named with a "~" is cut there and numbered.
  VarPtr tilde = Global("A~x");
  // The counter is shared by all names: A continues where Cfg stopped, at n + 2.
  EXPECT_EQ(Str(tilde->GetName()), "A~" + std::to_string(n + 2) + "~");
  EXPECT_EQ(Write(third.get()), "Cfg = [VFIntType] 0\r\n");
  EXPECT_EQ(FindVarByPath(MTS::_String("Cfg")).Var, first.get());
  EXPECT_EQ(FindVarByPath(second->GetName()).Var, second.get());
  // Each variable leaves with its own entry.
  second.reset();
  EXPECT_EQ(FindVarByPath(MTS::_String("Cfg")).Var, first.get());
  first.reset();
  // The third variable is still alive under its suffixed name, but a lookup of the plain name does
  // not fall back to it.
  EXPECT_TRUE(FindVarByPath(MTS::_String("Cfg")).IsEmpty());
}

TEST_F(VariablesTest, NamesReplacePointsExceptThroughSetName) {
  VFVarBase constructed(MTS::_String(" a.b.c\t"), nullptr, 0, false);
  EXPECT_EQ(Str(constructed.GetName()), "a_b_c");
  // SetName still trims the blanks at both ends but leaves the points in place.
  constructed.SetName(MTS::_String(" a.b.c "));
  EXPECT_EQ(Str(constructed.GetName()), "a.b.c");
}

TEST_F(VariablesTest, CloneIsIndependentAndNotGlobal) {
  VarPtr source = Read("Src = [VFStringType] \"one\"\n");
  VarPtr clone(source->CloneAt(MTS::_String("Copy"), nullptr));
  EXPECT_FALSE(clone->IsGlobal());
  EXPECT_TRUE(FindVarByPath(MTS::_String("Copy")).IsEmpty());
  const MTS::_String two("two");
  // The source changes after the cloning, so a clone that shared its text would now print "two".
  source->SetValue(&two, nullptr);
  EXPECT_EQ(Write(clone.get()), "Copy = [VFStringType] \"one\"\r\n");
}

TEST_F(VariablesTest, SetTypeKeepsTheValueForTheSameTypeAndActsOnItsOwnEntry) {
  VarPtr v = Global("Retyped");
  const int seven = 7;
  v->SetValue(&seven, nullptr);
  // The lookup ignores letter case and yields the type v already has, so the 7 must survive.
  v->SetType(FindTypeByName(MTS::_String("vfinttype")));
  EXPECT_EQ(IntOf(v.get()), 7);

  // A variable outside the table shares the name of one inside it: retyping it must not
  // take the other's entry.
  VarPtr other = Global("Shared");
  // The final false keeps this variable out of the table, which lets it carry a name already in
  // use there.
  VarPtr outside(new VFVarBase(MTS::_String("Shared"), FindTypeByName(MTS::_String("VFIntType")), 0, false));
  outside->CreateValue(nullptr);
  outside->SetType(FindTypeByName(MTS::_String("VFStringType")));
  EXPECT_EQ(FindVarByPath(MTS::_String("Shared")).Var, other.get());

  // A global variable retyped enters the table again and leaves nothing behind.
  v->SetType(FindTypeByName(MTS::_String("VFFloatType")));
  EXPECT_EQ(FindVarByPath(v->GetName()).Var, v.get());
  // Counted after the retyping: if that had left a second entry, deleting v would not bring the
  // count down to the expected number.
  const unsigned count = VFTypeManager::GetInstance().GetGlobalCount();
  v.reset();
  EXPECT_EQ(VFTypeManager::GetInstance().GetGlobalCount(), count - 1);
}

TEST_F(VariablesTest, RenameMovesItsOwnEntry) {
  VarPtr a = Global("Old");
  a->Rename(MTS::_String("New.Name"));
  EXPECT_EQ(Str(a->GetName()), "New_Name");
  EXPECT_EQ(FindVarByPath(MTS::_String("New_Name")).Var, a.get());
  EXPECT_TRUE(FindVarByPath(MTS::_String("Old")).IsEmpty());

  // A variable whose name went out of step with its entry (SetName) still renames its
  // own entry, not the one another variable holds under that name.
  VarPtr b = Global("Holder");
  VarPtr c = Global("Mover");
  // SetName changes the name alone; the table entry made for Mover stays as it was. Renaming by
  // the current name would therefore hit b's entry.
  c->SetName(MTS::_String("Holder"));
  c->Rename(MTS::_String("Moved"));
  EXPECT_EQ(FindVarByPath(MTS::_String("Holder")).Var, b.get());
  EXPECT_EQ(FindVarByPath(c->GetName()).Var, c.get());
}

TEST_F(VariablesTest, ReadingAgainReplacesTheTableEntry) {
  VarPtr v = Read("Twice = [VFIntType] 1\n");
  const unsigned count = VFTypeManager::GetInstance().GetGlobalCount();
  VField::VFTextReader again(MTS::_String("Twice = [VFIntType] 2\n"), "\n");
  // The variable meets its own name in the table here, and the unchanged count shows that its old
  // entry is replaced rather than joined by another.
  ASSERT_TRUE(v->ReadText(again, nullptr, false));
  EXPECT_EQ(VFTypeManager::GetInstance().GetGlobalCount(), count);
  EXPECT_EQ(FindVarByPath(v->GetName()).Var, v.get());
  v.reset();
  EXPECT_EQ(VFTypeManager::GetInstance().GetGlobalCount(), count - 1);
}

TEST_F(VariablesTest, RelativeCreateValueDoesNothing) {
  VFVarBase member(MTS::_String("m"), FindTypeByName(MTS::_String("VFIntType")), 1, false);
  // Callers must expect null from CreateValue for a variable built this way.
  EXPECT_EQ(member.CreateValue(nullptr), nullptr);
}

TEST_F(VariablesTest, FromTextDropsBracesAndLineEnds) {
  VarPtr v = Global("Pair", "VFVector2iType");
  VField::VFTextReader text(MTS::_String("{ 1, 2 }\r\n"), ",");
  ASSERT_TRUE(v->FromText(text, nullptr, false));
  MTS::_String out;
  // The braces and the line end were only wrapping in the input, so they do not come back in the
  // output.
  EXPECT_EQ(Str(v->ToText(out, nullptr, 0)), "1, 2");
}

TEST_F(VariablesTest, CopyToWritesAndReadsIntoTheTarget) {
  VarPtr source = Read("Pos = [VFVector3Type]\n{\nx = 1\ny = 2\nz = 3\n}\n");
  VarPtr target(new VFVarBase());
  // The target starts without a name or type and takes both from the source along with the value.
  // Write drops any "~" suffix, so the texts match even if the copy's name was numbered.
  source->CopyTo(target.get(), nullptr, nullptr);
  EXPECT_EQ(Write(target.get()), Write(source.get()));
}

}  // namespace
}  // namespace framework_test
