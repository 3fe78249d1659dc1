/*
 * Checks how the built-in value types turn text into values and back. Most tests read a small
 * script into a variable, look up the value or a member of it by path, and compare it with what
 * the text should give. Others push a value through SetValue or a one-line text, since these paths
 * follow different rules from a block read. Types that a script names must be compiled first, so
 * CompileTypeDefinition comes before the Read that uses them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "TypeSystemFixture.h"
#include "framework/TypeFile.h"
#include "framework/VFFileNameListT.h"
#include "framework/VFFileT.h"
#include "framework/VFPolygonT.h"
#include "framework/VFPolygonsT.h"
#include "framework/VFTypeBase.h"
#include "framework/VFVarRef.h"
#include "platform/kernel/Crt.h"
#include "platform/kernel/Path.h"
#include "support/TempDir.h"

namespace framework_test {
namespace {

using VField::FindTypeByName;
using VField::FindVarByPath;

// Adds typed shortcuts to the fixture: At and Assign go through a path, OneLine and FromLine work
// on a variable directly.
class BuiltInValuesTest : public TypeSystemTest {
 protected:
  template <class T>
  static T At(const char* path, T fallback = T{}) {
    // The fallback shows through if GetValue writes nothing, so a test can tell a stored zero or
    // empty text from a failed read by passing something else.
    T value = fallback;
    FindVarByPath(MTS::_String(path)).GetValue(value);
    return value;
  }
  // The source is untyped, so the caller must point to exactly the type the member takes, such as
  // an int for R.Data and a float for F.Data. A failed assertion leaves only this helper, and the
  // test goes on.
  static void Assign(const char* path, const void* source) {
    VField::VFVarRef ref = FindVarByPath(MTS::_String(path));
    ASSERT_FALSE(ref.IsEmpty()) << path;
    ref.Var->SetValue(source, ref.Base);
  }
  static std::string OneLine(VField::VFVarBase* variable) {
    MTS::_String text;
    variable->ToText(text, nullptr, 0);
    return Str(text);
  }
  // Splits at commas, the one-line form, where the scripts given to Read are split into lines.
  static void FromLine(VField::VFVarBase* variable, const char* text) {
    VField::VFTextReader reader{MTS::_String(text), ","};
    variable->FromText(reader, nullptr, false);
  }
};

TEST_F(BuiltInValuesTest, NumbersKeepTheirWidthAndEmptyTextRules) {
  VarPtr d = Read("D = [VFDoubleType] 0.1\n");
  // The text passes through single precision: the stored double is 0.1f widened, not the nearest
  // double to 0.1.
  EXPECT_EQ(At<double>("D"), static_cast<double>(0.1f));
  // A one-line text with an empty piece keeps the value; a block line with an empty rest
  // stores zero.
  VarPtr i = Read("I = [VFIntType] 7\n");
  FromLine(i.get(), " ");
  EXPECT_EQ(At<int>("I"), 7);
  VarPtr z = Read("Z = [VFIntType]\n\n");
  // With -1 as the fallback, a result of 0 proves that the zero was really stored.
  EXPECT_EQ(At<int>("Z", -1), 0);
  VarPtr b = Read("B = [VFBoolType] 0x1\n");
  EXPECT_EQ(At<unsigned char>("B"), 1);
}

TEST_F(BuiltInValuesTest, TextsAreTheQuotedPartOfTheirLine) {
  VField::CompileTypeDefinition(MTS::_String("class T { VFStringType Title; VFFileNameType Icon; VFFileNameListType Files; };"));
  VarPtr t = Read("T1 = [T]\n{\nTitle = abc\nIcon = \"res\\a,b.png\", 3\nFiles = \"a.png;b.png\", 2\n}\n");
  // The title has no quotes, so its text is empty; the fallback "x" shows that the empty text was
  // written and not just left.
  EXPECT_EQ(Str(At<MTS::_String>("T1.Title", MTS::_String("x"))), "");
  EXPECT_EQ(Str(At<MTS::_String>("T1.Icon")), "res\\a,b.png");
  // The filter number comes from after the line's first comma, here inside the path.
  EXPECT_EQ(At<short>("T1.Icon.FilterTypeID"), 0);
  EXPECT_EQ(At<short>("T1.Files.FilterTypeID"), 2);
  // The quoted text is split at the semicolon, and the number after the closing quote is the
  // filter, not a third file.
  MTS::_StringMulCode* files = nullptr;
  ASSERT_NE(FindVarByPath(MTS::_String("T1.Files")).GetValuePointer(files), nullptr);
  EXPECT_EQ(Str(files->GetFirst()), "a.png");
  EXPECT_EQ(Str(files->GetNext()), "b.png");

  VarPtr u = Read("T2 = [T]\n{\nTitle = \"a b\"\nIcon = \"i.png\", 5\n}\n");
  VarPtr v = Read("T3 = [T]\n{\nIcon = \"other.png\", 9\n}\n");
  // A copy takes the path and keeps the destination's filter; a line without a comma
  // keeps the filter too.
  VField::VFVarRef icon = FindVarByPath(MTS::_String("T3.Icon"));
  icon.Var->SetValue(FindVarByPath(MTS::_String("T2.Icon")).GetValueAddr(), icon.Base);
  EXPECT_EQ(Str(At<MTS::_String>("T3.Icon")), "i.png");
  // The source had filter 5, so 9 here shows that only the path came across.
  EXPECT_EQ(At<short>("T3.Icon.FilterTypeID"), 9);
  VField::VFTextReader line(MTS::_String("\"j.png\"\n"), "\n");
  line.SetCursor(1);
  icon.Var->ReadText(line, icon.Base, true);
  EXPECT_EQ(At<short>("T3.Icon.FilterTypeID"), 9);
  EXPECT_EQ(Str(At<MTS::_String>("T2.Title")), "a b");
}

TEST_F(BuiltInValuesTest, AFileValueSplitsItsPathAndNeverSharesAStream) {
  VarPtr f = Read("F = [VFFileType] \"C:\\a.txt\"\n");
  // Points at the object inside the variable, so later assignments to F.FileName can be seen
  // through it without another lookup.
  MTLN::_FileClass* file = nullptr;
  ASSERT_NE(FindVarByPath(MTS::_String("F")).GetValuePointer(file), nullptr);
  EXPECT_EQ(Str(file->GetDrive()), "C:");
  // The directory keeps its backslash and the extension its dot, so the four parts joined give the
  // whole path again.
  EXPECT_EQ(Str(file->GetDirectory()), "\\");
  EXPECT_EQ(Str(file->GetName()), "a");
  EXPECT_EQ(Str(file->GetExtension()), ".txt");
  EXPECT_EQ(Str(At<MTS::_String>("F.FileName")), "C:\\a.txt");
  // Setting FileName through the variable system sets the path too.
  const MTS::_String other("D:\\dir\\b.ini");
  Assign("F.FileName", &other);
  EXPECT_EQ(Str(file->GetName()), "b");
  // A copy takes the path, not the open stream: each value closes only its own.
  testing_support::TempDir dir;
  // Open needs a file that exists, hence the temporary directory.
  dir.Write("open.txt", "x");
  const MTS::_String real(platform::WindowsPath(dir.File("open.txt")).c_str());
  Assign("F.FileName", &real);
  ASSERT_TRUE(file->Open(MTS::_String("r"), MTS::_String()));
  VarPtr copy(f->CloneAt(MTS::_String("G"), nullptr));
  MTLN::_FileClass* copied = static_cast<MTLN::_FileClass*>(copy->GetValueAt(nullptr));
  EXPECT_FALSE(copied->IsOpen());
  EXPECT_TRUE(file->IsOpen());
  EXPECT_EQ(Str(copied->GetPathName()), Str(file->GetPathName()));
  // The copy goes first, while the original's stream is still open. The original is then reset by
  // hand, because dir was declared after it and would otherwise be destroyed before it.
  copy.reset();
  f.reset();
}

TEST_F(BuiltInValuesTest, PointersAndTypeReferencesStayOutOfText) {
  VarPtr p = Read("P = [VFClassPointType] 0x1234\n");
  // The number in the text is ignored: the pointer reads back as null, not as 0x1234.
  EXPECT_EQ(At<void*>("P"), nullptr);
  MTS::_String text("before, ");
  p->ToText(text, nullptr, 0);
  // ToText appends to what the string already holds and writes a fixed label in place of an
  // address.
  EXPECT_EQ(Str(text), "before, (指针类)");
  VField::CompileTypeDefinition(MTS::_String("class GameConf { VFIntType v; };"));
  // The name is resolved to the type object itself, so GameConf has to be compiled before this
  // read.
  VarPtr t = Read("T = [VFClassTypePointType] GameConf\n");
  EXPECT_EQ(At<VField::VFTypeBase*>("T"), FindTypeByName(MTS::_String("GameConf")));
}

TEST_F(BuiltInValuesTest, TemplatesReachTheInstanceTheyPointTo) {
  VField::CompileTypeDefinition(MTS::_String("class Target { VFIntType X; };"));
  VarPtr instance = Read("Inst = [Target]\n{\nX = 42\n}\n");
  VarPtr tpl = Read("Tpl = [VFClassTemplateType]\n{\nClassName = \"Target\"\n}\n");
  void* address = instance->GetValueAt(nullptr);
  // DataPtr holds a bare address, so the bytes of the pointer are copied in. Tpl.X is then looked
  // up in Target's layout at that address and finds the 42 of Inst.
  std::memcpy(FindVarByPath(MTS::_String("Tpl.DataPtr")).GetValueAddr(), &address, sizeof address);
  EXPECT_EQ(At<int>("Tpl.X"), 42);
  VarPtr unnamed = Read("Bare = [VFClassTemplateType]\n{\nClassName = \"Nothing\"\n}\n");
  // A class name that matches no type gives no members, and the lookup returns an empty reference.
  EXPECT_TRUE(FindVarByPath(MTS::_String("Bare.X")).IsEmpty());
}

TEST_F(BuiltInValuesTest, ALoadClassValueThatCannotLoadItsFileFailsTheRead) {
  // Before each read ok holds the opposite of the expected outcome, so the test fails if Read does
  // not set it.
  bool ok = true;
  VarPtr v = Read("L = [VFLoadClassType]\n{\nTypeFile = \"" + FixturePath("NoSuch.h") + "\"\n}\n", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(boxes_.Count(), 1u);
  ok = false;
  VarPtr good =
      Read("G = [VFLoadClassType]\n{\nName = \"x\"\nTypeFile = \"" + FixturePath("SampleBase.h") + "\"\n}\n", &ok);
  EXPECT_TRUE(ok);
  // A successful read also brings in the types of the named file, here Node.
  EXPECT_NE(FindTypeByName(MTS::_String("Node")), nullptr);
}

TEST_F(BuiltInValuesTest, VectorsAndMatricesAsOneLineAndAsMembers) {
  VarPtr v = Read("V = [VFVector4Type]\n{\n}\n");
  EXPECT_EQ(OneLine(v.get()), "0.000000, 0.000000, 0.000000, 0.000000");
  FromLine(v.get(), "1.5, -2, 3.25, 4");
  EXPECT_EQ(OneLine(v.get()), "1.500000, -2.000000, 3.250000, 4.000000");
  VField::CompileTypeDefinition(MTS::_String("class WithMatrix { VFIntType a; VFMatrixType m; VFIntType b; };"));
  VarPtr w = Read("W = [WithMatrix]\n{\na = 1\nm = \n{\nm3 = \n{\nz = 7\n}\n}\nb = 2\n}\n");
  // The matrix leaves an empty piece in the one-line form, so its numbers are absent there but the
  // place between the commas remains.
  EXPECT_EQ(OneLine(w.get()), "1, , 2");
  EXPECT_EQ(At<float>("W.m.m3.z"), 7.0f);
  // The block form does contain the matrix rows, indented by depth and ended with CR LF, although
  // the input used plain line feeds.
  EXPECT_NE(Write(w.get()).find("\t\tm4 = \r\n"), std::string::npos);
}

TEST_F(BuiltInValuesTest, RangesClampThroughTheirSettersOnly) {
  VarPtr r = Read("R = [VFRangeiType]\n{\nData = 50\nMin = 0\nMax = 10\n}\n");
  EXPECT_EQ(At<int>("R.Data"), 50);  // a block stores the texts as they are
  // Through the setter, 15 is cut to Max 10, -3 is raised to Min 0, and 7 lies inside and stays.
  for (auto [data, expected] : {std::pair{15, 10}, {-3, 0}, {7, 7}}) {
    Assign("R.Data", &data);
    EXPECT_EQ(At<int>("R.Data"), expected);
  }
  const int min = 20;
  Assign("R.Min", &min);
  // A Min of 20 is cut to Max, which is 10, and Data, 7 until now, is lifted to the new Min. A Max
  // of -5 then stops at that Min of 10.
  EXPECT_EQ(At<int>("R.Min"), 10);
  EXPECT_EQ(At<int>("R.Data"), 10);
  const int max = -5;
  Assign("R.Max", &max);
  EXPECT_EQ(At<int>("R.Max"), 10);
  // A one-line text into a new value clamps Data against 0..0 before Min and Max arrive.
  VarPtr fresh = Read("N = [VFRangeiType]\n{\n}\n");
  FromLine(fresh.get(), "5, 0, 10");
  EXPECT_EQ(OneLine(fresh.get()), "0, 0, 10");
  EXPECT_EQ(r->GetType()->GetValueKind(nullptr, nullptr), 2);
  EXPECT_EQ(FindTypeByName(MTS::_String("VFRandRangeiType"))->GetValueKind(nullptr, nullptr), 0);
  VarPtr f = Read("F = [VFRangefType]\n{\nMin = 0\nMax = 1\n}\n");
  // NaN fails every ordered comparison; the expected result is that the 0.5 set just before stays.
  const float nan = std::nanf("");
  const float half = 0.5f;
  Assign("F.Data", &half);
  Assign("F.Data", &nan);
  EXPECT_EQ(At<float>("F.Data"), 0.5f);
}

TEST_F(BuiltInValuesTest, RandomRangesDrawOnEveryRead) {
  // A fixed seed keeps the check for a changed value from depending on luck.
  crt::srand(7);
  VarPtr r = Read("R = [VFRandRangeiType]\n{\nBase = 100\nRange = 50\n}\n");
  VarPtr n = Read("N = [VFRandRangeiType]\n{\nBase = 10\nRange = -4\n}\n");
  VarPtr z = Read("Z = [VFRandRangefType]\n{\nBase = 1\nRange = 0\n}\n");
  bool changed = false;
  int previous = At<int>("R.Data");
  for (int i = 0; i < 50; ++i) {
    const int data = At<int>("R.Data");
    // The draw stays below Range, so Base 100 and Range 50 give 100 to 149; a Range of 0 gives
    // Base itself.
    EXPECT_GE(data, 100);
    EXPECT_LE(data, 149);
    // previous is never updated, so each draw is compared with the first one.
    changed = changed || data != previous;
    const int negative = At<int>("N.Data");
    EXPECT_GE(negative, 6);  // 10 - 3.9996 truncates to 6
    EXPECT_LE(negative, 10);
    EXPECT_EQ(At<float>("Z.Data"), 1.0f);
  }
  EXPECT_TRUE(changed);
}

TEST_F(BuiltInValuesTest, PolygonsFollowTheirText) {
  VarPtr p = Read("P = [VFPolygonType] (1,2),(3,4)\n");
  VField::TPolygon3<float>* polygon = nullptr;
  ASSERT_NE(FindVarByPath(MTS::_String("P")).GetValuePointer(polygon), nullptr);
  ASSERT_EQ(polygon->points.GetCount(), 2u);
  // Reading the points also sets the bounding box: the smallest x is 1 and the largest y is 4.
  EXPECT_EQ(polygon->minX, 1.0f);
  EXPECT_EQ(polygon->maxY, 4.0f);
  // Without commas between them, two points read as one; an empty text keeps the box.
  FromLine(p.get(), "(1,2)(3,4)");
  EXPECT_EQ(polygon->points.GetCount(), 1u);
  FromLine(p.get(), "");
  EXPECT_EQ(polygon->points.GetCount(), 0u);
  // This is the box of the single point (1,2) read before; the first text had a largest x of 3.
  EXPECT_EQ(polygon->maxX, 1.0f);
  // The one-line reader takes the splitter's whole text, wherever its cursor is.
  VField::VFTextReader reader(MTS::_String("(5,6)"), ",");
  reader.GetNext();
  p->GetType()->TextToValue(p->GetValueAt(nullptr), reader, true);
  EXPECT_EQ(polygon->points.GetCount(), 1u);

  VarPtr list = Read("L = [VFPolygonsType] (0,0),(1,1);;(2,2);\n");
  MTLN::_ArrayList<VField::TPolygon3<float>>* polygons = nullptr;
  FindVarByPath(MTS::_String("L")).GetValuePointer(polygons);
  // Semicolons separate polygons: the gap between two of them counts as an empty polygon, while
  // the one at the end adds none.
  ASSERT_EQ(polygons->GetCount(), 3u);
  EXPECT_EQ(polygons->GetAt(1).points.GetCount(), 0u);
}

}  // namespace
}  // namespace framework_test
