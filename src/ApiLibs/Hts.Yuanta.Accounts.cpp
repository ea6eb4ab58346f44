/*
 * Keeps the user's accounts twice: a vector in the order they were added, which the
 * default-account index points into, and a map by account id, which GetItems and Count use, so
 * positions differ between the two. Each addition is mirrored into the JSON object under "+", and
 * the selected id is written there as "accid_selected".
 */
#include "Hts.Yuanta.Accounts.h"

#include "Hts.RunParams.h"
#include "Yuanta.Dll.Api.h"

namespace vantora::hts {

std::string TMyAccount::FormatAccId(const std::string& AAccId) {
  std::string s = AAccId;
  if (s.empty()) return s;
  // The later position is inserted first so the earlier dash does not shift it: odd "12345678901"
  // becomes "12345-678901" and then "123-45-678901". Positions past the end clamp, so an even "12"
  // becomes "12--".
  const auto insertAt = [&s](size_t APos) { s.insert(std::min(APos, s.size()), "-"); };
  if (s.size() % 2 == 1) {
    insertAt(5);
    insertAt(3);
  } else {
    insertAt(8);
    insertAt(4);
  }
  return s;
}

TMyAccount::TMyAccount(TMyAccounts* AOwner, const std::string& AAccId, const std::string& AAccName)
    : FOwner(AOwner), FAccId(AAccId), FAccName(AAccName), FFormatedAccId(FormatAccId(AAccId)) {}

std::shared_ptr<TMyAccount> TMyAccounts::NewAccount(const std::string& AAccId,
                                                    const std::string& AAccName) {
  auto a = std::make_shared<TMyAccount>(this, AAccId, AAccName);
  FList.push_back(a);
  // A repeated id replaces the map entry while the vector keeps both accounts, so Count is then
  // smaller than the list.
  FDic[AAccId] = a;
  auto& arr = FJO["+"];
  if (!arr.is_array()) arr = boost::json::array();
  arr.as_array().push_back(boost::json::object{
      {"accid", AAccId}, {"accname", AAccName}, {"accidfmt", a->FormattedAccId()}});
  return a;
}

void TMyAccounts::Remove(const std::shared_ptr<TMyAccount>& AAccount) {
  if (!AAccount) return;
  std::erase(FList, AAccount);
  const auto it = FDic.find(AAccount->AccId());
  // Erased only when the map entry is this very account, so removing an older duplicate leaves the
  // newer one mapped.
  if (it != FDic.end() && it->second == AAccount) FDic.erase(it);
  AAccount->FOwner = nullptr;
}

void TMyAccounts::Clear() {
  // Remove erases the list's own element: hand it a copy, not a reference into the list.
  while (!FList.empty()) Remove(std::shared_ptr<TMyAccount>(FList.back()));
  FDic.clear();
  FJO.clear();
}

std::shared_ptr<TMyAccount> TMyAccounts::GetItems(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) return nullptr;
  // Walks the map, so the index follows id order, not the order of addition or the default index.
  auto it = FDic.begin();
  std::advance(it, AIndex);
  return it->second;
}

std::shared_ptr<TMyAccount> TMyAccounts::DefaultAccount() const {
  if (FDefaultAccIndex < 0 || FDefaultAccIndex >= static_cast<int32_t>(FList.size()))
    return nullptr;
  return FList[FDefaultAccIndex];
}

std::string TMyAccounts::DefaultAccId() const {
  const auto a = DefaultAccount();
  return a ? a->AccId() : std::string();
}

void TMyAccounts::SetDefaultAccId(const std::string& AValue) {
  int32_t index = -1;
  // Searching from the back picks the latest account of a repeated id; an unknown id falls back to
  // the first account, and with no accounts the index becomes -1.
  for (int32_t i = static_cast<int32_t>(FList.size()) - 1; i >= 0; --i)
    if (FList[i]->AccId() == AValue) {
      index = i;
      break;
    }
  if (index < 0 && !FList.empty()) index = 0;
  SetDefaultAccIndex(index);
  FJO["accid_selected"] = DefaultAccId();
}

void TMyAccounts::SetDefaultAccIndex(int32_t AValue) {
  // Only an upper bound is checked: values at or past the end are ignored, while negative ones are
  // stored and make DefaultAccount answer null.
  if (AValue < static_cast<int32_t>(FList.size())) FDefaultAccIndex = AValue;
}

std::string TMyAccounts::SimulAccPwd() { return yuanta::YuantaSettingText("SimulAccPwd"); }

std::string TMyAccounts::DefaultAccPwd() const {
  const auto a = DefaultAccount();
  if (!a) return {};
  if (TRunParams::Instance().HtsServerType() == TYuantaServerType::ystSimul) return SimulAccPwd();
  return a->AccPwd();
}

void TMyAccounts::SetDefaultAccPwd(const std::string& AValue) {
  if (const auto a = DefaultAccount()) a->SetAccPwd(AValue);
}

}  // namespace vantora::hts
