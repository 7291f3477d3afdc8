// The shared route list agrees with the envelopes and with the client's own
// list of administrative requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <google/protobuf/descriptor.h>

#include "protocol/ApiPaths.h"
#include "protocol/ReplyHandling.h"

namespace {

using namespace ZEL;
using namespace ZEL::Protocol;

// Checks the shared route table against the protobuf descriptors in both directions: a route may
// name only fields that exist, and a request field needs a route unless it is the header or the
// token. The access level of a route is then held against the client's administrative slots, and
// the lookups by path and slot are tried. No server runs here; the table and the descriptors are
// the whole input.
TEST(ApiPaths, EveryRequestSlotHasARouteAndEveryRouteNamesRealSlots) {
  const auto* request = ClientMessage::descriptor();
  const auto* reply = ServerMessage::descriptor();
  std::set<int> routed;
  std::set<std::pair<std::string, int>> seen;
  for (const auto& route : kApiRoutes) {
    EXPECT_FALSE(PathArea(route.path).empty()) << route.path;
    // Path and slot together form the key: one path may appear with several request slots, but the
    // same pair twice fails the insert.
    EXPECT_TRUE(seen.insert({std::string(route.path), route.requestSlot}).second) << "twice: " << route.path;
    // Protobuf field numbers start at 1, so 0 is free to mean that the route has no request field.
    if (route.requestSlot != 0) {
      ASSERT_NE(request->FindFieldByNumber(route.requestSlot), nullptr) << route.path;
      routed.insert(route.requestSlot);
    }
    if (route.replySlot != 0) {
      EXPECT_NE(reply->FindFieldByNumber(route.replySlot), nullptr) << route.path;
    }
  }
  for (int i = 0; i < request->field_count(); ++i) {
    const int number = request->field(i)->number();
    if (number == ClientMessage::kProtoHeadFieldNumber || number == ClientMessage::kTokenDataFieldNumber) continue;
    EXPECT_EQ(routed.count(number), 1u) << request->field(i)->name() << " has no route";
  }
}

TEST(ApiPaths, AdministrativeRoutesAreExactlyTheAdministrativeRequests) {
  const auto slots = AdministrativeSlots();
  for (const auto& route : kApiRoutes) {
    const bool administrative = std::find(slots.begin(), slots.end(), route.requestSlot) != slots.end();
    // Comparing two booleans catches both mistakes: an administrative request left open, and an
    // ordinary one locked away.
    EXPECT_EQ(route.access == ApiAccess::Admin, administrative) << route.path;
  }
}

TEST(ApiPaths, LookupIgnoresLetterCase) {
  EXPECT_EQ(PathArea("api/v1/Payment/BuyProduct"), "Payment");
  EXPECT_EQ(PathArea("API/V1/user/login"), "user");
  EXPECT_EQ(PathArea("api/v2/user/login"), "");
  EXPECT_EQ(PathArea("api/v1/"), "");
  const auto* route = FindApiRoute("API/v1/payment/buyproduct", ClientMessage::kBuyProductReqFieldNumber);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->path, ApiPaths::kPaymentBuyProduct);
  // The path exists and the slot exists, but not as a pair, so nothing is found.
  EXPECT_EQ(FindApiRoute(ApiPaths::kPaymentBuyProduct, ClientMessage::kLoginReqFieldNumber), nullptr);
  EXPECT_TRUE(IsKnownArea("giftpackcode"));
  static_assert(FindApiRouteBySlot(ClientMessage::kLoginReqFieldNumber)->path == ApiPaths::kUserLogin);
}

}  // namespace
