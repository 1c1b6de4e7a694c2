#include "data/store/data_base.h"

#include <filesystem>
#include <fstream>

#include "data/rules/pass_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/rules/talent_handle.h"
#include "data/store/tips.h"
#include "data/tables/config_handle.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/device/application.h"
#include "engine/device/file_replace.h"
#include "engine/device/player_prefs.h"
#include "framework/audio/audio_manager.h"
#include "framework/json/bounded_json.h"
#include "framework/save/file_helper.h"
#include "framework/time/time.h"
#include "platform/sdk/sdk_fuc.h"

namespace data {
namespace {

DataBase* current = nullptr;
uint64_t generation = 0;
// The facade drops an upload asked for while one is running, whichever store asked.
bool uploading = false;
// Lives as long as the running upload's answer can still come: an answer dropped
// with its request (the engine or the client gone) ends it too.
std::weak_ptr<void> uploadAnswer;

constexpr int64_t kUpCloudInterval = 15;
constexpr int kMaxDamagedCopies = 999;

// Calls f(className, record) for the seven records in file order.
template <class F>
void ForEachRecord(DataBase::DataSave& save, F&& f) {
  f("BaseInfo", save.baseInfo);
  f("TalentInfo", save.talentInfo);
  f("BackpackInfo", save.backpackInfo);
  f("RoleInfo", save.roleInfo);
  f("IllustrationInfo", save.illustrationInfo);
  f("StoreInfo", save.storeInfo);
  f("PassInfo", save.passInfo);
}

void CopyAside(const std::string& path, const std::string& suffix) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return;
  std::filesystem::copy_file(path, path + suffix, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) engine::Debug::LogError("could not keep a copy of " + path + ": " + ec.message());
}

// Copies a damaged save file to the first free "<path>.damaged.<n>", so that every
// damaged start keeps its own copy. False, with the reason, when it cannot be copied.
bool SetAside(const std::string& path, std::string& kept, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    why = "it is not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.is_open() || in.bad()) {
    why = "it cannot be read";
    return false;
  }
  for (int n = 1; n <= kMaxDamagedCopies; ++n) {
    const std::string candidate = path + ".damaged." + std::to_string(n);
    if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found) continue;
    why = engine::ReplaceFile(candidate, bytes);
    if (!why.empty()) return false;
    kept = candidate;
    return true;
  }
  why = "every copy name is taken";
  return false;
}

// A record that reads but cannot be the player's: i.dat without its first-start time.
template <class T>
bool UsableRecord(const T&) {
  return true;
}
bool UsableRecord(const BaseInfo& base) { return base.firstTime > 0; }

// Reads one record's file. A damaged file leaves the record at its defaults and is
// copied aside before anything overwrites it; when the copy fails the record's writes
// are held, so the file stays as it is.
template <class T>
SaveFileState LoadRecord(const std::string& path, T& record) {
  std::string error;
  SaveFileState state = LoadSaveRecord(path, record, &error);
  if (state == SaveFileState::Read && !UsableRecord(record)) {
    state = SaveFileState::Damaged;
    error = "the record has no first-start time";
    record = T{};
  }
  if (state != SaveFileState::Damaged) return state;
  std::string kept;
  std::string why;
  if (SetAside(path, kept, why)) {
    engine::Debug::LogError("save file " + path + " cannot be read (" + error + "); kept as " + kept +
                            ", the record starts from its defaults");
  } else {
    T::HoldWrites(true);
    engine::Debug::LogError("save file " + path + " cannot be read (" + error + ") and cannot be set aside (" + why +
                            "): it is left as it is, and the record plays on from its defaults without being written");
  }
  return state;
}

int32_t LanguageSetting(engine::SystemLanguage language) {
  using L = engine::SystemLanguage;
  switch (language) {
    case L::Chinese:
    case L::Japanese:
    case L::Korean:
    case L::ChineseTraditional:
      return static_cast<int32_t>(language);
    case L::ChineseSimplified:
      return static_cast<int32_t>(L::Chinese);
    default:
      return static_cast<int32_t>(L::English);
  }
}

}  // namespace

std::string DataBase::DataSave::ToArchive() const { return SaveCodec::Write(*this).dump(); }

