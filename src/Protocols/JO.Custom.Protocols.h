/*
 * Declares the request and response records of the account-service operations, the point operation
 * kinds, the record sent after login, and the stock search, stock details and manager list
 * records. For each operation in VANTORA_JO_RECORD_OPS, the response embeds its request as its
 * first member. It reports the outcome in an enumeration whose first enumerator, 0, is success and
 * is also the member's default; each Is...() predicate compares against one enumerator.
 * Boost.Describe registers members and enumerators by name. The client core expands the X-macro
 * into two fields, two accessors and two bus handlers per operation.
 */
#pragma once
// Records of every account-service operation but the login: one request record, one
// response record (the request carried back, a result, sometimes extra data) and one
// result enumeration per operation. They travel as record text (ToJson/FromJson).

#include <boost/describe.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace vantora {

// Kinds of point operation.
enum class TPointOpType {
  // Numbered explicitly from 0 to 5. The point record codec writes these numbers through Ord and
  // reads them back with a plain cast, so renumbering changes how existing data reads.
  poNone = 0,
  poPayReq = 1,
  poWithdrawReq = 2,
  poDeposit = 3,
  poPay = 4,
  poWithdraw = 5
};
// All six enumerators are listed; one added to the enum but not here stays unknown to any lookup
// by name through Boost.Describe.
BOOST_DESCRIBE_ENUM(TPointOpType, poNone, poPayReq, poWithdrawReq, poDeposit, poPay, poWithdraw)

struct TPointOpTypeHelper {
  // The Korean caption; empty for poNone.
  static std::string ToText(TPointOpType AValue);
};

// Sent after a completed login (command 103).
struct TLoginInfoSave {
  // All eight members are text, the addresses and the version included. The record sits outside
  // VANTORA_JO_RECORD_OPS, and the core keeps its own FLoginInfoSave for it.
  std::string UserId;
  std::string UserStatus;
  std::string LoginIp;
  std::string ServerIp;
  std::string UserSystem;
  std::string LoginDevice;
  std::string Version;
  std::string MobileDeviceid;
};
// The list names all eight members in declaration order. Boost.Describe reports each one under its
// declared spelling, MobileDeviceid included, so a rename changes the name that description-based
// code sees.
BOOST_DESCRIBE_STRUCT(TLoginInfoSave, (),
                      (UserId, UserStatus, LoginIp, ServerIp, UserSystem, LoginDevice, Version,
                       MobileDeviceid))

// 121
enum class TIDCheckResult { crSuccess, crAlreadyExists };
BOOST_DESCRIBE_ENUM(TIDCheckResult, crSuccess, crAlreadyExists)
struct TIDCheckReq {
  std::string UserId;
};
BOOST_DESCRIBE_STRUCT(TIDCheckReq, (), (UserId))
struct TIDCheckResp {
  TIDCheckReq IDCheckRequest;
  // IDCheckRequest echoes the identifier that was tested, so a reply can be matched to the name it
  // answers.
  TIDCheckResult IDCheckResult = TIDCheckResult::crSuccess;
  bool IsIDCheckSuccess() const { return IDCheckResult == TIDCheckResult::crSuccess; }
  // Two enumerators and two predicates, so for either named value exactly one of these holds.
  bool IsIDAlreadyExists() const { return IDCheckResult == TIDCheckResult::crAlreadyExists; }
};
BOOST_DESCRIBE_STRUCT(TIDCheckResp, (), (IDCheckRequest, IDCheckResult))

// 122
enum class TSignupResult {
  // Numbered from 0 in declaration order: srSuccess is 0, srEmailExists 2 and srInvalidMobilePhone
  // 6. Inserting an enumerator renumbers every one after it.
  srSuccess,
  srError,
  srEmailExists,
  srUserIdExists,
  srInvalidPwd,
  srInvalidUserId,
  srInvalidMobilePhone
};
// All seven enumerators are listed, in the same order as the enum.
BOOST_DESCRIBE_ENUM(TSignupResult, srSuccess, srError, srEmailExists, srUserIdExists, srInvalidPwd,
                    srInvalidUserId, srInvalidMobilePhone)
struct TSignupReq {
  std::string UserId;
  std::string UserPw;
  std::string UserName;
  // UserLevel is text here, while the client core's UserLevel() returns an int, 3 or 0, worked out
  // from the login response.
  std::string UserLevel;
  std::string TelPhone;
  std::string Email;
  // JoinDate is text too; this record fixes no date type or format.
  std::string JoinDate;
  std::string UserMemo;
  std::string Approve;
  std::string ExpertsCodes;
  std::string MgrId;
  std::string RefCd;
  std::string CpId;
};
// Thirteen members, listed in declaration order, each reachable by name through the description.
BOOST_DESCRIBE_STRUCT(TSignupReq, (),
                      (UserId, UserPw, UserName, UserLevel, TelPhone, Email, JoinDate, UserMemo,
                       Approve, ExpertsCodes, MgrId, RefCd, CpId))
struct TSignupResp {
  TSignupReq SignupRequest;
  TSignupResult SignupResult = TSignupResult::srSuccess;
  bool IsSignupSuccess() const { return SignupResult == TSignupResult::srSuccess; }
  bool IsSignupError() const { return SignupResult == TSignupResult::srError; }
  // Predicates exist for three of the seven outcomes. srUserIdExists, srInvalidPwd,
  // srInvalidUserId and srInvalidMobilePhone are told apart only by comparing SignupResult
  // directly.
  bool IsEmailExists() const { return SignupResult == TSignupResult::srEmailExists; }
};
BOOST_DESCRIBE_STRUCT(TSignupResp, (), (SignupRequest, SignupResult))

// 123
enum class TAlterUserResult { auSuccess, auError };
BOOST_DESCRIBE_ENUM(TAlterUserResult, auSuccess, auError)
struct TAlterUserReq {
  std::string UserId;
  std::string UserPw;
  std::string UserName;
  std::string UserLevel;
  std::string TelPhone;
  std::string Email;
  std::string JoinDate;
  std::string UserMemo;
  std::string Approve;
  std::string ExpertsCodes;
  std::string MgrId;
  // ExpId is the one member TAlterUserReq has beyond TSignupReq's thirteen, placed between MgrId
  // and RefCd.
  std::string ExpId;
  std::string RefCd;
  std::string CpId;
};
// Fourteen members, with ExpId in its declared place.
BOOST_DESCRIBE_STRUCT(TAlterUserReq, (),
                      (UserId, UserPw, UserName, UserLevel, TelPhone, Email, JoinDate, UserMemo,
                       Approve, ExpertsCodes, MgrId, ExpId, RefCd, CpId))
