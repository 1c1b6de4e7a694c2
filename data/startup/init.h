#pragma once
// The first scene's start: on its "Canvas" object it adds the framework's Kernel
// and the Global, shows the loading page that checks the asset bundles and hands
// over to Global once the assets are ready.
#include "engine/core/ref.h"
#include "engine/core/script.h"

namespace data {

class Global;

class Init : public engine::Script {
 public:
  engine::Ref<Global> global;

  void Start() override;
  // The loading page's finish action.
  void FinishInit();
};

}  // namespace data
