#pragma once
// German number conventions (a decimal comma) for the duration of a test: for the
// C++ streams by a facet, and for the C library by the "de_DE.UTF-8" locale, compiled
// into a scratch folder when the machine has none installed. `active()` is false
// when no such C locale can be had (the test then skips).
#include <clocale>
#include <cstdlib>
#include <locale>
#include <string>

namespace vesk_test {

class GermanLocale {
 public:
  explicit GermanLocale(const std::string& scratchFolder) {
    before_ = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (!active_) {
      std::string cmd = "localedef -i de_DE -f UTF-8 '" + scratchFolder + "/de_DE.UTF-8' > /dev/null 2>&1";
      if (std::system(cmd.c_str()) == 0) {
        setenv("LOCPATH", scratchFolder.c_str(), 1);
        locpath_ = true;
        active_ = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
      }
    }
  }
  ~GermanLocale() {
    std::setlocale(LC_ALL, "C");
    if (locpath_) unsetenv("LOCPATH");
    std::locale::global(before_);
  }
  GermanLocale(const GermanLocale&) = delete;
  GermanLocale& operator=(const GermanLocale&) = delete;
  bool active() const { return active_; }

 private:
  struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale before_;
  bool active_ = false;
  bool locpath_ = false;
};

}  // namespace vesk_test
