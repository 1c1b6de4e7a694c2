/*
 * Gives each outcome of a facade call a number, success being 1.
 */
#pragma once

namespace platform {

enum class ECallCode {
  Unknown = 0,
  Suc = 1,
  Fai = 2,
  Cancel = 3,
  NetInvalid = 4,
  AdNotReady = 5,
  AdNotFinish = 6,
  ItemInvalid = 7,
  ReceiptInvalid = 8,
};

}  // namespace platform
