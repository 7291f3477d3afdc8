#pragma once
// The shop screens' group: the ad-box shop, the card draw, the store and
// its mall page, the limited shop, the top-up list, the QR payment page and
// the redeem code's essence dialog, with their widgets and cells.
namespace App::Runtime::View {

void RegisterShopScreens();

}  // namespace App::Runtime::View
