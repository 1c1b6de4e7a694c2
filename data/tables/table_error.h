#pragma once
#include <stdexcept>
#include <string>

namespace data::Table {

// A table file or table source that cannot be read; the load stops.
class TableError : public std::runtime_error {
 public:
  explicit TableError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace data::Table
