/*
 * Checks the loader for the fixed-width master table. TLine builds one line as blanks with fields
 * converted to CP949 through iconv and placed at byte offsets. The fixture writes these lines to
 * table/master.tbl under the Yuanta folder, loads that folder through the TYuanataMaster
 * singleton, and reads records back by stock code. The cases cover byte-offset decoding, flag
 * rules, short, long, duplicate and malformed lines, mixed line ends, encodings picked by a byte
 * order mark, and a later load from a folder without a table.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <fstream>

#include "Hts.Yuanta.MasterFile.h"
#include "TestSupport.h"

namespace vantora::hts {
namespace {

// Converts with a buffer of four output bytes per input byte plus 8, then cuts it to the bytes
// written. A failed conversion fails the test through EXPECT_NE.
std::string Iconv(const std::string& AText, const char* ATo, const char* AFrom) {
  iconv_t cd = iconv_open(ATo, AFrom);
  std::string out(AText.size() * 4 + 8, '\0');
  char* in = const_cast<char*>(AText.data());
  size_t inLeft = AText.size();
  char* o = out.data();
  size_t oLeft = out.size();
  const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
  iconv_close(cd);
  EXPECT_NE(r, static_cast<size_t>(-1));
  out.resize(out.size() - oLeft);
  return out;
}

// One master line in code page 949: fields placed at their byte offsets, blanks between.
struct TLine {
  // The line width the layout assumes: 120 bytes, blank by default.
  std::string B = std::string(120, ' ');
  // Overwrites at a byte offset with the CP949 bytes. For example, a four-character Korean name
  // takes 8 bytes, so the fields behind it move by bytes, not characters.
  TLine& Put(size_t AAt, const std::string& AUtf8) {
    const std::string s = Iconv(AUtf8, "CP949", "UTF-8");
    B.replace(AAt, s.size(), s);
    return *this;
  }
  // Cuts the line, or pads it with 'x' up to N bytes.
  TLine& Size(size_t N) {
    B.resize(N, 'x');
    return *this;
  }
};

// Field layout: Gubun at byte 0, code at 8, standard code at 14, name at 26, three 8-byte prices
// at 80, 88 and 96, and the total count at 104.
TLine Stock(const std::string& ACode, const std::string& AName) {
  TLine l;
  l.Put(0, "01").Put(8, ACode).Put(14, "KR7" + ACode + "003").Put(26, AName);
  l.Put(80, "   71000").Put(88, "   92300").Put(96, "   49700").Put(104, "5969782550");
  return l;
}

class MasterFileTest : public test::TVantoraTest {
 protected:
  std::filesystem::path Folder() const { return Base() / "Yuanta"; }
  // Replaces any earlier table, so each Load reads only this test's bytes.
  void Write(const std::string& ABytes) {
    std::filesystem::create_directories(Folder() / "table");
    std::ofstream(Folder() / "table" / "master.tbl", std::ios::binary) << ABytes;
  }
  void WriteLines(const std::vector<TLine>& ALines, const std::string& AEol = "\r\n") {
    std::string s;
    for (const auto& l : ALines) s += l.B + AEol;
    Write(s);
  }
  // Flushes pending log output, then joins every file in the log folder.
  std::string Log() {
    FlushLogs();
    std::string text;
    for (const auto& f : test::ListFiles(Base() / "logs")) text += test::ReadText(Base() / "logs" / f);
    return text;
  }
  // Every test loads the same singleton, so each Load replaces what an earlier one read.
  TYuanataMaster& M() { return TYuanataMaster::Instance(); }
};

TEST_F(MasterFileTest, FieldsAreReadAtByteOffsetsOfTheCodePage949Line) {
  // The Korean name takes two bytes a character: every field behind it sits at its byte
  // offset, not its character offset.
  TLine l = Stock("005930", "삼성전자");
  // '8' at byte 56 gives ETP type 1 (ETF), 'N' at 115 is not managed, 'Y' at 116 is suspended, and
  // '0' at 119 is the stock state.
  l.Put(56, "8").Put(115, "N").Put(116, "Y").Put(119, "0");
  WriteLines({l});
  // The folder is passed without a trailing slash.
  M().Load(Folder().string());  // no trailing delimiter: one is added
  EXPECT_EQ(M().MasterFileName(), (Folder() / "table" / "master.tbl").string());
  const TMasterData d = M().MasterData("005930");
  ASSERT_TRUE(d.IsValid());
  EXPECT_EQ(d.Gubun, "01");
  // Gubun "01" gives market 1.
  EXPECT_EQ(d.MarketType, 1);
  EXPECT_EQ(d.StdStockCode, "KR7005930003");
  EXPECT_EQ(d.StockName, "삼성전자");
  EXPECT_EQ(d.StdPrice, 71000);
  EXPECT_EQ(d.ULPrice, 92300);
  EXPECT_EQ(d.DLPrice, 49700);
  // "5969782550" does not fit 32 bits and must come back exactly.
  EXPECT_EQ(d.StockTotalCount, 5969782550LL);  // beyond 32 bits, exact
  EXPECT_EQ(d.ETPType, 1);
  EXPECT_TRUE(M().IsETF("005930"));
  EXPECT_TRUE(M().IsETP("005930"));
  EXPECT_FALSE(M().IsETN("005930"));
  EXPECT_FALSE(d.IsManaged);
  EXPECT_TRUE(d.IsSuspended);
  EXPECT_EQ(M().StockState("005930"), 0);
}

// Gubun "11" gives market 1, "02" and "12" give 2, and "03" and "1 " give 0. An 'f' or 'F' gives
// ETP type 2, '8' gives 1 and '9' gives 0. A '1' at byte 74 is prior for "02" and "03" but not for
// "11". Only an upper-case 'Y' at byte 115 is managed.
TEST_F(MasterFileTest, FlagAndCodeRules) {
  struct TCase {
    const char* Gubun;
    const char* Code;
    const char* Etp;
    const char* Prior;
    const char* Managed;
    int Market;
    int EtpType;
    bool IsPrior;
    bool IsManaged;
  } cases[] = {
      {"11", "000010", "f", "1", "Y", 1, 2, false, true},  // lower-case f is an ETN too
      {"02", "005935", "F", "1", "y", 2, 2, true, false},  // "y" is not managed
      {"12", "000012", "8", "0", "N", 2, 1, false, false},
      {"03", "000013", "9", "1", " ", 0, 0, true, false},
      {"1 ", "000014", " ", " ", "Y", 0, 0, false, true},  // "1" after trimming: no market
  };
  std::vector<TLine> lines;
  for (const auto& c : cases) {
    TLine l = Stock(c.Code, "가나");
    l.Put(0, c.Gubun).Put(56, c.Etp).Put(74, c.Prior).Put(115, c.Managed);
    lines.push_back(l);
  }
  // Bare "\n" line ends this time.
  WriteLines(lines, "\n");
  // With a trailing slash, the path resolves the same way.
  M().Load(Folder().string() + "/");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    const TMasterData d = M().MasterData(c.Code);
    EXPECT_EQ(d.MarketType, c.Market);
    EXPECT_EQ(d.ETPType, c.EtpType);
    EXPECT_EQ(d.IsPriorStock, c.IsPrior);
    EXPECT_EQ(M().IsPriorStock(c.Code), c.IsPrior);
    EXPECT_EQ(d.IsManaged, c.IsManaged);
  }
}

// A short line keeps only the fields inside it. A longer line is read up to byte 120. A second
// line with a known code is ignored. Non-digit numbers read as 0. Blank lines and mixed "\r", "\n"
// and "\r\n" ends still give three records.
TEST_F(MasterFileTest, ShortLongDuplicateBlankAndWarnedLines) {
  TLine shortLine = Stock("000100", "짧은");
  // Cut to 100 bytes: the total count at 104 and the flags at 115 and 119 are gone.
  shortLine.Put(96, "49700   ").Put(115, "YY").Put(119, "5").Size(100);  // bytes 100-119 never reach the record
  TLine longLine = Stock("000200", "긴");
  // State '3' at byte 119 marks a warned stock and is logged.
  longLine.Size(130).Put(119, "3");  // bytes 120-129 are ignored
  TLine dup = Stock("000200", "두번째");
  TLine bad = Stock("000300", "숫자아님");
  // "12a000" is not a number, so StdPrice reads 0; state 'x' reads 0.
  bad.Put(80, "  12a000").Put(119, "x");
  // A bare "\r", a whitespace-only line and no end after the last line.
  std::string text = shortLine.B + "\r" + "   \t  \n" + longLine.B + "\r\n" + dup.B + "\n" + bad.B;
  Write(text);  // mixed line ends, no end after the last line
  M().Load(Folder().string());
  EXPECT_EQ(M().Count(), 3u);

  const TMasterData s = M().MasterData("000100");
  // Only "4970" of "49700   " falls inside the 100 bytes.
  EXPECT_EQ(s.DLPrice, 4970);  // bytes 96-99 only
  EXPECT_EQ(s.StockTotalCount, 0);
  EXPECT_FALSE(s.IsManaged);
  EXPECT_FALSE(s.IsSuspended);
  EXPECT_EQ(s.StockState, 0);

  // The duplicate's other name does not replace the first line's.
  EXPECT_EQ(M().MasterData("000200").StockName, "긴");  // the first line of a code wins
  EXPECT_EQ(M().StockState("000200"), 3);
  EXPECT_TRUE(M().IsWarnStock("000200"));

  EXPECT_EQ(M().MasterData("000300").StdPrice, 0);
  EXPECT_EQ(M().StockState("000300"), 0);

  const std::string log = Log();
  EXPECT_NE(log.find("긴|000200|경고상태=3"), std::string::npos) << log;
  // The cut-off state 5 is never read, so it is never logged.
  EXPECT_EQ(log.find("경고상태=5"), std::string::npos);
}

// The same two lines are loaded as UTF-8, UTF-16LE and UTF-16BE, each marked by its byte order
// mark. The decoded names and numbers must match the CP949 load.
TEST_F(MasterFileTest, ByteOrderMarkSelectsTheEncoding) {
  std::string u8;
  // The lines are built in CP949 and turned back to UTF-8 before the encoding under test.
  for (const auto& l : {Stock("005380", "현대차"), Stock("000270", "기아")})
    u8 += Iconv(l.B, "UTF-8", "CP949") + "\r\n";
  const std::pair<const char*, std::string> cases[] = {
      {"utf-8", "\xEF\xBB\xBF" + u8},
      {"utf-16le", "\xFF\xFE" + Iconv(u8, "UTF-16LE", "UTF-8")},
      {"utf-16be", "\xFE\xFF" + Iconv(u8, "UTF-16BE", "UTF-8")},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    Write(bytes);
    M().Load(Folder().string());
    EXPECT_EQ(M().Count(), 2u);
    EXPECT_EQ(M().MasterData("005380").StockName, "현대차");
    EXPECT_EQ(M().MasterData("000270").StdPrice, 71000);
    EXPECT_EQ(M().MasterData("000270").StockTotalCount, 5969782550LL);
  }
}

TEST_F(MasterFileTest, MissingTableKeepsWhatWasLoadedAndLookupsOfUnknownCodesAreEmpty) {
  WriteLines({Stock("005930", "삼성전자").Put(56, "8")});
  M().Load(Folder().string());
  // No table in that folder: the records from the first Load stay.
  M().Load((Base() / "nowhere").string());
  EXPECT_TRUE(M().IsETF("005930"));
  // Unknown codes give an invalid record, false flags and state 0.
  EXPECT_FALSE(M().MasterData("999999").IsValid());
  EXPECT_FALSE(M().IsETP("999999"));
  EXPECT_EQ(M().StockState("999999"), 0);

  std::vector<std::string> seen;
  // Visits each loaded record with its code.
  M().Iterate([&](const std::string& ACode, const TMasterData& AData) {
    seen.push_back(ACode + "=" + AData.StockName);
  });
  EXPECT_EQ(seen, std::vector<std::string>{"005930=삼성전자"});
  // A null callback must just return.
  M().Iterate(nullptr);
}

}  // namespace
}  // namespace vantora::hts
