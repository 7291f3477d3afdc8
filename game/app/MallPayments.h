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
// The creditor answers true once the mall has credited the rewards and the
// save store has written the archive (or at once when the store is not
// running), so the payment layer completes the transaction only then. It
// answers false, leaving the transaction with the server for the next
// start, while the mall is not up.
//
// It also fills the QR-code payment page's seam (PayQRCode): the code drawn
// by the platform bridge (level Q), and an order counts as paid only when
// the game server's replies had it paid.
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
