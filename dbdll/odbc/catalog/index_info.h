// One index of a table as SQLStatistics describes it: its name, whether it is unique, and its
// columns in their order within the index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ovdb {

struct IndexInfo {
  IndexInfo() = default;
  IndexInfo(const IndexInfo&) = default;
  IndexInfo& operator=(const IndexInfo&) = default;
  IndexInfo(IndexInfo&&) noexcept = default;
  IndexInfo& operator=(IndexInfo&&) noexcept = default;
  virtual ~IndexInfo() = default;

  std::u16string name;
  // 1 for a unique index.
  uint32_t unique = 0;
  std::vector<std::u16string> columns;
};

}  // namespace ovdb
