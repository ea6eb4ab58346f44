#pragma once
// The brokerage interface kinds the client can drive.

#include <boost/describe/enum.hpp>

namespace vantora {

enum class TOpenApiType { oatNone = 0, oatYuanta = 1, oatKiwoom = 2, oatKyobo = 3 };
BOOST_DESCRIBE_ENUM(TOpenApiType, oatNone, oatYuanta, oatKiwoom, oatKyobo)

}  // namespace vantora
