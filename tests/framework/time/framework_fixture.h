#pragma once
// An engine on a manual clock with the framework running: a "Canvas" object with
// the Kernel (and so the framework host), game time reset and a UTC time zone.
#include <memory>

#include "engine/core/game_object.h"
#include "framework/core/kernel.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/time/time.h"
#include "support/engine_fixture.h"

namespace vesk_test {

class FrameworkTest : public EngineTest {
 protected:
  FrameworkTest() {
    framework::Time::ResetTimeScale();
    framework::Time::SetTimeZone(std::make_shared<framework::OffsetTimeZone>(0));
    canvas_ = engine::GameObject::Create("Canvas");
    kernel_ = canvas_->AddComponent<framework::Kernel>();
  }
  ~FrameworkTest() override {
    framework::Time::SetTimeZone(nullptr);
    framework::Time::timeScale = 1;
    framework::Time::paused = false;
  }
  framework::KernelInternalComponent* host() { return framework::KernelInternalComponent::instance; }

  engine::GameObject* canvas_ = nullptr;
  framework::Kernel* kernel_ = nullptr;
};

}  // namespace vesk_test
