#pragma once
// The mall's real-money side over the shell: its product list, the account
// and the orders go to PaymentManager; a paid transaction's rewards come
// back through PaymentManager's creditor into MallSystem::OnPurchaseSuccess
// (counted, credited, saved with an upload), and the payment layer's status
// events reach the mall as its own PurchaseStatusEvent.
//
//   ::App::Runtime::RegisterMall();
//   ZEL::App::Scenes::InstallMallPayments();   // before the game scene's start-up
//
// The creditor credits a transaction once: the mall lists its id in its
// record in the same step as it adds the items (MallSystem::CreditTransaction),
// so every write of the archive holds both or neither, and the quit write
// too. It answers true once a write holding them is on the disk (or at once
// when the store is not running), so the payment layer completes the
// transaction only then. A transaction the archive lists already is not
// credited again: the answer is true, and it is only completed. Once the
// server reports it complete, it leaves the record. The answer is false,
// leaving the transaction with the server for the next start, while the mall
// is not up, or when the save store stops before the write came.
//
// It also fills the QR-code payment page's seam (PayQRCode): the code drawn
// by the platform bridge (level Q), and an order counts as paid only when
// the game server's replies had it paid.
//
// Main thread only. Installing again replaces the earlier installation.
namespace ZEL::App::Scenes {

void InstallMallPayments();
// Takes the mall's payment layer, the creditor and the status forwarding
// away again.
void UninstallMallPayments();

}  // namespace ZEL::App::Scenes