struct TAlterUserResp {
  TAlterUserReq AlterUserRequest;
  TAlterUserResult AlterUserResult = TAlterUserResult::auSuccess;
  bool IsAlterUserSuccess() const { return AlterUserResult == TAlterUserResult::auSuccess; }
  // Two outcomes only, auError being 1.
  bool IsAlterUserError() const { return AlterUserResult == TAlterUserResult::auError; }
};
BOOST_DESCRIBE_STRUCT(TAlterUserResp, (), (AlterUserRequest, AlterUserResult))

// 124
enum class TDeleteUserResult { duSuccess, duError };
BOOST_DESCRIBE_ENUM(TDeleteUserResult, duSuccess, duError)
struct TDeleteUserReq {
  std::string UserId;
};
BOOST_DESCRIBE_STRUCT(TDeleteUserReq, (), (UserId))
struct TDeleteUserResp {
  TDeleteUserReq DeleteUserRequest;
  TDeleteUserResult DeleteUserResult = TDeleteUserResult::duSuccess;
  bool IsDeleteUserSuccess() const { return DeleteUserResult == TDeleteUserResult::duSuccess; }
  bool IsDeleteUserError() const { return DeleteUserResult == TDeleteUserResult::duError; }
};
BOOST_DESCRIBE_STRUCT(TDeleteUserResp, (), (DeleteUserRequest, DeleteUserResult))

// 119
enum class TSelectUserListResult { suSuccess, suError };
BOOST_DESCRIBE_ENUM(TSelectUserListResult, suSuccess, suError)
struct TSelectUserListReq {
  // QryMode and OffSetPageNum are int32 with default 0; this record sets no range on either.
  int32_t QryMode = 0;
  int32_t OffSetPageNum = 0;
  std::string SearchText;
};
BOOST_DESCRIBE_STRUCT(TSelectUserListReq, (), (QryMode, OffSetPageNum, SearchText))
struct TSelectUserListResp {
  // Only the echoed request and the outcome are described. The response has no member for the
  // rows, and the client core keeps list replies as JSON objects in its Select...JO members.
  TSelectUserListReq SelectUserListRequest;
  TSelectUserListResult SelectUserListResult = TSelectUserListResult::suSuccess;
  bool IsSelectUserListSuccess() const {
    return SelectUserListResult == TSelectUserListResult::suSuccess;
  }
  bool IsSelectUserListError() const {
    return SelectUserListResult == TSelectUserListResult::suError;
  }
};
BOOST_DESCRIBE_STRUCT(TSelectUserListResp, (), (SelectUserListRequest, SelectUserListResult))

// 125
enum class TSelectUserInfoResult { suiSuccess, suiError };
BOOST_DESCRIBE_ENUM(TSelectUserInfoResult, suiSuccess, suiError)
struct TSelectUserInfoReq {
  std::string UserId;
};
BOOST_DESCRIBE_STRUCT(TSelectUserInfoReq, (), (UserId))
struct TSelectUserInfoResp {
  TSelectUserInfoReq SelectUserInfoRequest;
  TSelectUserInfoResult SelectUserInfoResult = TSelectUserInfoResult::suiSuccess;
  bool IsSelectUserInfoSuccess() const {
    return SelectUserInfoResult == TSelectUserInfoResult::suiSuccess;
  }
  bool IsSelectUserInfoError() const {
    return SelectUserInfoResult == TSelectUserInfoResult::suiError;
  }
};
BOOST_DESCRIBE_STRUCT(TSelectUserInfoResp, (), (SelectUserInfoRequest, SelectUserInfoResult))

// 194
enum class TDataGetResult { dgSuccess, dgError };
BOOST_DESCRIBE_ENUM(TDataGetResult, dgSuccess, dgError)
struct TDataGetReq {
  // UserId and DataKey together name one stored value; the set and delete requests use the same
  // pair.
  std::string UserId;
  std::string DataKey;
};
BOOST_DESCRIBE_STRUCT(TDataGetReq, (), (UserId, DataKey))
struct TDataGetResp {
  // No member holds the value that was read; a TDataGetResp tells only which key was asked for and
  // whether the read succeeded.
  TDataGetReq DataGetRequest;
  TDataGetResult DataGetResult = TDataGetResult::dgSuccess;
  bool IsDataGetSuccess() const { return DataGetResult == TDataGetResult::dgSuccess; }
  bool IsDataGetError() const { return DataGetResult == TDataGetResult::dgError; }
};
BOOST_DESCRIBE_STRUCT(TDataGetResp, (), (DataGetRequest, DataGetResult))

// 193
enum class TDataSetResult { dsSuccess, dsError };
BOOST_DESCRIBE_ENUM(TDataSetResult, dsSuccess, dsError)
struct TDataSetReq {
  std::string UserId;
  std::string DataKey;
  // DataValue is a string, so a structured value has to be turned into text before it is stored
  // here.
  std::string DataValue;
};
BOOST_DESCRIBE_STRUCT(TDataSetReq, (), (UserId, DataKey, DataValue))
struct TDataSetResp {
  TDataSetReq DataSetRequest;
  TDataSetResult DataSetResult = TDataSetResult::dsSuccess;
  bool IsDataSetSuccess() const { return DataSetResult == TDataSetResult::dsSuccess; }
  bool IsDataSetError() const { return DataSetResult == TDataSetResult::dsError; }
};
BOOST_DESCRIBE_STRUCT(TDataSetResp, (), (DataSetRequest, DataSetResult))

