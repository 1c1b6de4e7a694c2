#pragma once
// The player's whole saved progress: seven records loaded from their files at
// start-up, the first-run set-up, the daily and weekly resets, writing all of them at
// once and the mirror of the whole save in the cloud archive.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/save/backpack_info.h"
#include "data/save/base_info.h"
#include "data/save/illustration_info.h"
#include "data/save/pass_info.h"
#include "data/save/role_info.h"
#include "data/save/store_info.h"
#include "data/save/talent_info.h"
#include "framework/core/component.h"

namespace data {

class DataBase : public framework::WorkBehaviour {
 public:
  // The whole save, and the cloud archive's form.
  struct DataSave {
    BaseInfo baseInfo;
    TalentInfo talentInfo;
    BackpackInfo backpackInfo;
    RoleInfo roleInfo;
    IllustrationInfo illustrationInfo;
    StoreInfo storeInfo;
    PassInfo passInfo;

    template <class Self, class F>
    static void Fields(Self& s, F&& f) {
      f("baseInfo", s.baseInfo);
      f("talentInfo", s.talentInfo);
      f("backpackInfo", s.backpackInfo);
      f("roleInfo", s.roleInfo);
      f("illustrationInfo", s.illustrationInfo);
      f("storeInfo", s.storeInfo);
      f("passInfo", s.passInfo);
    }
    bool operator==(const DataSave&) const = default;

    std::string ToArchive() const;
    // An archive from outside: null unless the text is a JSON object holding all
    // seven records, each an object that reads as its record.
    static std::unique_ptr<DataSave> FromArchive(const std::string& text, std::string* error = nullptr);
  };

  DataBase();

  std::unique_ptr<DataSave> data;
  // Record class name -> save file path, in the records' order.
  std::vector<std::pair<std::string, std::string>> productionEnvironment;
  bool isCanUp = false;
  int64_t firstUpCloudTime = 0;

  void Init();
  void InitDataPath();
  void FinishInit();
  void ResetCheck();
  void SaveAll(bool isUp);
  void SetData(std::unique_ptr<DataSave> save);
  DataSave& GetData() { return *data; }
  void UpCloud(bool isForced, bool isTip, std::function<void(bool)> call);
  // Whether an upload is on its way and has not answered yet.
  static bool UploadRunning();
  void OnDispose() override;

  // Names of the records whose file was there but held no usable record at the last
  // Init. Each damaged file was copied aside (".damaged.<n>"), or, when that failed,
  // left as it is with the record's writes held until the next Init.
  std::vector<std::string> damagedRecords;

  // The live store the rule classes work on (the latest one made and not disposed).
  static DataBase* Current();
  static DataSave& CurrentData();
  // Rises each time a save is put in place (made, loaded, restored), so lists drawn
  // from an earlier save are told apart from the current ones. Not saved.
  static uint64_t Generation();

 private:
  // After `data` was replaced: the talent maxima follow the tables, the generation rises.
  void Adopt();
};

}  // namespace data
