/*
 * Fills a fixed table of DSO ids and their descriptions when the singleton is built, and looks
 * descriptions up from it. An id missing from the table is written to the debug output, and its
 * lookup returns an empty description, so log lines about that request carry a blank description
 * field.
 */
#include "OpenApi.Libs.Yuanta.DSOIdMan.h"

#include "Platform.Format.h"
#include "Utils.MyDebug.h"

namespace vantora::oalib {

TDSOIdMan::TDSOIdMan()
    : FDic{
      {"100001", "현금매수"},
      {"100002", "현금매도"},
      {"100004", "주문취소"},
      {"201001", "당일주문체결"},
      {"201007", "체결기준거래내역_신조회"},
      {"202021", "체결기준잔고5"},
      {"204006", "가정산예수현황"},
      {"205020", "일자별매매손익2"},
      {"210006", "미체결내역"},
      {"210007", "체결기준거래내역"},
      {"210016", "당일주문체결3"},
      {"300001", "주식현재가"},
      {"300002", "주식현재가_호가체결"},
      {"300008", "주식현재가_PRICETABLE"},
      {"301004", "수정일자별주가"},
      {"306107", "선물60분봉강도"},
      {"307015", "매수신호"},
      {"308005", "매매신호"},
      {"311003", "전업종지수"},
      {"313001", "3일거래대금평균"},
      {"325001", "프로그램매매 종합현황"},
      {"401001", "수정챠트일봉"},
      {"701001", "주요해외지수"},
      {"336200", "Finder_Radar(336200)"},
      {"336203", "Finder_Quant(336203)"},
      {"308100", "비밀노트"},
      {"710001", "신시황종합정보"},
      {"912308", "시뮬레이션_매매내역2"},
      {"901015", "증권전문가메뉴"},
      } {}

std::string TDSOIdMan::Desc(const std::string& ADSOId) const {
  const auto it = FDic.find(ADSOId);
  if (it != FDic.end()) return it->second;
  // The id passes through LogSafeText before it is written; the caller still gets an empty string.
  TMyDebug::Instance().DebugOutput("\"%s\" DSO 없음", {LogSafeText(ADSOId)}, true, false, "");
  return {};
}

}  // namespace vantora::oalib
