#pragma once
// An engine with a Kernel and a local HTTP server on 127.0.0.1, stepped until a
// download ends.
#include <functional>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/net/gate.h"
#include "engine/net/web_request.h"
#include "framework/core/kernel.h"
#include "support/engine_fixture.h"
#include "tools/file_host/local_http_server.h"

namespace vesk_test {

class NetTest : public EngineTest {
 protected:
  NetTest() {
    canvas_ = engine::GameObject::Create("Canvas");
    kernel_ = canvas_->AddComponent<framework::Kernel>();
  }
  // Steps frames until `done` holds, letting the server answer (and the pool task
  // run) between them.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 100000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      if (engine::WebRequest::runningCount() > 0) {
        engine::WebRequest::WaitForActivity(10);
      } else {
        std::this_thread::yield();
      }
      Step();
    }
    return done();
  }

  engine::GameObject* canvas_ = nullptr;
  framework::Kernel* kernel_ = nullptr;
  vesk_tools::LocalHttpServer server_;
  Gate hold_;  // declared after the server: opened before it stops
};

}  // namespace vesk_test