std::unique_ptr<DataBase::DataSave> DataBase::DataSave::FromArchive(const std::string& text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<DataSave> {
    if (error) *error = why;
    return nullptr;
  };
  SaveJson j;
  try {
    j = framework::ParseBoundedJsonOrThrow<SaveJson>(text);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (!j.is_object()) return fail("the archive is not an object");
  auto save = std::make_unique<DataSave>();
  std::string missing;
  Fields(*save, [&](const char* name, auto&) {
    auto it = j.find(name);
    if (missing.empty() && (it == j.end() || !it->is_object())) missing = name;
  });
  if (!missing.empty()) return fail(std::string("the archive has no record ") + missing);
  try {
    SaveCodec::Read(j, *save);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  // A save that never started, of a layout this build does not know, or with counters
  // below zero is not a player's progress.
  const BaseInfo& base = save->baseInfo;
  if (base.version < 1 || base.version > BaseInfo{}.version) return fail("the archive's save version is unknown");
  if (!UsableRecord(base)) return fail("the archive has no first-start time");
  if (base.UpCloudCount < 0 || base.UpCloudTime < 0) return fail("the archive's cloud counters are below zero");
  return save;
}

DataBase::DataBase() : data(std::make_unique<DataSave>()) {
  current = this;
  Adopt();
  SaveRecordHooks::UpCloud = [](bool isForced, bool isTip, std::function<void(bool)> call) {
    if (current) {
      current->UpCloud(isForced, isTip, std::move(call));
    } else if (call) {
      call(false);
    }
  };
}

DataBase* DataBase::Current() { return current; }

uint64_t DataBase::Generation() { return generation; }

void DataBase::Adopt() {
  TalentHandle::RefreshMaxLevels(data->talentInfo.talentList);
  ++generation;
}

DataBase::DataSave& DataBase::CurrentData() {
  VESK_ASSERT(current != nullptr, "the save store is not made yet");
  return *current->data;
}

void DataBase::InitDataPath() {
  productionEnvironment.clear();
  ForEachRecord(*data, [&](const char* name, auto& record) {
    using T = std::decay_t<decltype(record)>;
    T::SetSavePath("");
    productionEnvironment.emplace_back(name, T::SavePath());
  });
}

void DataBase::Init() {
  isCanUp = false;
  data = std::make_unique<DataSave>();
  InitDataPath();
  damagedRecords.clear();
  ForEachRecord(*data, [&](const char* name, auto& record) {
    using T = std::decay_t<decltype(record)>;
    T::HoldWrites(false);
    if (LoadRecord(T::SavePath(), record) == SaveFileState::Damaged) damagedRecords.emplace_back(name);
  });
  Adopt();
  FinishInit();
}

void DataBase::FinishInit() {
  const auto& config = ConfigHandle::Config();
  BaseInfo& base = data->baseInfo;
  const bool baseDamaged = std::find(damagedRecords.begin(), damagedRecords.end(), "BaseInfo") != damagedRecords.end();
  if (base.firstTime == 0 && baseDamaged) {
    // A player whose start-up record was lost is not a new player: the preferences and
    // what the other records hold stay.
    engine::Debug::LogError("i.dat could not be read: progress and preferences are kept, no new-player set-up");
    base.firstTime = framework::Time::GetTimestampNow();
    base.Save();
  } else if (base.firstTime == 0) {
    engine::PlayerPrefs::DeleteAll();
    base.firstTime = framework::Time::GetTimestampNow();
    RoleHandle::AddLockLevel(0);
    if (config) {
      for (const Table::RoleDefine& role : config->Role) {
        if (!role.price.empty()) continue;
        RoleHandle::UnlockRole(role.id);
        RoleHandle::SetUseRole(role.id);
      }
    }
    base.Save();
    if (config) {
      for (const Table::StoreDefine& row : config->Store) {
        if (row.type == Table::StoreType::seven1 && !row.item.empty()) {
          data->roleInfo.signIn.itemList.push_back(row.item.front());
        }
      }
    }
  }

  if (!engine::PlayerPrefs::HasKey("语言")) {
    engine::PlayerPrefs::SetInt("语言", LanguageSetting(engine::Application::systemLanguage()));
  }
  if (config) {
    if (const Table::LevelDefine* first = config->GetLevelByid(0)) {
      for (int32_t level : first->unlock) RoleHandle::AddLockLevel(level);
    }
  }
  framework::AudioManager::SetMusicEnable(engine::PlayerPrefs::GetInt("BGM", 1) == 1);
  framework::AudioManager::SetSoundEnable(engine::PlayerPrefs::GetInt("SE", 1) == 1);
  if (RoleHandle::CheckLevelPass(103) && StoreHandle::GetYKShow() == 0) StoreHandle::SetYKShow(1);
  ResetCheck();
}

void DataBase::ResetCheck() {
  const int64_t now = framework::Time::GetTimestampNow();
  BaseInfo& base = data->baseInfo;
  if (base.updateTime < now) {
    if (StoreHandle::GetGift2Type() != 0 && StoreHandle::GetGift5NextTime() == 0) {
      std::vector<int32_t> offers;
      if (const auto& config = ConfigHandle::Config()) {
        for (const Table::StoreDefine& row : config->Store) {
          if (row.type == Table::StoreType::HeroGift2 && !row.item.empty() && !RoleHandle::GetUnlocked(row.item.front().id)) {
            offers.push_back(row.id);
          }
        }
      }
      if (!offers.empty()) {
        StoreHandle::SetGift5Open(true);
        StoreHandle::SetGift5EndTime(now + 14400);
        StoreHandle::SetGift5NextTime(framework::Time::GetTimestampTomorrow());
        StoreHandle::SetGift5GiftID(offers[engine::Random::Range(0, static_cast<int>(offers.size()))]);
      }
    }
    // The day's sweep counts start again.
    if (const auto& config = ConfigHandle::Config()) {
      for (const Table::LevelDefine& row : config->Level) RoleHandle::SetSweepNum(row.chapter, 0);
    }
    PassHandle::GetDayTaskList();
    PassHandle::GetWeekTaskList();
    PassHandle::SetTaskSchedule(Table::BattleTaskConditionType::登录次数, 1, 0, 0, 0);
    base.updateTime = framework::Time::GetTimestampTomorrow();
  }
  if (base.weekUpdateTime < now) base.weekUpdateTime = framework::Time::GetTimestampNextWeek();
  base.Save();
}

void DataBase::SaveAll(bool isUp) {
  // One record that cannot be written does not keep the others from their files.
  ForEachRecord(*data, [&](const char* name, auto& record) {
    try {
      record.SaveMainThread();
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("could not write ") + name + ": " + e.what());
    }
  });
  if (isUp) UpCloud(true, false, nullptr);
}

void DataBase::SetData(std::unique_ptr<DataSave> save) {
  if (!save) return;
  // The files replaced by a restored archive stay next to it, with the writes still
  // queued (the latest progress) landed first: the new save's writes would drop them.
  framework::FileHelper::Queue().WaitIdle();
  for (const auto& entry : productionEnvironment) CopyAside(entry.second, ".old");
  data = std::move(save);
  Adopt();
  SaveAll(false);
}

void DataBase::UpCloud(bool isForced, bool isTip, std::function<void(bool)> call) {
  // A refused or dropped upload still answers its caller.
  auto refuse = [&] {
    if (call) call(false);
  };
  if (!isCanUp) return refuse();
  const int64_t now = framework::Time::GetTimestampNow();
  const int64_t since = now - firstUpCloudTime;
  // A clock set back before the last upload does not hold uploads back.
  if (!isForced && since >= 0 && since < kUpCloudInterval) return refuse();
  platform::SdkBase* sdk = platform::SdkFuc::Instance;
  if (uploading || !sdk) return refuse();
  const std::string text = data->ToArchive();
  uploading = true;
  engine::Ref<DataBase> self(this);
  auto answer = std::make_shared<int>(0);
  uploadAnswer = answer;
  sdk->SaveToCloud(text, [self, isTip, call, answer](int code, const std::string&) {
    uploading = false;
    const bool ok = code == 1;
    if (isTip) StoreTips::Show(ok ? "云存档上传成功" : "云存档上传失败");
    // A store disposed meanwhile (restart in place) no longer owns the records.
    if (ok && self) {
      BaseInfo& base = self->data->baseInfo;
      base.UpCloudCount += 1;
      base.UpCloudTime = framework::Time::GetTimestampNow();
      self->firstUpCloudTime = base.UpCloudTime;
      base.Save();
    }
    if (call) call(ok);
  });
}

bool DataBase::UploadRunning() { return uploading && !uploadAnswer.expired(); }

void DataBase::OnDispose() {
  WorkBehaviour::OnDispose();
  SaveAll(true);
  if (current == this) current = nullptr;
}

}  // namespace data
