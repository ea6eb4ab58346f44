#pragma once
// The user's broker accounts. Requests take the account number and password from the
// default account.

#include <boost/json.hpp>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform.Singletons.h"

namespace vantora::hts {

class TMyAccounts;

class TMyAccount {
 public:
  TMyAccount(TMyAccounts* AOwner, const std::string& AAccId, const std::string& AAccName);
  const std::string& AccId() const { return FAccId; }
  const std::string& AccName() const { return FAccName; }
  void SetAccName(const std::string& AValue) { FAccName = AValue; }
  const std::string& FormattedAccId() const { return FFormatedAccId; }
  const std::string& AccPwd() const { return FAccPwd; }
  void SetAccPwd(const std::string& AValue) { FAccPwd = AValue; }

  // Groups of 3-2-rest for an odd length, 4-4-rest for an even one.
  static std::string FormatAccId(const std::string& AAccId);

 private:
  friend class TMyAccounts;
  TMyAccounts* FOwner = nullptr;
  std::string FAccId;
  std::string FAccName;
  std::string FFormatedAccId;
  std::string FAccPwd;
};

class TMyAccounts {
  friend class TSingleton<TMyAccounts>;

 public:
  static TMyAccounts& Instance() { return TSingleton<TMyAccounts>::Instance(); }
  TMyAccounts() = default;
  ~TMyAccounts() { Clear(); }

  std::shared_ptr<TMyAccount> NewAccount(const std::string& AAccId, const std::string& AAccName);
  void Clear();
  // Removes one account from the list and the dictionary.
  void Remove(const std::shared_ptr<TMyAccount>& AAccount);
  std::shared_ptr<TMyAccount> GetItems(int32_t AIndex) const;
  int32_t Count() const { return static_cast<int32_t>(FDic.size()); }

  std::shared_ptr<TMyAccount> DefaultAccount() const;
  std::string DefaultAccId() const;
  void SetDefaultAccId(const std::string& AValue);
  int32_t DefaultAccIndex() const { return FDefaultAccIndex; }
  void SetDefaultAccIndex(int32_t AValue);
  // On the simulation server the broker's simulation password, which is a setting
  // ("Yuanta" / "SimulAccPwd", empty by default) rather than a value built into the program.
  std::string DefaultAccPwd() const;
  void SetDefaultAccPwd(const std::string& AValue);
  bool AccPwdChecked() const { return FAccPwdChecked; }
  void SetAccPwdChecked(bool AValue) { FAccPwdChecked = AValue; }
  boost::json::object& JO() { return FJO; }

  static std::string SimulAccPwd();

 private:
  std::map<std::string, std::shared_ptr<TMyAccount>> FDic;
  std::vector<std::shared_ptr<TMyAccount>> FList;
  int32_t FDefaultAccIndex = 0;
  bool FAccPwdChecked = false;
  boost::json::object FJO;
};

}  // namespace vantora::hts
