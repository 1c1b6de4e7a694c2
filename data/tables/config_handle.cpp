#include "data/tables/config_handle.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/tables/table_error.h"
#include "engine/core/log.h"

namespace data {

namespace {
std::shared_ptr<Table::Config>& Current() {
  static std::shared_ptr<Table::Config> config;
  return config;
}
std::filesystem::path& FolderOverride() {
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

const std::shared_ptr<Table::Config>& ConfigHandle::Config() { return Current(); }

std::filesystem::path ConfigHandle::ResourcesFolder() {
  if (!FolderOverride().empty()) return FolderOverride();
  std::error_code ec;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::current_path() : program.parent_path()) / "Resources";
}

void ConfigHandle::SetResourcesFolder(std::filesystem::path folder) { FolderOverride() = std::move(folder); }

bool ConfigHandle::DeserializeData() {
  const auto path = ResourcesFolder() / "tabtoyData.bytes";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Debug::LogError("Built-in resource \"tabtoyData\" not found: " + path.string());
    return false;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    engine::Debug::LogError("Built-in resource \"tabtoyData\" could not be read: " + path.string());
    return false;
  }
  return DeserializeData(bytes);
}

bool ConfigHandle::DeserializeData(std::span<const uint8_t> bytes) {
  try {
    std::shared_ptr<Table::Config> config = Table::ReadConfigFile(bytes);
    if (config->Consts.size() != 1) {
      engine::Debug::LogWarning("tabtoyData holds " + std::to_string(config->Consts.size()) +
                                " Consts rows, expected 1");
    }
    Current() = std::move(config);
    return true;
  } catch (const Table::TableError& e) {
    engine::Debug::LogError(std::string("tabtoyData: ") + e.what());
    return false;
  }
}

}  // namespace data
