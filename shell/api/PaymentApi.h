#pragma once
// The payment area of the server. Every operation builds its request, sends
// it at once (outside the queue) and returns the whole reply envelope.
#include <string>

#include "shell/api/ApiBase.h"

namespace ZEL::App::Api {

class PaymentApi : public ApiBase {
 public:
  static Engine::Task<ServerMessage> GetAllProducts();
  static Engine::Task<ServerMessage> BuyProduct(BuyProductReq request);
  static Engine::Task<ServerMessage> GetAllPayTransaction();
  static Engine::Task<ServerMessage> GetUserPayTransaction(std::string transactionId);
  static Engine::Task<ServerMessage> VerifyPay(std::string transactionId, std::string payload);
  static Engine::Task<ServerMessage> DoReward(std::string transactionId);
  static Engine::Task<ServerMessage> CompletePay(std::string transactionId);
};

}  // namespace ZEL::App::Api
