// A whole report played through the exports as a host plays one: the logon dialog, the logon with
// the dialog's answer, the catalog, a query read twice (into bound buffers, then field by field)
// with its long values, closing and logging off. What the host saw is written down, so that a run
// whose allocations or ODBC calls fail can be held against a clean one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ovdb/ovdb.h"

namespace ovdb::report_testing {

// One export's answer.
struct Answer {
  std::string call;
  DbResult result = DbErr_NoError;
  bool withChain = false;
};

struct ReportOutcome {
  // Every export called, in order, free exports aside.
  std::vector<Answer> answers;
  // What the host found wrong: a code the export does not document, an out pointer set where the
  // export promises none. Empty for a sound run.
  std::vector<std::string> problems;
  // The catalog's names and the values of the rows, as text, in the order they were read.
  std::vector<std::string> values;

  // Every export answered as in a run without failures.
  bool Completed() const;
  // The answer that stopped the report; null for a completed run.
  const Answer* Stopper() const;
};

// The dialog's exports hand out no error chain: every failure beneath them is a database failure,
// and only running out of memory is told apart.
bool HandsOutNoChain(std::string_view call);

// How the outcome writes a long value: its size and a digest of its bytes.
std::string BytesText(const void* data, std::size_t size);

// Plays the report on the data source of that name, which the dialog lists. The driver has been
// started. The host's own bookkeeping allocates outside the counted allocations.
ReportOutcome PlayReport(std::u16string_view dataSource);

}  // namespace ovdb::report_testing
