#pragma once
// One fuzz target per *_fuzz.cpp file. In the fuzz build (clang, libFuzzer) each file
// is a fuzzer program of its own; in the other builds the same entry is registered by
// name, and the corpus replay test feeds it every file of fuzz/corpus/<name>/.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vesk_fuzz {

using Entry = int (*)(const uint8_t* data, size_t size);

bool Register(const char* name, Entry entry);
// Null when no target of that name is linked in.
Entry Find(const std::string& name);

// A property of the code under test that does not hold: reported with the input
// being replayed (when the replay says which), then the program aborts, which the
// fuzzer and the replay test both count as a crash.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool holds, const char* what) {
  if (!holds) Fail(what);
}
// Set by the replay test before each input, for Fail's report.
void SetCurrentInput(const std::string& name);

// Once per process: the engine log stays off the console.
void QuietLog();

}  // namespace vesk_fuzz

#ifdef VESK_LIBFUZZER
#define VESK_FUZZ_TARGET(name)                                                                            \
  static int VeskFuzzEntry(const uint8_t* data, size_t size);                                              \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return VeskFuzzEntry(data, size); } \
  static int VeskFuzzEntry(const uint8_t* data, size_t size)
#else
#define VESK_FUZZ_TARGET(name)                                                                        \
  static int VeskFuzzEntry_##name(const uint8_t* data, size_t size);                                   \
  [[maybe_unused]] static const bool veskFuzzRegistered_##name =                                        \
      vesk_fuzz::Register(#name, &VeskFuzzEntry_##name);                                                \
  static int VeskFuzzEntry_##name(const uint8_t* data, size_t size)
#endif