// 195
enum class TDataDeleteResult { ddSuccess, ddError };
BOOST_DESCRIBE_ENUM(TDataDeleteResult, ddSuccess, ddError)
struct TDataDeleteReq {
  std::string UserId;
  std::string DataKey;
};
BOOST_DESCRIBE_STRUCT(TDataDeleteReq, (), (UserId, DataKey))
struct TDataDeleteResp {
  TDataDeleteReq DataDeleteRequest;
  TDataDeleteResult DataDeleteResult = TDataDeleteResult::ddSuccess;
  bool IsDataDeleteSuccess() const { return DataDeleteResult == TDataDeleteResult::ddSuccess; }
  bool IsDataDeleteError() const { return DataDeleteResult == TDataDeleteResult::ddError; }
};
BOOST_DESCRIBE_STRUCT(TDataDeleteResp, (), (DataDeleteRequest, DataDeleteResult))

// 130
enum class TSelectThemeListResult { stSuccess, stError };
BOOST_DESCRIBE_ENUM(TSelectThemeListResult, stSuccess, stError)
struct TSelectThemeListReq {
  // ThemeBodNum is text. It reappears in the add, alter and delete theme requests and in the add
  // and delete theme item requests, but not in the item list request.
  std::string ThemeBodNum;
};
BOOST_DESCRIBE_STRUCT(TSelectThemeListReq, (), (ThemeBodNum))
struct TSelectThemeListResp {
  TSelectThemeListReq SelectThemeListRequest;
  TSelectThemeListResult SelectThemeListResult = TSelectThemeListResult::stSuccess;
  bool IsSelectThemeListSuccess() const {
    return SelectThemeListResult == TSelectThemeListResult::stSuccess;
  }
  bool IsSelectThemeListError() const {
    return SelectThemeListResult == TSelectThemeListResult::stError;
  }
};
BOOST_DESCRIBE_STRUCT(TSelectThemeListResp, (), (SelectThemeListRequest, SelectThemeListResult))

// 131
enum class TAddThemeResult { atSuccess, atError, atAlreadyExists };
BOOST_DESCRIBE_ENUM(TAddThemeResult, atSuccess, atError, atAlreadyExists)
struct TAddThemeReq {
  std::string ThemeCode;
  std::string ThemeBodNum;
  // The add and alter theme requests carry the same three members: ThemeCode, ThemeBodNum and
  // ThemeName.
  std::string ThemeName;
};
BOOST_DESCRIBE_STRUCT(TAddThemeReq, (), (ThemeCode, ThemeBodNum, ThemeName))
struct TAddThemeResp {
  TAddThemeReq AddThemeRequest;
  TAddThemeResult AddThemeResult = TAddThemeResult::atSuccess;
  bool IsAddThemeSuccess() const { return AddThemeResult == TAddThemeResult::atSuccess; }
  bool IsAddThemeError() const { return AddThemeResult == TAddThemeResult::atError; }
  bool IsAddThemeAlreadyExists() const {
    // atAlreadyExists is 2, a third outcome beside success and error.
    return AddThemeResult == TAddThemeResult::atAlreadyExists;
  }
};
BOOST_DESCRIBE_STRUCT(TAddThemeResp, (), (AddThemeRequest, AddThemeResult))

// 132
enum class TAlterThemeResult { altSuccess, altError, altNotExist };
BOOST_DESCRIBE_ENUM(TAlterThemeResult, altSuccess, altError, altNotExist)
struct TAlterThemeReq {
  std::string ThemeCode;
  std::string ThemeBodNum;
  std::string ThemeName;
};
BOOST_DESCRIBE_STRUCT(TAlterThemeReq, (), (ThemeCode, ThemeBodNum, ThemeName))
struct TAlterThemeResp {
  TAlterThemeReq AlterThemeRequest;
  TAlterThemeResult AlterThemeResult = TAlterThemeResult::altSuccess;
  bool IsAlterThemeSuccess() const { return AlterThemeResult == TAlterThemeResult::altSuccess; }
  bool IsAlterThemeError() const { return AlterThemeResult == TAlterThemeResult::altError; }
  // altNotExist (2) is the alter case's third outcome, where the add case has an already-exists
  // one instead.
  bool IsAlterThemeNotExist() const { return AlterThemeResult == TAlterThemeResult::altNotExist; }
};
BOOST_DESCRIBE_STRUCT(TAlterThemeResp, (), (AlterThemeRequest, AlterThemeResult))

// 133
enum class TDeleteThemeResult { dtSuccess, dtError, dtNotExist };
BOOST_DESCRIBE_ENUM(TDeleteThemeResult, dtSuccess, dtError, dtNotExist)
struct TDeleteThemeReq {
  std::string ThemeCode;
  // Deleting a theme needs no ThemeName; this record carries only the code and ThemeBodNum.
  std::string ThemeBodNum;
};
BOOST_DESCRIBE_STRUCT(TDeleteThemeReq, (), (ThemeCode, ThemeBodNum))
struct TDeleteThemeResp {
  TDeleteThemeReq DeleteThemeRequest;
  TDeleteThemeResult DeleteThemeResult = TDeleteThemeResult::dtSuccess;
  bool IsDeleteThemeSuccess() const { return DeleteThemeResult == TDeleteThemeResult::dtSuccess; }
  bool IsDeleteThemeError() const { return DeleteThemeResult == TDeleteThemeResult::dtError; }
  bool IsDeleteThemeNotExist() const { return DeleteThemeResult == TDeleteThemeResult::dtNotExist; }
};
BOOST_DESCRIBE_STRUCT(TDeleteThemeResp, (), (DeleteThemeRequest, DeleteThemeResult))

// 135
enum class TSelectThemeItemListResult { stiSuccess, stiError };
BOOST_DESCRIBE_ENUM(TSelectThemeItemListResult, stiSuccess, stiError)
struct TSelectThemeItemListReq {
  // Items are requested by ThemeCode alone.
  std::string ThemeCode;
};
BOOST_DESCRIBE_STRUCT(TSelectThemeItemListReq, (), (ThemeCode))
struct TSelectThemeItemListResp {
  TSelectThemeItemListReq SelectThemeItemListRequest;
  TSelectThemeItemListResult SelectThemeItemListResult = TSelectThemeItemListResult::stiSuccess;
  bool IsSelectThemeItemListSuccess() const {
    return SelectThemeItemListResult == TSelectThemeItemListResult::stiSuccess;
  }
  bool IsSelectThemeItemListError() const {
    return SelectThemeItemListResult == TSelectThemeItemListResult::stiError;
  }
};
BOOST_DESCRIBE_STRUCT(TSelectThemeItemListResp, (),
                      (SelectThemeItemListRequest, SelectThemeItemListResult))

