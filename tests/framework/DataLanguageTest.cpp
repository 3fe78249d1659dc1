/*
 * Checks the text form of typed variables by a round trip: each table row is read, written,
 * compared with golden text, then that output is read and written again and must not change. The
 * rows run through one parameterized test on top of the type system fixture, which supplies Read,
 * Write and the message box recorder. A separate test covers the removal of carriage returns, once
 * through a whole variable and once on the text reader alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "TypeSystemFixture.h"
#include "framework/TypeFile.h"
#include "framework/VFTypeBase.h"
#include "framework/VFVarRef.h"

namespace framework_test {
namespace {

using VField::FindVarByPath;

// One row of the table. The strings are literals, so copying a row into the test parameters copies
// pointers that stay valid for the whole run.
struct RoundTrip {
  // Becomes the suffix of the test's name, so it must be unique in the table and hold just
  // letters, digits or underscores, as GoogleTest demands.
  const char* name;
  const char* text;     // read
  // Differs from the input where reading normalizes: 70000 as a short keeps its low 16 bits, 70000
  // - 65536 = 4464, and 0x1FF as a byte keeps 0xFF = 255. Integer polygons cut toward zero, so
  // -1.5 becomes -1. Members missing from the input come out as 0, and a range's Data of 50 stays
  // 50 although its Max is 10.
  const char* written;  // written back (CR LF line ends, tabs)
};

// Every built-in type's text form: read, written (golden text), read again, written again.
const RoundTrip kRoundTrips[] = {
    {"Bool", "B = [VFBoolType] TRUE\n", "B = [VFBoolType] True\r\n"},
    {"BoolFalse", "B = [VFBoolType] no\n", "B = [VFBoolType] false\r\n"},
    {"ByteLowBits", "B = [VFByteType] 0x1FF\n", "B = [VFByteType] 255\r\n"},
    {"ShortSigned", "S = [VFShortType] -2\n", "S = [VFShortType] -2\r\n"},
    {"ShortLowBits", "S = [VFShortType] 70000\n", "S = [VFShortType] 4464\r\n"},
    {"Word", "W = [VFWORDType] 65535\n", "W = [VFWORDType] 65535\r\n"},
    {"IntTopBit", "I = [VFIntType] 0x80000000\n", "I = [VFIntType] -2147483648\r\n"},
    {"IntNextLine", "I = [VFIntType]\n5\n", "I = [VFIntType] 5\r\n"},
    {"DWord", "D = [VFDWORDType] 4294967295\n", "D = [VFDWORDType] 4294967295\r\n"},
    {"Int64", "L = [VFInt64Type] -9223372036854775808\n", "L = [VFInt64Type] -9223372036854775808\r\n"},
    {"Float", "F = [VFFloatType] 1234567.0\n", "F = [VFFloatType] 1234567.000000\r\n"},
    {"Double", "D = [VFDoubleType] 0.5\n", "D = [VFDoubleType] 0.500000\r\n"},
    {"String", "T = [VFStringType] \"a b\"\n", "T = [VFStringType] \"a b\"\r\n"},
    {"SoundString", "T = [VFSoundStringType] \"click.wav\"\n", "T = [VFSoundStringType] \"click.wav\"\r\n"},
    {"OpString", "T = [VFOpStringType] \"x+1\"\n", "T = [VFOpStringType] \"x+1\"\r\n"},
    {"FileName", "N = [VFFileNameType] \"res\\a.png\", 3\n", "N = [VFFileNameType] \"res\\a.png\", 3\r\n"},
    {"FileNameList", "N = [VFFileNameListType] \"a.png;b.png\", 2\n",
     "N = [VFFileNameListType] \"a.png;b.png\", 2\r\n"},
    {"File", "F = [VFFileType] \"C:\\a.txt\"\n", "F = [VFFileType] \"C:\\a.txt\"\r\n"},
    {"ClassPoint", "P = [VFClassPointType]\n", "P = [VFClassPointType] \r\n"},
    {"FuncPoint", "P = [VFFuncPointType]\n", "P = [VFFuncPointType] \r\n"},
    {"ClassTypePoint", "P = [VFClassTypePointType] vfinttype\n", "P = [VFClassTypePointType] VFIntType\r\n"},
    {"ClassTypePointUnknown", "P = [VFClassTypePointType] Nowhere\n", "P = [VFClassTypePointType] VFNullType\r\n"},
    {"Null", "N = [VFNullType] VFNullType\n", "N = [VFNullType] VFNullType\r\n"},
    {"Vector3", "Pos = [VFVector3Type]\n{\nx = 1\ny = 2.5\nz = -3\n}\n",
     "Pos = [VFVector3Type] \r\n{\r\n\tx = 1.000000\r\n\ty = 2.500000\r\n\tz = -3.000000\r\n}\r\n"},
    {"Vector2i", "V = [VFVector2iType]\n{\n\tx = 7\n\ty = -1\n}\n",
     "V = [VFVector2iType] \r\n{\r\n\tx = 7\r\n\ty = -1\r\n}\r\n"},
    {"Quaternioni", "Q = [VFQuaternioniType]\n{\nw = 4\n}\n",
     "Q = [VFQuaternioniType] \r\n{\r\n\tx = 0\r\n\ty = 0\r\n\tz = 0\r\n\tw = 4\r\n}\r\n"},
    {"MyMatrixi", "M = [VFMyMatrixiType]\n{\nT = \n{\nz = 9\n}\n}\n",
     "M = [VFMyMatrixiType] \r\n{\r\n\tS = \r\n\t{\r\n\t\tx = 0\r\n\t\ty = 0\r\n\t\tz = 0\r\n\t}\r\n"
     "\tR = \r\n\t{\r\n\t\tx = 0\r\n\t\ty = 0\r\n\t\tz = 0\r\n\t\tw = 0\r\n\t}\r\n"
     "\tT = \r\n\t{\r\n\t\tx = 0\r\n\t\ty = 0\r\n\t\tz = 9\r\n\t}\r\n}\r\n"},
    {"Rangei", "R = [VFRangeiType]\n{\nData = 50\nMin = 0\nMax = 10\n}\n",
     "R = [VFRangeiType] \r\n{\r\n\tData = 50\r\n\tMin = 0\r\n\tMax = 10\r\n}\r\n"},
    {"Polygon", "A = [VFPolygonType] (1,2),(3,4)\n", "A = [VFPolygonType] (1.000000,2.000000),(3.000000,4.000000)\r\n"},
    {"Polygoni", "A = [VFPolygoniType] (0x10,-5),(7,8)\n", "A = [VFPolygoniType] (16,-5),(7,8)\r\n"},
    {"Polygons", "A = [VFPolygonsType] (0,0),(4,0),(0,3);(1,1),(2,1),(1,2)\n",
     "A = [VFPolygonsType] (0.000000,0.000000),(4.000000,0.000000),(0.000000,3.000000);"
     "(1.000000,1.000000),(2.000000,1.000000),(1.000000,2.000000)\r\n"},
    {"Polygonis", "A = [VFPolygonisType] (1.7,2.2);(-1.5,3)\n", "A = [VFPolygonisType] (1,2);(-1,3)\r\n"},
    {"List", "Servers = [VFListType]\n{\nCount = 2\nObjectType = VFIntType\nEnumName = \"\"\nMain = [VFIntType] 8000\n"
             "Backup = [VFIntType] 8001\n}\n",
     "Servers = [VFListType] \r\n{\r\n\tCount = 2\r\n\tObjectType = VFIntType\r\n\tEnumName = \"\"\r\n"
     "\tMain = [VFIntType] 8000\r\n\tBackup = [VFIntType] 8001\r\n}\r\n"},
};

// Joins the type system fixture with the row parameter, so each row gets its own set-up and
// tear-down.
class RoundTripTest : public TypeSystemTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RoundTripTest, WritesGoldenTextAndReadsItBack) {
  const RoundTrip& c = GetParam();
  // Starts false, so success has to be reported by Read and cannot be left over from the initial
  // value.
  bool ok = false;
  VarPtr first = Read(c.text, &ok);
  ASSERT_TRUE(ok);
  const std::string written = Write(first.get());
  EXPECT_EQ(written, c.written);
  // Drops the first variable before the same name is read again, so the second result comes from
  // the text alone.
  first.reset();
  VarPtr second = Read(written, &ok);
  ASSERT_TRUE(ok);
  // Compared with the golden text again: written output has to be a fixed point, or files would
  // drift with each load and save.
  EXPECT_EQ(Write(second.get()), c.written);
  // Both reads and both writes must pass without a message box.
  EXPECT_EQ(boxes_.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BuiltInTypes, RoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// Every CR goes before a read, wherever it stands: first and last byte, runs of them, and
// inside a quoted text. The caller's text keeps its own.
TEST_F(TypeSystemTest, ReadDropsEveryCarriageReturn) {
  bool ok = false;
  // Covers two CRs before the name, two inside the quotes, the one of a CR LF pair and one as the
  // very last byte. The CR in the expected output is put there by the writer.
  VarPtr variable = Read("\r\rT = [VFStringType] \"a\r\rb\"\r\n\r", &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Write(variable.get()), "T = [VFStringType] \"ab\"\r\n");

  const MTS::_String text("\rx\r\ny\r");
  VField::VFTextReader reader(text, "\n");
  // The stripping happens in this call. Of the six characters, the three CRs go and "x\ny" is
  // left.
  reader.PrepareLines();
  EXPECT_EQ(Str(reader.GetText()), "x\ny");
  EXPECT_EQ(Str(text), "\rx\r\ny\r");
}

}  // namespace
}  // namespace framework_test
