/*
 * Loads the broker library's fixed-width stock master into a dictionary keyed by stock code. Load
 * reads the whole file, and ReadAnsiLines turns byte-order-marked text back into code page 949
 * bytes and splits it into lines. ParseLine cuts each line, held in a 120-byte buffer, into fields
 * that Field decodes to UTF-8. The flag and state lookups treat a missing code, or an entry with
 * an empty code, as absent and answer false or 0. A successful read replaces the table; a missing
 * or unreadable file leaves it as it was.
 */
#include "Hts.Yuanta.MasterFile.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Platform.Format.h"
#include "Utils.MyDebug.h"

namespace vantora::hts {
namespace {

// Converts with iconv; a sequence the target cannot take becomes "?" so a bad character
// never drops the rest of a line.
std::string Convert(std::string_view AText, const char* ATo, const char* AFrom, size_t AUnit) {
  std::string out;
  if (AText.empty()) return out;
  iconv_t cd = iconv_open(ATo, AFrom);
  // When the encoding pair cannot be opened the input comes back unconverted, so Field then keeps
  // the raw code page 949 bytes.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(AText);
  out.reserve(AText.size() * 2);
  char* in = const_cast<char*>(AText.data());
  size_t inLeft = AText.size();
  char buf[4096];
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof(buf);
    const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
    out.append(buf, static_cast<size_t>(o - buf));
    if (r == static_cast<size_t>(-1)) {
      // E2BIG only means the 4096-byte buffer filled; the text converted so far was appended
      // above, and the loop resumes where iconv stopped.
      if (errno == E2BIG) continue;
      // EILSEQ or a cut sequence at the end: skip one unit and mark it.
      const size_t skip = std::min(AUnit, inLeft);
      in += skip;
      inLeft -= skip;
      out += '?';
    }
  }
  iconv_close(cd);
  return out;
}

// The unsigned cast keeps code page 949 lead bytes (0x81 and above) from counting as blank, while
// every control byte, space and the zero padding do count.
bool IsBlank(char C) { return static_cast<unsigned char>(C) <= ' '; }

std::string TrimBlanks(std::string_view AText) {
  size_t b = 0, e = AText.size();
  while (b < e && IsBlank(AText[b])) ++b;
  while (e > b && IsBlank(AText[e - 1])) --e;
  return std::string(AText.substr(b, e - b));
}

// A field of the record: code page 949 bytes decoded to UTF-8, trimmed of blanks (and of
// the zero bytes a short line leaves behind).
std::string Field(const char (&ABuf)[120], size_t AFrom, size_t AWidth) {
  std::string_view raw(ABuf + AFrom, AWidth);
  // Blanks go before decoding so zero padding never reaches iconv. A two-byte character cut by the
  // field's end becomes a trailing '?': for example, a 30-byte name whose last byte is a lone lead
  // byte.
  return TrimBlanks(Convert(TrimBlanks(raw), "UTF-8", "CP949", 1));
}

template <class T>
T ToNumber(const std::string& AText) {
  // One leading '+' is accepted, and from_chars takes a '-' itself, so "+00123" gives 123 and "-5"
  // gives -5.
  std::string_view s = AText;
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  T v{};
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Empty text, a non-digit, trailing characters such as "12a", or a value out of range all give
  // 0.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return T{};
  return v;
}

}  // namespace

std::vector<std::string> TYuanataMaster::ReadAnsiLines(const std::string& AContent) {
  std::string ansi;
  std::string_view c = AContent;
  // After a byte-order mark the rest is converted back to code page 949, and characters it cannot
  // hold become '?'; for UTF-16 a bad unit skips two bytes.
  if (c.starts_with("\xEF\xBB\xBF"))
    ansi = Convert(c.substr(3), "CP949", "UTF-8", 1);
  else if (c.starts_with("\xFF\xFE"))
    ansi = Convert(c.substr(2), "CP949", "UTF-16LE", 2);
  else if (c.starts_with("\xFE\xFF"))
    ansi = Convert(c.substr(2), "CP949", "UTF-16BE", 2);
  else
    ansi = AContent;
  // CR and LF never occur inside a code page 949 character, so splitting on the bytes is safe.
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] != '\r' && ansi[i] != '\n') continue;
    lines.emplace_back(ansi, start, i - start);
    // CR LF ends one line, so "A\r\nB\rC\n" gives "A", "B", "C"; two LFs in a row yield an empty
    // line, which Load skips.
    if (ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < ansi.size()) lines.emplace_back(ansi, start);
  return lines;
}