// 136
enum class TAddThemeItemResult { atiSuccess, atiError, atiAlreadyExists };
BOOST_DESCRIBE_ENUM(TAddThemeItemResult, atiSuccess, atiError, atiAlreadyExists)
struct TAddThemeItemReq {
  std::string StockCode;
  std::string ThemeCode;
  // Adding an item carries StockName beside StockCode; the delete request below carries no name.
  std::string StockName;
  std::string ThemeBodNum;
};
BOOST_DESCRIBE_STRUCT(TAddThemeItemReq, (), (StockCode, ThemeCode, StockName, ThemeBodNum))
struct TAddThemeItemResp {
  TAddThemeItemReq AddThemeItemRequest;
  TAddThemeItemResult AddThemeItemResult = TAddThemeItemResult::atiSuccess;
  bool IsAddThemeItemSuccess() const {
    return AddThemeItemResult == TAddThemeItemResult::atiSuccess;
  }
  bool IsAddThemeItemError() const { return AddThemeItemResult == TAddThemeItemResult::atiError; }
  bool IsAddThemeItemAlreadyExists() const {
    return AddThemeItemResult == TAddThemeItemResult::atiAlreadyExists;
  }
};
BOOST_DESCRIBE_STRUCT(TAddThemeItemResp, (), (AddThemeItemRequest, AddThemeItemResult))

// 137
enum class TDeleteThemeItemResult { dtiSuccess, dtiError, dtiNotExist };
BOOST_DESCRIBE_ENUM(TDeleteThemeItemResult, dtiSuccess, dtiError, dtiNotExist)
struct TDeleteThemeItemReq {
  std::string StockCode;
  std::string ThemeCode;
  std::string ThemeBodNum;
};
BOOST_DESCRIBE_STRUCT(TDeleteThemeItemReq, (), (StockCode, ThemeCode, ThemeBodNum))
struct TDeleteThemeItemResp {
  TDeleteThemeItemReq DeleteThemeItemRequest;
  TDeleteThemeItemResult DeleteThemeItemResult = TDeleteThemeItemResult::dtiSuccess;
  bool IsDeleteThemeItemSuccess() const {
    return DeleteThemeItemResult == TDeleteThemeItemResult::dtiSuccess;
  }
  bool IsDeleteThemeItemError() const {
    return DeleteThemeItemResult == TDeleteThemeItemResult::dtiError;
  }
  bool IsDeleteThemeItemNotExist() const {
    return DeleteThemeItemResult == TDeleteThemeItemResult::dtiNotExist;
  }
};
BOOST_DESCRIBE_STRUCT(TDeleteThemeItemResp, (), (DeleteThemeItemRequest, DeleteThemeItemResult))

// 141
enum class TSelectTopStockListResult { tslSuccess, tslError };
BOOST_DESCRIBE_ENUM(TSelectTopStockListResult, tslSuccess, tslError)
struct TSelectTopStockListReq {
  // TraderID keeps its capital D here and in the other top-stock and group records, and the
  // described name follows that spelling.
  std::string TraderID;
};
BOOST_DESCRIBE_STRUCT(TSelectTopStockListReq, (), (TraderID))
struct TSelectTopStockListResp {
  TSelectTopStockListReq SelectTopStockListRequest;
  TSelectTopStockListResult SelectTopStockListResult = TSelectTopStockListResult::tslSuccess;
  bool IsSelectTopStockListSuccess() const {
    return SelectTopStockListResult == TSelectTopStockListResult::tslSuccess;
  }
  bool IsSelectTopStockListError() const {
    return SelectTopStockListResult == TSelectTopStockListResult::tslError;
  }
};
BOOST_DESCRIBE_STRUCT(TSelectTopStockListResp, (),
                      (SelectTopStockListRequest, SelectTopStockListResult))

// 142
enum class TAddTopStockResult { tsSuccess, tsError, tsAlreadyExists };
BOOST_DESCRIBE_ENUM(TAddTopStockResult, tsSuccess, tsError, tsAlreadyExists)
struct TAddTopStockReq {
  std::string TraderID;
  std::string StockCode;
  std::string StockName;
  // LossPrice is an int32 defaulting to 0, so it holds a whole number, and 0 is also what an unset
  // price reads as.
  int32_t LossPrice = 0;
};
BOOST_DESCRIBE_STRUCT(TAddTopStockReq, (), (TraderID, StockCode, StockName, LossPrice))
struct TAddTopStockResp {
  TAddTopStockReq AddTopStockRequest;
  TAddTopStockResult AddTopStockResult = TAddTopStockResult::tsSuccess;
  bool IsAddTopStockSuccess() const { return AddTopStockResult == TAddTopStockResult::tsSuccess; }
  bool IsAddTopStockError() const { return AddTopStockResult == TAddTopStockResult::tsError; }
  bool IsAddTopStockAlreadyExists() const {
    // Every add enumeration with an already-exists case puts it third, value 2, as here.
    return AddTopStockResult == TAddTopStockResult::tsAlreadyExists;
  }
};
BOOST_DESCRIBE_STRUCT(TAddTopStockResp, (), (AddTopStockRequest, AddTopStockResult))

// 143
enum class TAlterTopStockResult { atsSuccess, atsError, atsNotExist };
BOOST_DESCRIBE_ENUM(TAlterTopStockResult, atsSuccess, atsError, atsNotExist)
struct TAlterTopStockReq {
  std::string TraderID;
  std::string StockCode;
  // Alter picks the entry by TraderID and StockCode and carries a new LossPrice; unlike the add
  // request, it has no StockName.
  int32_t LossPrice = 0;
};
BOOST_DESCRIBE_STRUCT(TAlterTopStockReq, (), (TraderID, StockCode, LossPrice))
struct TAlterTopStockResp {
  TAlterTopStockReq AlterTopStockRequest;
  TAlterTopStockResult AlterTopStockResult = TAlterTopStockResult::atsSuccess;
  bool IsAlterTopStockSuccess() const {
    return AlterTopStockResult == TAlterTopStockResult::atsSuccess;
  }
  bool IsAlterTopStockError() const {
    return AlterTopStockResult == TAlterTopStockResult::atsError;
  }
  bool IsAlterTopStockNotExist() const {
    // atsNotExist is 2. Each alter and delete enumeration that has a not-exist case puts it third.
    return AlterTopStockResult == TAlterTopStockResult::atsNotExist;
  }
};
BOOST_DESCRIBE_STRUCT(TAlterTopStockResp, (), (AlterTopStockRequest, AlterTopStockResult))

