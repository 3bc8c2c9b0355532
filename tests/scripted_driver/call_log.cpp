/*
 * Turns calls into lines of text and appends them to a log file once its path is known. Write
 * queues a line and then calls Flush, which leaves the queue alone until SetFile has named a file;
 * SetFile flushes what has gathered by then. The queue belongs to one CallLog, while the lock on
 * writing is shared by the whole process.
 */
#include "tests/scripted_driver/call_log.h"

#include <fstream>
#include <mutex>

namespace ovdb::scripted {
namespace {

// Connections of one process may share a log file.
std::mutex& FileLock() {
  static std::mutex lock;
  return lock;
}

void AppendEscaped(std::string& line, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '\t':
        line += "\\t";
        break;
      case '\n':
        line += "\\n";
        break;
      case '\\':
        // Doubling the backslash keeps a value that really holds "\t" apart from an escaped tab.
        line += "\\\\";
        break;
      default:
        line.push_back(c);
    }
  }
}

}  // namespace

std::string ReturnName(SQLRETURN result) {
  switch (result) {
    case SQL_SUCCESS:
      return "SQL_SUCCESS";
    case SQL_SUCCESS_WITH_INFO:
      return "SQL_SUCCESS_WITH_INFO";
    case SQL_ERROR:
      return "SQL_ERROR";
    case SQL_INVALID_HANDLE:
      return "SQL_INVALID_HANDLE";
    case SQL_NO_DATA:
      return "SQL_NO_DATA";
    case SQL_STILL_EXECUTING:
      return "SQL_STILL_EXECUTING";
    case SQL_NEED_DATA:
      return "SQL_NEED_DATA";
    default:
      return std::to_string(result);
  }
}

void CallLog::SetFile(std::string path) {
  path_ = std::move(path);
  Flush();
}

void CallLog::Write(std::string_view call, const LogFields& fields, SQLRETURN result) {
  std::string line(call);
  for (const auto& [name, value] : fields) {
    line += '\t';
    line += name;
    line += '=';
    AppendEscaped(line, value);
  }
  line += "\tReturn=" + ReturnName(result);
  pending_.push_back(std::move(line));
  Flush();
}

void CallLog::Flush() {
  if (path_.empty() || pending_.empty()) return;
  const std::lock_guard guard(FileLock());
  std::ofstream file(path_, std::ios::app);
  // The lines stay queued if the file cannot be opened, so the next Write tries them again in
  // their order.
  if (!file) return;
  for (const auto& line : pending_) file << line << '\n';
  pending_.clear();
}

}  // namespace ovdb::scripted