TMasterData TYuanataMaster::ParseLine(const char (&ABuf)[120]) {
  TMasterData d;
  d.Gubun = Field(ABuf, 0, 2);
  if (d.Gubun == "01" || d.Gubun == "11")
    d.MarketType = 1;
  else if (d.Gubun == "02" || d.Gubun == "12")
    d.MarketType = 2;
  d.StockCode = Field(ABuf, 8, 6);
  d.StdStockCode = Field(ABuf, 14, 12);
  d.StockName = Field(ABuf, 26, 30);
  d.StdPrice = ToNumber<int32_t>(Field(ABuf, 80, 8));
  d.ULPrice = ToNumber<int32_t>(Field(ABuf, 88, 8));
  d.DLPrice = ToNumber<int32_t>(Field(ABuf, 96, 8));
  d.StockTotalCount = ToNumber<int64_t>(Field(ABuf, 104, 10));
  // The flag only counts for codes not ending in '0': with byte 74 set to '1', "123455" is marked
  // but "123450" is not.
  d.IsPriorStock = ABuf[74] == '1' && !d.StockCode.ends_with('0');
  const char etp = ABuf[56];
  d.ETPType = etp == '8' ? 1 : (etp == 'F' || etp == 'f') ? 2 : 0;
  // Flag bytes are compared raw, so a line too short to reach them reads zero there and gives
  // false.
  d.IsManaged = ABuf[115] == 'Y';
  d.IsSuspended = ABuf[116] == 'Y';
  // A non-digit state byte reads as 0, and every nonzero state is logged as a warning.
  d.StockState = ToNumber<int32_t>(Field(ABuf, 119, 1));
  if (d.StockState != 0)
    TMyDebug::Instance().DebugOutput("%s|%s|경고상태=%d",
                                     {LogSafeText(d.StockName), LogSafeText(d.StockCode),
                                      d.StockState},
                                     false, true, "이상종목_경고");
  return d;
}

void TYuanataMaster::Load(const std::string& AFilePath) {
  std::string folder = AFilePath;
  // A missing separator is added: "/lib" gives "/lib/table/master.tbl", and an empty path gives
  // the relative "table/master.tbl".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  FMasterFileName = folder + "table/master.tbl";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(FMasterFileName, ec)) return;
  std::ifstream in(FMasterFileName, std::ios::binary);
  if (!in) {
    LogFileFailure("TYuanataMaster.Load", FMasterFileName);
    return;
  }
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    LogFileFailure("TYuanataMaster.Load", FMasterFileName);
    return;
  }
  // Cleared only after the whole file was read, so a failed read also keeps the old table.
  FDic.clear();
  for (const std::string& line : ReadAnsiLines(content)) {
    if (TrimBlanks(line).empty()) continue;
    char buf[120] = {};
    // Longer lines are cut to 120 bytes; shorter ones stay zero-padded from the initialiser.
    std::memcpy(buf, line.data(), std::min<size_t>(line.size(), sizeof(buf)));
    TMasterData d = ParseLine(buf);
    std::string code = d.StockCode;
    FDic.try_emplace(std::move(code), std::move(d));  // the first line of a code wins
  }
}

TMasterData TYuanataMaster::MasterData(const std::string& AStockCode) const {
  const auto it = FDic.find(AStockCode);
  return it == FDic.end() ? TMasterData() : it->second;
}

bool TYuanataMaster::IsETF(const std::string& AStockCode) const {
  const auto it = FDic.find(AStockCode);
  return it != FDic.end() && it->second.IsValid() && it->second.ETPType == 1;
}

bool TYuanataMaster::IsETN(const std::string& AStockCode) const {
  const auto it = FDic.find(AStockCode);
  return it != FDic.end() && it->second.IsValid() && it->second.ETPType == 2;
}

bool TYuanataMaster::IsETP(const std::string& AStockCode) const {
  const auto it = FDic.find(AStockCode);
  return it != FDic.end() && it->second.IsValid() && it->second.ETPType > 0;
}

bool TYuanataMaster::IsPriorStock(const std::string& AStockCode) const {
  const auto it = FDic.find(AStockCode);
  return it != FDic.end() && it->second.IsValid() && it->second.IsPriorStock;
}

int32_t TYuanataMaster::StockState(const std::string& AStockCode) const {
  const auto it = FDic.find(AStockCode);
  return it != FDic.end() && it->second.IsValid() ? it->second.StockState : 0;
}

bool TYuanataMaster::IsWarnStock(const std::string& AStockCode) const {
  return StockState(AStockCode) != 0;
}

void TYuanataMaster::Iterate(const TIterator& AIter) const {
  if (!AIter) return;
  // A copy, so an iterator that loads the table again cannot invalidate the walk.
  const auto copy = FDic;
  // The walk follows the unordered map's order, not code order.
  for (const auto& [code, data] : copy) AIter(code, data);
}

}  // namespace vantora::hts
