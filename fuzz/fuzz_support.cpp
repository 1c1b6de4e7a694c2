/*
 * Holds the state the fuzz targets share: the table from target name to entry, and the name of the
 * input being replayed, which a failure report appends when it is set.
 */
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "engine/core/log.h"
#include "fuzz/fuzz_target.h"

namespace vesk_fuzz {
namespace {

// A function-local static, because Register runs from static initialisers in other source files
// and needs the map built by then.
std::map<std::string, Entry>& Targets() {
  static std::map<std::string, Entry> targets;
  return targets;
}

std::string& CurrentInput() {
  static std::string name;
  return name;
}

}  // namespace

bool Register(const char* name, Entry entry) {
  Targets()[name] = entry;
  return true;
}

Entry Find(const std::string& name) {
  auto it = Targets().find(name);
  return it == Targets().end() ? nullptr : it->second;
}

void Fail(const std::string& what) {
  const std::string& input = CurrentInput();
  std::fprintf(stderr, "fuzz property failed: %s%s%s\n", what.c_str(), input.empty() ? "" : " on ", input.c_str());
  std::abort();
}

void SetCurrentInput(const std::string& name) { CurrentInput() = name; }

void QuietLog() {
  static std::once_flag once;
  std::call_once(once, [] { engine::Debug::SetConsoleOutput(false); });
}

}  // namespace vesk_fuzz
