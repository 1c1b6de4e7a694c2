// Every fuzz target's corpus (real files the project writes, and the inputs that once
// crashed a target) replayed through the target's entry point in the ordinary builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

// Lists the regular files of one target's corpus directory in path order. An unset VESK_SOURCE_DIR
// gives an empty list, which the caller turns into a failure.
std::vector<fs::path> CorpusFiles(const std::string& target) {
  const char* source = std::getenv("VESK_SOURCE_DIR");
  std::vector<fs::path> files;
  if (!source) return files;
  std::error_code ec;
  // With the error code passed, a missing directory yields an empty range instead of throwing.
  for (const auto& e : fs::directory_iterator(fs::path(source) / "fuzz" / "corpus" / target, ec)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  // Directory order is unspecified, so sorting keeps replays and their failure order the same on
  // each machine.
  std::sort(files.begin(), files.end());
  return files;
}

class CorpusReplay : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusReplay, EveryFileRunsCleanly) {
  vesk_fuzz::Entry entry = vesk_fuzz::Find(GetParam());
  ASSERT_NE(entry, nullptr) << "no target " << GetParam();
  const std::vector<fs::path> files = CorpusFiles(GetParam());
  // Without this check an absent corpus would pass, since the loop below would run zero times.
  ASSERT_FALSE(files.empty()) << "no corpus for " << GetParam() << " (VESK_SOURCE_DIR unset?)";
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    vesk_fuzz::SetCurrentInput(file.string());
    EXPECT_EQ(entry(bytes.data(), bytes.size()), 0) << file;
  }
  vesk_fuzz::SetCurrentInput("");
}

// Each string serves three times: as the lookup key, the corpus subdirectory and the test name's
// suffix, so it must stay alphanumeric or underscore.
INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay,
                         ::testing::Values("table_file", "save_records", "bundle_list", "server_answer"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
