#include "platform/testing/linux/odbc_files.h"

#include <odbcinst.h>
#include <stdlib.h>

#include <array>
#include <fstream>
#include <stdexcept>

#include "platform/linux/odbc_configuration.h"
#include "platform/linux/odbc_ini_files.h"
#include "platform/registry_path.h"
#include "platform/utf.h"

// Exported by libodbcinst for its own tools, without a public declaration: the system folder that
// the driver manager settled on.
extern "C" char* odbcinst_system_file_path(char* buffer);

namespace ovdb::platform::testing {
namespace {

constexpr const char* kUserFile = "user-odbc.ini";
constexpr const char* kOdbcIni = "odbc.ini";
constexpr const char* kOdbcInstIni = "odbcinst.ini";
constexpr const char* kFlushSection = "ovdb-tests";

// unixODBC learns where its system files are once per process, so the tests of a process share
// one folder, made on first use and removed when the process ends.
class ProcessFolder {
 public:
  static const std::filesystem::path& Get() {
    static const ProcessFolder folder;
    return folder.path_;
  }

 private:
  ProcessFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ovdb-odbc-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("cannot create a folder for the test's ODBC files");
    path_ = pattern;
    setenv("ODBCSYSINI", path_.c_str(), 1);
    setenv("ODBCINSTINI", kOdbcInstIni, 1);
    setenv("ODBCINI", (path_ / kUserFile).c_str(), 1);
    std::array<char, 8192> buffer{};
    const char* settled = odbcinst_system_file_path(buffer.data());
    if (!settled || settled != path_.string() || OdbcSystemFolder() != path_.string()) {
      throw std::logic_error(
          "unixODBC read its configuration before the test set an ODBC key: set ODBC keys before the first "
          "ODBC "
          "call of the test program");
    }
  }
  ~ProcessFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& file, const std::string& text) {
  const std::filesystem::path draft = file.string() + ".new";
  {
    std::ofstream out(draft, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write the test's ODBC files");
  }
  std::filesystem::rename(draft, file);
}

// libodbcinst, through which drivers read their data sources, keeps what it read for some seconds,
// and forgets it all when it writes: deleting a section that does not exist is a write that changes
// nothing. Its mode is switched to the user's file for that write; a test sets its ODBC keys while
// no connect of the program runs.
void FlushInstallerCache() {
  UWORD former = ODBC_BOTH_DSN;
  if (!SQLGetConfigMode(&former)) former = ODBC_BOTH_DSN;
  SQLSetConfigMode(ODBC_USER_DSN);
  const bool flushed = SQLWritePrivateProfileString(kFlushSection, nullptr, nullptr, kOdbcIni);
  SQLSetConfigMode(former);
  if (!flushed) throw std::runtime_error("cannot make unixODBC read the test's ODBC files anew");
}

}  // namespace

ScopedOdbcFiles::ScopedOdbcFiles() {
  ProcessFolder::Get();
  Write();
}

ScopedOdbcFiles::~ScopedOdbcFiles() {
  entries_.clear();
  try {
    Write();
  } catch (...) {
    // The files keep this test's values; the next fixture overwrites them.
  }
}

void ScopedOdbcFiles::Set(RegistryRoot root, std::u16string_view keyPath, std::u16string_view name,
                          const RegistryValue& value) {
  const std::optional<OdbcKey> key = FindOdbcKey(keyPath);
  const auto* text = std::get_if<std::u16string>(&value);
  if (!key || !text) throw std::invalid_argument("ODBC keys hold text on Linux");
  Entry entry{root == RegistryRoot::CurrentUser ? kUserFile : kOdbcIni, Utf16ToUtf8(key->name),
              Utf16ToUtf8(name), Utf16ToUtf8(*text)};
  switch (key->kind) {
    case OdbcKeyKind::DataSource:
      break;
    case OdbcKeyKind::Driver:
      if (root != RegistryRoot::LocalMachine)
        throw std::invalid_argument("drivers are the machine's on Linux");
      entry.file = kOdbcInstIni;
      break;
    case OdbcKeyKind::FileDsnSettings:
      if (!EqualNoCase(name, u"DefaultDSNDir"))
        throw std::invalid_argument("file DSNs have one setting on Linux");
      entry = {kOdbcInstIni, "ODBC", "FileDSNPath", entry.text};
      break;
  }
  if (entry.text.find_first_of("\r\n") != std::string::npos)
    throw std::invalid_argument("an ODBC setting in one line");
  std::erase_if(entries_, [&](const Entry& e) {
    return e.file == entry.file && EqualNoCase(Utf8ToUtf16(e.section), Utf8ToUtf16(entry.section)) &&
           EqualNoCase(Utf8ToUtf16(e.key), Utf8ToUtf16(entry.key));
  });
  entries_.push_back(std::move(entry));
  Write();
}

// Each section is written whole where the test first wrote to it.
void ScopedOdbcFiles::Write() const {
  for (const char* file : {kUserFile, kOdbcIni, kOdbcInstIni}) {
    std::string text;
    std::vector<bool> written(entries_.size(), false);
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (written[i] || entries_[i].file != file) continue;
      text += "[" + entries_[i].section + "]\n";
      for (size_t j = i; j < entries_.size(); ++j) {
        if (entries_[j].file == file &&
            EqualNoCase(Utf8ToUtf16(entries_[j].section), Utf8ToUtf16(entries_[i].section))) {
          text += entries_[j].key + "=" + entries_[j].text + "\n";
          written[j] = true;
        }
      }
    }
    WriteFile(ProcessFolder::Get() / file, text);
  }
  FlushInstallerCache();
}

}  // namespace ovdb::platform::testing
