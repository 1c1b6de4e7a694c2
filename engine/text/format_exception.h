#pragma once
// The error of a malformed format or a missing composite argument, with the
// runtime's own messages. Callers at the script boundary log it like any other.
#include <stdexcept>
#include <string>

namespace engine {

class FormatException : public std::runtime_error {
 public:
  FormatException() : std::runtime_error("Input string was not in a correct format.") {}
  explicit FormatException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