// 144
enum class TDeleteTopStockResult { dtsSuccess, dtsError, dtsNotExist };
BOOST_DESCRIBE_ENUM(TDeleteTopStockResult, dtsSuccess, dtsError, dtsNotExist)
struct TDeleteTopStockReq {
  std::string TraderID;
  // Removal names the entry by TraderID and StockCode only.
  std::string StockCode;
};
BOOST_DESCRIBE_STRUCT(TDeleteTopStockReq, (), (TraderID, StockCode))
struct TDeleteTopStockResp {
  TDeleteTopStockReq DeleteTopStockRequest;
  TDeleteTopStockResult DeleteTopStockResult = TDeleteTopStockResult::dtsSuccess;
  bool IsDeleteTopStockSuccess() const {
    return DeleteTopStockResult == TDeleteTopStockResult::dtsSuccess;
  }
  bool IsDeleteTopStockError() const {
    return DeleteTopStockResult == TDeleteTopStockResult::dtsError;
  }
  bool IsDeleteTopStockNotExist() const {
    return DeleteTopStockResult == TDeleteTopStockResult::dtsNotExist;
  }
};
BOOST_DESCRIBE_STRUCT(TDeleteTopStockResp, (), (DeleteTopStockRequest, DeleteTopStockResult))

// 140
enum class TSelectTraderListResult { tlSuccess, tlError };
BOOST_DESCRIBE_ENUM(TSelectTraderListResult, tlSuccess, tlError)
struct TSelectTraderListReq {
  // UserLevel is text, as in the sign-up and alter-user requests.
  std::string UserLevel;
};
BOOST_DESCRIBE_STRUCT(TSelectTraderListReq, (), (UserLevel))
struct TSelectTraderListResp {
  TSelectTraderListReq SelectTraderListRequest;
  TSelectTraderListResult SelectTraderListResult = TSelectTraderListResult::tlSuccess;
  bool IsSelectTraderListSuccess() const {
    return SelectTraderListResult == TSelectTraderListResult::tlSuccess;
  }
  bool IsSelectTraderListError() const {
    return SelectTraderListResult == TSelectTraderListResult::tlError;
  }
};
BOOST_DESCRIBE_STRUCT(TSelectTraderListResp, (), (SelectTraderListRequest, SelectTraderListResult))

// 150
enum class TSelectGroupListResult { sgSuccess, sgError };
BOOST_DESCRIBE_ENUM(TSelectGroupListResult, sgSuccess, sgError)
struct TSelectGroupListReq {
  // Groups are listed per TraderID.
  std::string TraderID;
};
BOOST_DESCRIBE_STRUCT(TSelectGroupListReq, (), (TraderID))
struct TSelectGroupListResp {
  TSelectGroupListReq SelectGroupListRequest;
  TSelectGroupListResult SelectGroupListResult = TSelectGroupListResult::sgSuccess;
  bool IsSelectGroupListSuccess() const {
    return SelectGroupListResult == TSelectGroupListResult::sgSuccess;
  }
  bool IsSelectGroupListError() const {
    return SelectGroupListResult == TSelectGroupListResult::sgError;
  }
};
BOOST_DESCRIBE_STRUCT(TSelectGroupListResp, (), (SelectGroupListRequest, SelectGroupListResult))

// 151
enum class TAddGroupResult { agSuccess, agError, agAlreadyExists };
BOOST_DESCRIBE_ENUM(TAddGroupResult, agSuccess, agError, agAlreadyExists)
struct TAddGroupReq {
  // The add request carries the GroupId itself; the response has no id member, only the echoed
  // request and the outcome.
  std::string GroupId;
  std::string GroupName;
  std::string TraderID;
};
BOOST_DESCRIBE_STRUCT(TAddGroupReq, (), (GroupId, GroupName, TraderID))
struct TAddGroupResp {
  TAddGroupReq AddGroupRequest;
  TAddGroupResult AddGroupResult = TAddGroupResult::agSuccess;
  bool IsAddGroupSuccess() const { return AddGroupResult == TAddGroupResult::agSuccess; }
  bool IsAddGroupError() const { return AddGroupResult == TAddGroupResult::agError; }
  bool IsAddGroupAlreadyExists() const {
    return AddGroupResult == TAddGroupResult::agAlreadyExists;
  }
};
BOOST_DESCRIBE_STRUCT(TAddGroupResp, (), (AddGroupRequest, AddGroupResult))

// 152
enum class TAlterGroupResult { algSuccess, algError, algNotExist };
BOOST_DESCRIBE_ENUM(TAlterGroupResult, algSuccess, algError, algNotExist)
struct TAlterGroupReq {
  std::string GroupId;
  std::string GroupName;
  // Same three members as TAddGroupReq; algNotExist, value 2, is the third outcome.
  std::string TraderID;
};
BOOST_DESCRIBE_STRUCT(TAlterGroupReq, (), (GroupId, GroupName, TraderID))
struct TAlterGroupResp {
  TAlterGroupReq AlterGroupRequest;
  TAlterGroupResult AlterGroupResult = TAlterGroupResult::algSuccess;
  bool IsAlterGroupSuccess() const { return AlterGroupResult == TAlterGroupResult::algSuccess; }
  bool IsAlterGroupError() const { return AlterGroupResult == TAlterGroupResult::algError; }
  bool IsAlterGroupNotExist() const { return AlterGroupResult == TAlterGroupResult::algNotExist; }
};
BOOST_DESCRIBE_STRUCT(TAlterGroupResp, (), (AlterGroupRequest, AlterGroupResult))

