#pragma once
// What the tutorial step machine needs of the tutorial overlay (page 11, "引导遮罩"):
// one open operation per shown step and closing. The screens implement it on the
// overlay's logic and install the provider that finds the open overlay or opens it;
// without a provider the steps still run, with nothing shown.
#include <functional>

namespace engine {
class RectTransform;
}

namespace data {

class NoviceGuide {
 public:
  virtual ~NoviceGuide() = default;
  // `target` is the control to point at, null for none.
  virtual void Novice102Open(engine::RectTransform* target) = 0;
  virtual void Novice103Open(engine::RectTransform* target) = 0;
  virtual void Novice104Open(engine::RectTransform* target) = 0;
  virtual void Novice201Open(engine::RectTransform* target) = 0;
  virtual void Novice202Open(engine::RectTransform* target) = 0;
  virtual void Novice203Open(engine::RectTransform* target) = 0;
  virtual void Novice204Open(engine::RectTransform* target) = 0;
  virtual void Novice205Open(engine::RectTransform* target) = 0;
  virtual void Novice301Open(engine::RectTransform* target) = 0;
  virtual void Novice302Open(engine::RectTransform* target) = 0;
  virtual void Close() = 0;

  // The open overlay, opened when none is; may answer null.
  static inline std::function<NoviceGuide*()> Provider;
};

}  // namespace data
