/*
 * Checks the conversion between protocol enums and their short text names, in both directions.
 * Fixed examples pin the spelling, and a descriptor-driven loop then confirms that the text of
 * each declared value parses back to that value. Device channel names go through a separate,
 * forgiving lookup that answers None where the general parser would answer with no value.
 */
#include <gtest/gtest.h>

#include "protocol/EnumText.h"

namespace {

using namespace ZEL;
using ZEL::Protocol::ParseChannel;
using ZEL::Protocol::ToText;
using ZEL::Protocol::TryParseText;

TEST(EnumText, TextFormsDropThePrefix) {
  EXPECT_EQ(ToText(ErrorCode_Success), "Success");
  EXPECT_EQ(ToText(ErrorCode_InvalidToken), "InvalidToken");
  EXPECT_EQ(ToText(ErrorCode_PaymentAlreadyHandleInOtherTrans), "PaymentAlreadyHandleInOtherTrans");
  EXPECT_EQ(ToText(AuthSource_TapTap), "TapTap");
  EXPECT_EQ(ToText(GamePlatform_Android), "Android");
  EXPECT_EQ(ToText(GameChannel_None), "None");
  EXPECT_EQ(ToText(GameChannel_C4399), "C4399");
  EXPECT_EQ(ToText(GameFunction_TransitionGame), "TransitionGame");
  EXPECT_EQ(ToText(PayChannel_WeChatPay), "WeChatPay");
  EXPECT_EQ(ToText(TransactionStatus_SendReward), "SendReward");
  EXPECT_EQ(ToText(AgreementType_Privacy), "Privacy");
}

// The general rule would give "AppleIAP", but the text form is "AppleIap". Parsing is
// case-sensitive, so the enum's own spelling is refused.
TEST(EnumText, InAppPurchaseChannelsAreTheExceptions) {
  EXPECT_EQ(ToText(PayChannel_AppleIAP), "AppleIap");
  EXPECT_EQ(ToText(PayChannel_GoogleIAP), "GoogleIap");
  EXPECT_EQ(TryParseText<PayChannel>("AppleIap"), PayChannel_AppleIAP);
  EXPECT_EQ(TryParseText<PayChannel>("AppleIAP"), std::nullopt);
}

// A number without a declared name still gets a usable text, sign included, so a code unknown to
// this build can be shown.
TEST(EnumText, UnlistedNumbersPrintAsDigits) {
  EXPECT_EQ(ToText(static_cast<ErrorCode>(42)), "42");
  EXPECT_EQ(ToText(static_cast<ErrorCode>(-9)), "-9");
  EXPECT_EQ(ToText(static_cast<GameChannel>(99)), "99");
}

// Walks the enum's descriptor, so a value added to the proto is covered without editing the test.
// The declared name is printed on failure to show which value broke.
template <typename E>
void ExpectRoundTrip() {
  const auto* descriptor = google::protobuf::GetEnumDescriptor<E>();
  for (int i = 0; i < descriptor->value_count(); ++i) {
    const auto value = static_cast<E>(descriptor->value(i)->number());
    EXPECT_EQ(TryParseText<E>(ToText(value)), value) << descriptor->value(i)->name();
  }
}

// Values are found automatically but enum types are not: a new enum needs its own line here.
TEST(EnumText, EveryValueRoundTrips) {
  ExpectRoundTrip<ErrorCode>();
  ExpectRoundTrip<AuthSource>();
  ExpectRoundTrip<GamePlatform>();
  ExpectRoundTrip<GameChannel>();
  ExpectRoundTrip<GameFunction>();
  ExpectRoundTrip<PayChannel>();
  ExpectRoundTrip<TransactionStatus>();
  ExpectRoundTrip<AgreementType>();
}

// No trimming, case folding, prefix or number is accepted. "8" gives None even though unlisted
// channel numbers print as digits.
TEST(EnumText, DeviceChannelNameIsExactAndFallsBackToNone) {
  const std::vector<std::pair<std::string, GameChannel>> cases = {
      {"TapTap", GameChannel_TapTap},
      {"QqMinigame", GameChannel_QqMinigame},
      {"GameChannel_TapTap", GameChannel_None},
      {"taptap", GameChannel_None},
      {"", GameChannel_None},
      {" TapTap", GameChannel_None},
      {"Tap Tap", GameChannel_None},
      {"8", GameChannel_None},
  };
  for (const auto& [name, channel] : cases) EXPECT_EQ(ParseChannel(name), channel) << '"' << name << '"';
}

}  // namespace