// 153
enum class TDeleteGroupResult { dglSuccess, dglError, dglNotExist };
BOOST_DESCRIBE_ENUM(TDeleteGroupResult, dglSuccess, dglError, dglNotExist)
struct TDeleteGroupReq {
  // A group is deleted by GroupId alone.
  std::string GroupId;
};
BOOST_DESCRIBE_STRUCT(TDeleteGroupReq, (), (GroupId))
struct TDeleteGroupResp {
  TDeleteGroupReq DeleteGroupRequest;
  TDeleteGroupResult DeleteGroupResult = TDeleteGroupResult::dglSuccess;
  bool IsDeleteGroupSuccess() const { return DeleteGroupResult == TDeleteGroupResult::dglSuccess; }
  bool IsDeleteGroupError() const { return DeleteGroupResult == TDeleteGroupResult::dglError; }
  bool IsDeleteGroupNotExist() const {
    return DeleteGroupResult == TDeleteGroupResult::dglNotExist;
  }
};
BOOST_DESCRIBE_STRUCT(TDeleteGroupResp, (), (DeleteGroupRequest, DeleteGroupResult))

// 157
enum class TSelectAllUserResult { sauSuccess, sauError };
BOOST_DESCRIBE_ENUM(TSelectAllUserResult, sauSuccess, sauError)
struct TSelectAllUserReq {
  // Same three members and defaults as TSelectUserListReq; only the command (157 rather than 119)
  // and the type differ.
  int32_t QryMode = 0;
  int32_t OffSetPageNum = 0;
  std::string SearchText;
};
BOOST_DESCRIBE_STRUCT(TSelectAllUserReq, (), (QryMode, OffSetPageNum, SearchText))
struct TSelectAllUserResp {
  TSelectAllUserReq SelectAllUserRequest;
  TSelectAllUserResult SelectAllUserResult = TSelectAllUserResult::sauSuccess;
  bool IsSelectAllUserSuccess() const {
    return SelectAllUserResult == TSelectAllUserResult::sauSuccess;
  }
  bool IsSelectAllUserError() const {
    return SelectAllUserResult == TSelectAllUserResult::sauError;
  }
};
BOOST_DESCRIBE_STRUCT(TSelectAllUserResp, (), (SelectAllUserRequest, SelectAllUserResult))

// 154
enum class TSelectGroupUserResult { sguSuccess, sguError };
BOOST_DESCRIBE_ENUM(TSelectGroupUserResult, sguSuccess, sguError)
struct TSelectGroupUserReq {
  std::string GroupId;
  // GroupId stands where QryMode stands in the user-list requests; the paging number and the
  // search text are the same.
  int32_t OffSetPageNum = 0;
  std::string SearchText;
};
BOOST_DESCRIBE_STRUCT(TSelectGroupUserReq, (), (GroupId, OffSetPageNum, SearchText))
struct TSelectGroupUserResp {
  TSelectGroupUserReq SelectGroupUserRequest;
  TSelectGroupUserResult SelectGroupUserResult = TSelectGroupUserResult::sguSuccess;
  bool IsSelectGroupUserSuccess() const {
    return SelectGroupUserResult == TSelectGroupUserResult::sguSuccess;
  }
  bool IsSelectGroupUserError() const {
    return SelectGroupUserResult == TSelectGroupUserResult::sguError;
  }
};
BOOST_DESCRIBE_STRUCT(TSelectGroupUserResp, (), (SelectGroupUserRequest, SelectGroupUserResult))

// 155
enum class TAddGroupUserResult { aguSuccess, aguError, aguAlreadyExists };
BOOST_DESCRIBE_ENUM(TAddGroupUserResult, aguSuccess, aguError, aguAlreadyExists)
struct TAddGroupUserReq {
  std::string GroupId;
  // MemberID, with a capital D, names the user added to the group that GroupId names.
  std::string MemberID;
};
BOOST_DESCRIBE_STRUCT(TAddGroupUserReq, (), (GroupId, MemberID))
struct TAddGroupUserResp {
  TAddGroupUserReq AddGroupUserRequest;
  TAddGroupUserResult AddGroupUserResult = TAddGroupUserResult::aguSuccess;
  bool IsAddGroupUserSuccess() const {
    return AddGroupUserResult == TAddGroupUserResult::aguSuccess;
  }
  bool IsAddGroupUserError() const { return AddGroupUserResult == TAddGroupUserResult::aguError; }
  bool IsAddGroupUserAlreadyExists() const {
    return AddGroupUserResult == TAddGroupUserResult::aguAlreadyExists;
  }
};
BOOST_DESCRIBE_STRUCT(TAddGroupUserResp, (), (AddGroupUserRequest, AddGroupUserResult))

// 156
enum class TDeleteGroupUserResult { dguSuccess, dguError, dguNotExist };
BOOST_DESCRIBE_ENUM(TDeleteGroupUserResult, dguSuccess, dguError, dguNotExist)
struct TDeleteGroupUserReq {
  std::string GroupId;
  // Removal uses the same GroupId and MemberID pair as adding.
  std::string MemberID;
};
BOOST_DESCRIBE_STRUCT(TDeleteGroupUserReq, (), (GroupId, MemberID))
struct TDeleteGroupUserResp {
  TDeleteGroupUserReq DeleteGroupUserRequest;
  TDeleteGroupUserResult DeleteGroupUserResult = TDeleteGroupUserResult::dguSuccess;
  bool IsDeleteGroupUserSuccess() const {
    return DeleteGroupUserResult == TDeleteGroupUserResult::dguSuccess;
  }
  bool IsDeleteGroupUserError() const {
    return DeleteGroupUserResult == TDeleteGroupUserResult::dguError;
  }
  bool IsDeleteGroupUserNotExist() const {
    return DeleteGroupUserResult == TDeleteGroupUserResult::dguNotExist;
  }
};
BOOST_DESCRIBE_STRUCT(TDeleteGroupUserResp, (), (DeleteGroupUserRequest, DeleteGroupUserResult))

