/*
 * Runs the game from start-up to quit. OnCreate loads the tables, then the save, and logs in; a
 * successful login leads through FL to the lobby or the tutorial battle, and then to the cloud
 * check. When the player accepts a cloud archive, the check puts it in the store and BackLoading
 * tears the session down and calls OnCreate again. Login, cloud and scene answers can come late,
 * so their callbacks hold a Ref and test it before touching this object.
 */
#include "data/startup/global.h"

#include <memory>
#include <utility>

#include "data/rules/role_handle.h"
#include "data/startup/game_flow.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/device/application.h"
#include "engine/text/format.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/kernel.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/scene/scene_manager.h"
#include "framework/tasks/delay_task.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "platform/sdk/sdk_fuc.h"

namespace data {

// Set by OnCreate, not on construction, so it is null until start-up begins.
Global* Global::instance = nullptr;

namespace {

constexpr int32_t kPlayerLanguage = 42;

// Entries 0 to 3 of a border list; a shorter list leaves the rest at 0 (logged),
// so damaged tables cannot stop start-up.
engine::Vector4 BorderOf(const std::vector<float>& v, const char* name) {
  if (v.size() < 4) engine::Debug::LogError(std::string("the constants row's ") + name + " holds fewer than four entries");
  // A list of {3, 5} gives (3, 5, 0, 0).
  auto at = [&](size_t i) { return i < v.size() ? v[i] : 0.0f; };
  return {at(0), at(1), at(2), at(3)};
}

void LogPageError(const char* page, const std::exception& e) {
  engine::Debug::LogError(std::string("could not open ") + page + ": " + e.what());
}

// The lobby bar on its home page (2), with the endless page over it when asked.
void OpenLobbyHome(bool isEndless) {
  if (GameScreens::OpenLobbyBar) {
    GameScreens::OpenLobbyBar(2, isEndless);
  } else {
    engine::Debug::LogError("no lobby bar to open");
  }
}

}  // namespace

void Global::OnCreate() {
  // Start-up itself: the base page hook does not run here.
  instance = this;
  engine::Application::SetTargetFrameRate(60);
  // The tables come before the store: a Talent takes its highest levels from them when it is
  // built, and a new player's set-up walks their role and store rows.
  if (!ConfigHandle::DeserializeData()) engine::Debug::LogError("the design tables could not be loaded");
  if (const auto& config = ConfigHandle::Config()) {
    const Table::ConstsDefine& consts = config->GetConsts();
    DestructiblesBorder = BorderOf(consts.DestructiblesBorder, "DestructiblesBorder");
    Border = BorderOf(consts.Border, "Border");
  }
  dataBase = AddComponent<DataBase>();
  dataBase->Init();
  if (engine::Camera* ui = framework::SceneManager::UICamera()) {
    framework::AudioManager::InitAudioListener(ui->transform());
  }
  try {
    framework::UIManager::Open(framework::UIType::Logo界面);
  } catch (const std::exception& e) {
    LogPageError("the logo page", e);
  }
  // Paused before Login is called: if the answer came within that call, a later Pause would undo
  // its Continue.
  framework::Time::Pause();
  platform::SdkBase* sdk = platform::SdkFuc::Instance;
  if (!sdk) {
    engine::Debug::LogError("no platform facade: the login cannot run");
    return;
  }
  engine::Ref<Global> self(this);
  sdk->Login("", [self](int code, const std::string&) {
    // A login that fails leaves the logo page up and time paused; nothing retries.
    if (!self || code != 1) return;
    framework::Time::Continue();
    self->FL();
    // With 0 retries, a failed or unreadable answer turns uploads off at once.
    if (self) self->CheckCloud(0);
  });
}

void Global::FL() {
  framework::UIManager::CloseAll(framework::UIType::Logo界面);
  engine::Debug::Log("存档初始化完成");
  if (RoleHandle::CheckNovice(1)) return OpenLobbyHome(false);
  RoleHandle::SetUseRole(2);
  // Tables that failed to load and a missing row end alike: logged, with no battle started.
  const auto& config = ConfigHandle::Config();
  const Table::LevelDefine* tutorial = config ? config->GetLevelByid(0) : nullptr;
  if (!tutorial) {
    engine::Debug::LogError("the tutorial level row (id 0) is missing");
    return;
  }
  StartGame(tutorial->sence, tutorial->id);
}

// num is the number of retries left. With 2 and answers that keep failing, the archive is asked
// for three times (2, 1, 0) before isCanUp goes false.
void Global::CheckCloud(int32_t num) {
  engine::Debug::Log(engine::Format("云存档检测:{0}", num));
  platform::SdkBase* sdk = platform::SdkFuc::Instance;
  if (!sdk) {
    if (dataBase) dataBase->isCanUp = false;
    return;
  }
  engine::Ref<Global> self(this);
  sdk->LoadFromCloud([self, num](int code, const std::string& text) {
    if (!self || IsNull(self->dataBase)) return;
    Global& g = *self;
    // With retries left the check runs again at once; without, uploads stay off.
    auto retryOrDisable = [&] {
      if (num > 0) {
        g.CheckCloud(num - 1);
      } else {
        g.dataBase->isCanUp = false;
      }
    };
    if (code != 1) {
      engine::Debug::Log(engine::Format("获取云存档失败:{0}", num));
      return retryOrDisable();
    }
    if (text.empty()) {
      // With retries left, an empty answer is asked for again after a delay, not at once like a
      // failed one.
      if (num > 0) g.CheckCloudLater(num - 1);
      return;
    }
    // Set before the text is parsed; when parsing fails with no retries left, fail turns it off
    // again.
    g.dataBase->isCanUp = true;
    auto fail = [&](const std::string& why) {
      // The archive is the player's whole save: the log names the fault, not the text.
      engine::Debug::Log("解析失败:" + why);
      retryOrDisable();
    };
    std::string error;
    // Only an archive holding all seven records may replace the local save.
    std::shared_ptr<DataBase::DataSave> archive = DataBase::DataSave::FromArchive(text, &error);
    if (!archive) return fail(error);
    // UpCloud measures its interval of 15 from here: with 1000 in the archive, an unforced upload
    // is refused at 1010 and let through at 1015.
    g.dataBase->firstUpCloudTime = archive->baseInfo.UpCloudTime;
    // The local count rises only after an upload succeeds, so an archive carries the count from
    // before it. A save at 4 uploads 4 and then becomes 5; finding 4 again asks nothing, while an
    // archive at 7 has gone further elsewhere and brings up the question.
    if (archive->baseInfo.UpCloudCount <= g.dataBase->GetData().baseInfo.UpCloudCount) return;
    framework::Time::Pause();
    const std::string question = GameScreens::Translation
                                     ? GameScreens::Translation("云存档与本地存档不匹配是否覆盖", kPlayerLanguage)
                                     : std::string("云存档与本地存档不匹配是否覆盖");
    auto sure = [self, archive](CloseDialog close) {
      if (!self || IsNull(self->dataBase)) return;
      framework::Time::Continue();
      engine::Debug::Log("云存档覆盖本地");
      // SetData takes sole ownership, while a std::function must be copyable; so the lambda shares
      // the archive and hands over a copy. SetData also writes the records on this thread, not
      // through the queue, so the restart below can read them from the files.
      self->dataBase->SetData(std::make_unique<DataBase::DataSave>(*archive));
      if (close) close();
      if (self) self->BackLoading();
    };
    auto cls = [self](CloseDialog close) {
      if (!self || IsNull(self->dataBase)) return;
      framework::Time::Continue();
      engine::Debug::Log("上传本地存档");
      // Forced, so the interval that starts at the archive's upload time cannot refuse it.
      self->dataBase->UpCloud(true, false, nullptr);
      if (close) close();
    };
    bool opened = false;
    try {
      opened = GameScreens::OpenConfirm && GameScreens::OpenConfirm(question, sure, cls);
    } catch (const std::exception& e) {
      error = e.what();
    }
    // Covers a hook that is not installed, one that returns false and one that throws. Neither
    // action will run then, so time has to be resumed here.
    if (!opened) {
      framework::Time::Continue();
      fail(error.empty() ? "the confirm dialog could not open" : error);
    }
  });
}

framework::Task<void> Global::CheckCloudLater(int32_t num) {
  co_await framework::DelayTask::Delay(1000);
  CheckCloud(num);
}

void Global::StartGame(const std::string& leveName, int32_t levelID) {
  engine::Ref<Global> self(this);
  // The name is captured by value, since the caller's string may be gone when the scene has
  // loaded. The controller is made and the mode switched only at that point.
  framework::SceneManager::LoadSceneAsync(leveName, {}, [self, leveName, levelID] {
    if (!self) return;
    if (LevelFlow::Create) {
      self->levelManager = LevelFlow::Create(*self, levelID, leveName);
    } else {
      engine::Debug::LogError("no battle controller to start level " + std::to_string(levelID));
    }
    self->gameMode = GameMode::Battle;
  });
}

void Global::EndGame(const std::string& levelName) {
  // Read first, because the answer comes from the controller that is removed below.
  const bool isEndless = !IsNull(levelManager) && !levelManager->HasLevelRow();
  if (!IsNull(levelManager)) levelManager->ClearLevel();
  framework::SceneManager::UnloadSceneAsync(levelName);
  if (levelManager) RemoveComponent(levelManager);
  levelManager = nullptr;
  gameMode = GameMode::Lobby;
  OpenLobbyHome(isEndless);
}

void Global::SelectRole(int32_t roleID) { RoleHandle::SetUseRole(roleID); }

// The restored save must already be in the store: a DataBase being disposed writes all its records
// and asks for a forced upload, which would otherwise put the old progress back.
void Global::BackLoading() {
  engine::Scene* active = framework::SceneManager::GetActiveScene();
  // The scene with build index 0 stays loaded; it is the first scene, which holds this object.
  if (active && active->buildIndex() != 0) {
    framework::SceneManager::UnloadSceneAsync(active->buildIndex());
    gameMode = GameMode::Lobby;
  }
  framework::UIManager::CloseAll();
  framework::AudioManager::StopAll();
  // The save store writes every record as it goes.
  RemoveAllComponents();
  dataBase = nullptr;
  levelManager = nullptr;
  if (framework::KernelInternalComponent::Alive()) {
    engine::Object::DestroyImmediate(framework::KernelInternalComponent::instance);
  }
  if (auto* kernel = gameObject()->GetComponent<framework::Kernel>()) engine::Object::DestroyImmediate(kernel);
  // The same order as the first start in Init: a new Kernel, then OnCreate.
  gameObject()->AddComponent<framework::Kernel>();
  OnCreate();
}

void Global::OnApplicationQuit() {
  try {
    if (!IsNull(dataBase)) dataBase->SaveAll(true);
  } catch (...) {
    // Quitting goes on whatever the save does.
  }
}

void Global::OnDispose() {
  // If another Global has since become the instance, it stays so.
  if (instance == this) instance = nullptr;
}

VESK_REGISTER_TYPE(Global, framework::UIBehaviour);

}  // namespace data
