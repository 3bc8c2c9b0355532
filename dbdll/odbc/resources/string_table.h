// The driver's built-in English texts, handed to the string manager when the driver starts.
#pragma once

#include <vector>

#include "src/string_ids.h"
#include "tqlib/tqlib.h"

namespace ovdb {

std::vector<TQLib201::SResEntry> EnglishStringTable();

}  // namespace ovdb
