/*
 * Wraps each payment operation in a fresh envelope and hands back the SendImmediate task itself.
 * The methods are plain functions, not coroutines, and keep no state: the transaction id passed in
 * by the caller is what ties the later steps to a purchase. No order between the steps is enforced
 * here, and callers read the Result and the reply slot themselves.
 */
#include "shell/api/PaymentApi.h"

#include "shell/api/ApiPaths.h"

namespace ZEL::App::Api {

Engine::Task<ServerMessage> PaymentApi::GetAllProducts() {
  auto request = NewRequest();
  // Calling the mutable accessor is enough to mark the empty request as present in the envelope;
  // without it only the header would be sent.
  request.mutable_getallproductsreq();
  return SendImmediate(Paths::kPaymentGetAllProducts, std::move(request));
}

Engine::Task<ServerMessage> PaymentApi::BuyProduct(BuyProductReq body) {
  auto request = NewRequest();
  *request.mutable_buyproductreq() = std::move(body);
  return SendImmediate(Paths::kPaymentBuyProduct, std::move(request));
}

Engine::Task<ServerMessage> PaymentApi::GetAllPayTransaction() {
  auto request = NewRequest();
  // The call has an effect although its result is dropped: it selects this request, which has no
  // fields to fill here.
  request.mutable_getallpaytransactionreq();
  return SendImmediate(Paths::kPaymentGetAllPayTransaction, std::move(request));
}

Engine::Task<ServerMessage> PaymentApi::GetUserPayTransaction(std::string transactionId) {
  auto request = NewRequest();
  request.mutable_getuserpaytransactionreq()->set_transactionid(std::move(transactionId));
  return SendImmediate(Paths::kPaymentGetUserPayTransaction, std::move(request));
}

Engine::Task<ServerMessage> PaymentApi::VerifyPay(std::string transactionId, std::string payload) {
  auto request = NewRequest();
  auto* req = request.mutable_verifytransactionreq();
  req->set_transactionid(std::move(transactionId));
  req->set_verifydata(std::move(payload));
  // The envelope is moved into the task's by-value parameter, so nothing refers to this function's
  // locals after it returns.
  return SendImmediate(Paths::kPaymentVerifyTransaction, std::move(request));
}

Engine::Task<ServerMessage> PaymentApi::DoReward(std::string transactionId) {
  auto request = NewRequest();
  request.mutable_dorewardreq()->set_transactionid(std::move(transactionId));
  return SendImmediate(Paths::kPaymentDoRewardTransaction, std::move(request));
}

Engine::Task<ServerMessage> PaymentApi::CompletePay(std::string transactionId) {
  auto request = NewRequest();
  request.mutable_completepayreq()->set_transactionid(std::move(transactionId));
  return SendImmediate(Paths::kPaymentCompleteTransaction, std::move(request));
}

}  // namespace ZEL::App::Api