// 160
enum class TSendPushResult { spSuccess, spError };
BOOST_DESCRIBE_ENUM(TSendPushResult, spSuccess, spError)
struct TSendPushReq {
  // GroupId and GroupName both travel, the name as the client holds it.
  std::string GroupId;
  std::string GroupName;
  std::string PushTitle;
  // PushTitle and PushText are plain strings with no length limit set here.
  std::string PushText;
};
BOOST_DESCRIBE_STRUCT(TSendPushReq, (), (GroupId, GroupName, PushTitle, PushText))
struct TSendPushResp {
  TSendPushReq SendPushRequest;
  TSendPushResult SendPushResult = TSendPushResult::spSuccess;
  bool IsSendPushSuccess() const { return SendPushResult == TSendPushResult::spSuccess; }
  bool IsSendPushError() const { return SendPushResult == TSendPushResult::spError; }
};
BOOST_DESCRIBE_STRUCT(TSendPushResp, (), (SendPushRequest, SendPushResult))

// 161
enum class TSelectPushListResult { splSuccess, splError };
BOOST_DESCRIBE_ENUM(TSelectPushListResult, splSuccess, splError)
struct TSelectPushListReq {
  // The push list is paged by OffSetPageNum alone, with no search text.
  int32_t OffSetPageNum = 0;
};
BOOST_DESCRIBE_STRUCT(TSelectPushListReq, (), (OffSetPageNum))
struct TSelectPushListResp {
  TSelectPushListReq SelectPushListRequest;
  TSelectPushListResult SelectPushListResult = TSelectPushListResult::splSuccess;
  bool IsSelectPushListSuccess() const {
    return SelectPushListResult == TSelectPushListResult::splSuccess;
  }
  bool IsSelectPushListError() const {
    return SelectPushListResult == TSelectPushListResult::splError;
  }
};
BOOST_DESCRIBE_STRUCT(TSelectPushListResp, (), (SelectPushListRequest, SelectPushListResult))

// 159
enum class TRecvPushListResult { rplSuccess, rplError };
BOOST_DESCRIBE_ENUM(TRecvPushListResult, rplSuccess, rplError)
struct TRecvPushListReq {
  // The received pushes are asked for by UserId.
  std::string UserId;
};
BOOST_DESCRIBE_STRUCT(TRecvPushListReq, (), (UserId))
struct TRecvPushListResp {
  TRecvPushListReq RecvPushListRequest;
  TRecvPushListResult RecvPushListResult = TRecvPushListResult::rplSuccess;
  bool IsRecvPushListSuccess() const {
    return RecvPushListResult == TRecvPushListResult::rplSuccess;
  }
  bool IsRecvPushListError() const { return RecvPushListResult == TRecvPushListResult::rplError; }
};
BOOST_DESCRIBE_STRUCT(TRecvPushListResp, (), (RecvPushListRequest, RecvPushListResult))

// 127
enum class TSearchIDCheckResult { sicSuccess, sicError };
BOOST_DESCRIBE_ENUM(TSearchIDCheckResult, sicSuccess, sicError)
struct TSearchIDCheckReq {
  // This lookup starts from an Email; TSearchIDReq pairs the same kind of Email with a SearchCode.
  std::string Email;
};
BOOST_DESCRIBE_STRUCT(TSearchIDCheckReq, (), (Email))
struct TSearchIDCheckResp {
  TSearchIDCheckReq SearchIDCheckRequest;
  TSearchIDCheckResult SearchIDCheckResult = TSearchIDCheckResult::sicSuccess;
  bool IsSearchIDCheckSuccess() const {
    return SearchIDCheckResult == TSearchIDCheckResult::sicSuccess;
  }
  bool IsSearchIDCheckError() const {
    return SearchIDCheckResult == TSearchIDCheckResult::sicError;
  }
};
BOOST_DESCRIBE_STRUCT(TSearchIDCheckResp, (), (SearchIDCheckRequest, SearchIDCheckResult))

// 126
enum class TSearchIDResult { siSuccess, siError };
BOOST_DESCRIBE_ENUM(TSearchIDResult, siSuccess, siError)
struct TSearchIDReq {
  std::string Email;
  std::string SearchCode;
};
BOOST_DESCRIBE_STRUCT(TSearchIDReq, (), (Email, SearchCode))
struct TSearchIDResp {
  TSearchIDReq SearchIDRequest;
  TSearchIDResult SearchIDResult = TSearchIDResult::siSuccess;
  // UserId is the one payload member beyond the request and the result, and the describe list
  // includes it.
  std::string UserId;
  bool IsSearchIDSuccess() const { return SearchIDResult == TSearchIDResult::siSuccess; }
  bool IsSearchIDError() const { return SearchIDResult == TSearchIDResult::siError; }
};
BOOST_DESCRIBE_STRUCT(TSearchIDResp, (), (SearchIDRequest, SearchIDResult, UserId))

// 129
enum class TSearchPWCheckResult { spcSuccess, spcError };
BOOST_DESCRIBE_ENUM(TSearchPWCheckResult, spcSuccess, spcError)
struct TSearchPWCheckReq {
  // The password check starts from UserId; TSearchPWReq adds a SearchCode to it.
  std::string UserId;
};
BOOST_DESCRIBE_STRUCT(TSearchPWCheckReq, (), (UserId))
struct TSearchPWCheckResp {
  TSearchPWCheckReq SearchPWCheckRequest;
  TSearchPWCheckResult SearchPWCheckResult = TSearchPWCheckResult::spcSuccess;
  bool IsSearchPWCheckSuccess() const {
    return SearchPWCheckResult == TSearchPWCheckResult::spcSuccess;
  }
  bool IsSearchPWCheckError() const {
    return SearchPWCheckResult == TSearchPWCheckResult::spcError;
  }
};
BOOST_DESCRIBE_STRUCT(TSearchPWCheckResp, (), (SearchPWCheckRequest, SearchPWCheckResult))

// 128
enum class TSearchPWResult { swSuccess, swError };
BOOST_DESCRIBE_ENUM(TSearchPWResult, swSuccess, swError)
struct TSearchPWReq {
  std::string UserId;
  std::string SearchCode;
};
BOOST_DESCRIBE_STRUCT(TSearchPWReq, (), (UserId, SearchCode))
struct TSearchPWResp {
  TSearchPWReq SearchPWRequest;
  TSearchPWResult SearchPWResult = TSearchPWResult::swSuccess;
  // UserPw carries password text back in the response and is a described member like the others.
  std::string UserPw;
  bool IsSearchPWSuccess() const { return SearchPWResult == TSearchPWResult::swSuccess; }
  bool IsSearchPWError() const { return SearchPWResult == TSearchPWResult::swError; }
};
BOOST_DESCRIBE_STRUCT(TSearchPWResp, (), (SearchPWRequest, SearchPWResult, UserPw))

