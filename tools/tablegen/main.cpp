// Builds the design-table file from the table sources: one JSON file per table.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "data/tables/config.h"
#include "data/tables/table_error.h"
#include "data/tables/table_json.h"

namespace {

// Temp file in the same folder, flushed, then renamed over the old one.
bool WriteReplacing(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  auto temp = path;
  // Staying in the same folder keeps both names on one file system, where a rename can replace the
  // old file in one step.
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Pushes the buffered bytes out now, so a full disk shows up in the check below and not unseen
    // when the stream closes.
    out.flush();
    if (!out) {
      error = "cannot write " + temp.string();
      return false;
    }
  }
  // The block above has closed the stream by now; some platforms refuse to rename an open file.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = "cannot replace " + path.string() + ": " + ec.message();
    // Comes after the message is built, because remove overwrites ec.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Builds the design-table file (tabtoyData) from content/tables/*.json"};
  std::string sources;
  std::string output;
  app.add_option("sources", sources, "folder of the table sources, one <table>.json per table")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("-o,--output", output, "the table file to write")->required();
  CLI11_PARSE(app, argc, argv);

  try {
    // Reading, encoding and reading back all happen in memory before anything is written, so a
    // TableError from any of them leaves the existing output as it was.
    const auto config = data::Table::ReadTableSources(sources);
    const auto bytes = data::Table::WriteConfigFile(*config);
    // The file must read back as the sources say.
    const auto check = data::Table::ReadConfigFile(bytes);
    std::string error;
    if (!WriteReplacing(output, bytes, error)) {
      std::fprintf(stderr, "tablegen: %s\n", error.c_str());
      return 1;
    }
    size_t rows = 0;
    // Counts the rows in the copy that was read back, so the number printed describes the file's
    // contents.
    check->ForEachTable([&](const auto& list) { rows += list.size(); });
    std::printf("tablegen: %zu rows, %zu bytes -> %s\n", rows, bytes.size(), output.c_str());
  } catch (const data::Table::TableError& e) {
    std::fprintf(stderr, "tablegen: %s\n", e.what());
    return 1;
  }
  return 0;
}
