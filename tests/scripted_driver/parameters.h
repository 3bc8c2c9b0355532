// Parameters bound to a statement, and how their values appear in the call log.
#pragma once

#include "tests/scripted_driver/handles.h"

namespace ovdb::scripted {

// Parameter.N=VALUE for each bound parameter as it stands when the statement executes: NULL, a
// text, a number, a date as "YYYY-MM-DD hh:mm:ss.fffffffff", an exact decimal with its scale, binary
// in hexadecimal.
LogFields ParameterValues(const Statement& statement);

}  // namespace ovdb::scripted