// Stock search (command 200, reply 202).
struct TSearchStockReq {
  std::string UserId;
  std::string FormId;  // the asking window; it comes back in the reply
  std::string SearchText;
};
BOOST_DESCRIBE_STRUCT(TSearchStockReq, (), (UserId, FormId, SearchText))
struct TSearchStockResp {
  // Stock search sits outside VANTORA_JO_RECORD_OPS. The request member is named Req, there is no
  // result enumeration, and the core handles it with its own SendSearchStock and
  // ProcessSearchStock methods.
  TSearchStockReq Req;
  // Holds codes only, possibly none.
  std::vector<std::string> StockCodes;
};
BOOST_DESCRIBE_STRUCT(TSearchStockResp, (), (Req, StockCodes))

// Stock details (command 204, reply 206).
struct TSelectStockDetailsReq {
  std::string UserId;
  std::string FormId;
  // Details are asked for one StockCode at a time.
  std::string StockCode;
};
BOOST_DESCRIBE_STRUCT(TSelectStockDetailsReq, (), (UserId, FormId, StockCode))
struct TSelectStockDetailsResp {
  TSelectStockDetailsReq Req;
  // Html and Text are two separate strings in the reply, and both are described.
  std::string Html;
  std::string Text;
};
BOOST_DESCRIBE_STRUCT(TSelectStockDetailsResp, (), (Req, Html, Text))

// The manager list (reply 211) as the server sent it; never written as text.
struct TSelectMgrListResp {
  // Held by value with no BOOST_DESCRIBE_STRUCT, so description-based code cannot see it, and a
  // copy of the record copies the whole object.
  boost::json::object DataJO;
};

// Every record operation: X(command, field base, property base, request, response).
// The field base names the core's F...Req/F...Resp fields, the property base its
// accessors and handlers (the key-value data operations read as GetData, SetData, DeleteData).
#define VANTORA_JO_RECORD_OPS(X)                                                                  \
  X(121, IDCheck, IDCheck, TIDCheckReq, TIDCheckResp)                                             \
  X(122, Signup, Signup, TSignupReq, TSignupResp)                                                 \
  X(123, AlterUser, AlterUser, TAlterUserReq, TAlterUserResp)                                     \
  X(124, DeleteUser, DeleteUser, TDeleteUserReq, TDeleteUserResp)                                 \
  X(119, SelectUserList, SelectUserList, TSelectUserListReq, TSelectUserListResp)                 \
  X(125, SelectUserInfo, SelectUserInfo, TSelectUserInfoReq, TSelectUserInfoResp)                 \
  X(194, DataGet, GetData, TDataGetReq, TDataGetResp)                                             \
  X(193, DataSet, SetData, TDataSetReq, TDataSetResp)                                             \
  X(195, DataDelete, DeleteData, TDataDeleteReq, TDataDeleteResp)                                 \
  X(130, SelectThemeList, SelectThemeList, TSelectThemeListReq, TSelectThemeListResp)             \
  X(131, AddTheme, AddTheme, TAddThemeReq, TAddThemeResp)                                         \
  X(132, AlterTheme, AlterTheme, TAlterThemeReq, TAlterThemeResp)                                 \
  X(133, DeleteTheme, DeleteTheme, TDeleteThemeReq, TDeleteThemeResp)                             \
  X(135, SelectThemeItemList, SelectThemeItemList, TSelectThemeItemListReq,                       \
    TSelectThemeItemListResp)                                                                     \
  X(136, AddThemeItem, AddThemeItem, TAddThemeItemReq, TAddThemeItemResp)                         \
  X(137, DeleteThemeItem, DeleteThemeItem, TDeleteThemeItemReq, TDeleteThemeItemResp)             \
  X(141, SelectTopStockList, SelectTopStockList, TSelectTopStockListReq, TSelectTopStockListResp) \
  X(142, AddTopStock, AddTopStock, TAddTopStockReq, TAddTopStockResp)                             \
  X(143, AlterTopStock, AlterTopStock, TAlterTopStockReq, TAlterTopStockResp)                     \
  X(144, DeleteTopStock, DeleteTopStock, TDeleteTopStockReq, TDeleteTopStockResp)                 \
  X(140, SelectTraderList, SelectTraderList, TSelectTraderListReq, TSelectTraderListResp)         \
  X(150, SelectGroupList, SelectGroupList, TSelectGroupListReq, TSelectGroupListResp)             \
  X(151, AddGroup, AddGroup, TAddGroupReq, TAddGroupResp)                                         \
  X(152, AlterGroup, AlterGroup, TAlterGroupReq, TAlterGroupResp)                                 \
  X(153, DeleteGroup, DeleteGroup, TDeleteGroupReq, TDeleteGroupResp)                             \
  X(157, SelectAllUser, SelectAllUser, TSelectAllUserReq, TSelectAllUserResp)                     \
  X(154, SelectGroupUser, SelectGroupUser, TSelectGroupUserReq, TSelectGroupUserResp)             \
  X(155, AddGroupUser, AddGroupUser, TAddGroupUserReq, TAddGroupUserResp)                         \
  X(156, DeleteGroupUser, DeleteGroupUser, TDeleteGroupUserReq, TDeleteGroupUserResp)             \
  X(160, SendPush, SendPush, TSendPushReq, TSendPushResp)                                         \
  X(161, SelectPushList, SelectPushList, TSelectPushListReq, TSelectPushListResp)                 \
  X(159, RecvPushList, RecvPushList, TRecvPushListReq, TRecvPushListResp)                         \
  X(127, SearchIDCheck, SearchIDCheck, TSearchIDCheckReq, TSearchIDCheckResp)                     \
  X(126, SearchID, SearchID, TSearchIDReq, TSearchIDResp)                                         \
  X(129, SearchPWCheck, SearchPWCheck, TSearchPWCheckReq, TSearchPWCheckResp)                     \
  X(128, SearchPW, SearchPW, TSearchPWReq, TSearchPWResp)

}  // namespace vantora
