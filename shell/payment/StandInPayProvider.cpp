/*
 * Each order is recorded before it is answered, so a held payment keeps its callback for later;
 * otherwise the result arrives synchronously, inside Pay.
 */
#include "shell/payment/StandInPayProvider.h"

namespace ZEL::App::Payment {

void StandInPayProvider::Pay(std::shared_ptr<ClientTransaction> transaction, const std::string& extraInfo,
                             std::function<void(bool paid)> done) {
  _orders.push_back(Order{transaction->id, extraInfo, done});
  if (_holds) return;
  if (done) done(!_refuses);
}

void StandInPayProvider::Finish(const ClientTransaction& transaction) { _finished.push_back(transaction.id); }

}  // namespace ZEL::App::Payment
