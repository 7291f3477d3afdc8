#pragma once
// A pay provider standing in for a channel's wallet: it "pays" every order
// at once (or refuses it, when told to) and records what it was asked. The
// local game server takes its orders as paid when they are verified.
#include <string>
#include <vector>

#include "shell/payment/PaymentManager.h"

namespace ZEL::App::Payment {

class StandInPayProvider : public IProvider {
 public:
  explicit StandInPayProvider(PayChannel channel = PayChannel_WeChatPay) : _channel(channel) {}

  PayChannel Channel() const override { return _channel; }
  void Pay(std::shared_ptr<ClientTransaction> transaction, const std::string& extraInfo,
           std::function<void(bool paid)> done) override;
  void Finish(const ClientTransaction& transaction) override;

  // The next payments fail (the player cancels).
  void SetRefuses(bool refuses) { _refuses = refuses; }
  // Payments are only recorded; the test or tool calls done itself.
  void SetHoldsPayments(bool holds) { _holds = holds; }

  struct Order {
    std::string transactionId;
    std::string extraInfo;
    std::function<void(bool)> done;
  };
  std::vector<Order>& Orders() { return _orders; }
  const std::vector<std::string>& Finished() const { return _finished; }

 private:
  PayChannel _channel;
  bool _refuses = false;
  bool _holds = false;
  std::vector<Order> _orders;
  std::vector<std::string> _finished;
};

}  // namespace ZEL::App::Payment
