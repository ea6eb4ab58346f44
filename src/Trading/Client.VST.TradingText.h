#pragma once
// Cell texts, colours and alignments shared by the trading grids (ladder, prints, account
// lists).

#include <QString>
#include <QVariant>
#include <string>
#include <string_view>

#include "Module.VST.Base.h"
#include "Module.VST.StockColumns.h"

namespace vantora {

// Cell texts and colours of the trading grids.
namespace tradinglist {
inline QString Q(const std::string& AText) {
  return QString::fromUtf8(AText.data(), qsizetype(AText.size()));
}
inline QString Q(std::string_view AText) {
  return QString::fromUtf8(AText.data(), qsizetype(AText.size()));
}
inline QString Q(const char* AText) { return QString::fromUtf8(AText); }
// Thousands separators, no decimals; AHideZero: an empty cell for 0.
inline QString Num(double AValue, bool AHideZero = false) {
  return Q(TVSTBase::GetCommaValueText(AValue, 0, AHideZero, "", false));
}
// A rate with ADecimals and "%" (exactly 100 without decimals).
inline QString Rate(double AValue, int ADecimals, bool AHideZero = false) {
  return Q(TVSTBase::GetCommaValueText(AValue, ADecimals, AHideZero, "%", false));
}
inline QVariant SignColor(double AValue) {
  if (AValue > 0) return clRise;
  if (AValue < 0) return clFall;
  return {};
}
constexpr TColumnAlign Left = TColumnAlign::Left;
constexpr TColumnAlign Center = TColumnAlign::Center;
}  // namespace tradinglist

}  // namespace vantora
