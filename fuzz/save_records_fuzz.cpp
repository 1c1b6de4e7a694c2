// The save records on any file content and any archive text: the loader answers
// Read or Damaged and nothing else, and a record (or archive) that reads is written
// back to a text that reads to the same record.
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "data/save/backpack_info.h"
#include "data/save/base_info.h"
#include "data/save/illustration_info.h"
#include "data/save/pass_info.h"
#include "data/save/role_info.h"
#include "data/save/store_info.h"
#include "data/save/talent_info.h"
#include "data/store/data_base.h"
#include "fuzz/fuzz_target.h"

namespace {

const std::string& FilePath() {
  static const std::string path = [] {
    auto dir = std::filesystem::temp_directory_path() / ("vesk-fuzz-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "record.dat").string();
  }();
  return path;
}

template <class T>
void ReadAs(const std::string& path, const std::string& text) {
  T record;
  std::string error;
  const data::SaveFileState state = data::LoadSaveRecord(path, record, &error);
  vesk_fuzz::Check(state != data::SaveFileState::Missing, "a file that is there reads as missing");
  if (state == data::SaveFileState::Read) {
    T back;
    vesk_fuzz::Check(data::ReadSaveText(framework::FileHelper::Serialize(record), back) && back == record,
                     "a record read from its file does not survive writing");
  }
  // The same text without its frame, as the archive carries each record.
  T fromText;
  if (data::ReadSaveText(text, fromText)) {
    T back;
    vesk_fuzz::Check(data::ReadSaveText(framework::FileHelper::Serialize(fromText), back) && back == fromText,
                     "a record read from its text does not survive writing");
  }
}

}  // namespace

VESK_FUZZ_TARGET(save_records) {
  vesk_fuzz::QuietLog();
  const std::string& path = FilePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadAs<data::BaseInfo>(path, text);
  ReadAs<data::TalentInfo>(path, text);
  ReadAs<data::BackpackInfo>(path, text);
  ReadAs<data::RoleInfo>(path, text);
  ReadAs<data::IllustrationInfo>(path, text);
  ReadAs<data::StoreInfo>(path, text);
  ReadAs<data::PassInfo>(path, text);

  if (auto save = data::DataBase::DataSave::FromArchive(text)) {
    auto back = data::DataBase::DataSave::FromArchive(save->ToArchive());
    vesk_fuzz::Check(back && *back == *save, "an archive does not survive writing");
  }
  return 0;
}
