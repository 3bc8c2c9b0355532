#include "platform/testing/registry_fixture.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/linux/odbc_configuration.h"
#include "platform/registry_path.h"
#include "platform/testing/linux/odbc_files.h"
#include "platform/utf.h"

namespace ovdb::platform::testing {
namespace {

struct Entry {
  std::u16string keyPath;
  std::u16string name;
  RegistryValue value;
};

// An environment variable set for the fixture's lifetime.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* former = std::getenv(name)) former_ = former;
    setenv(name, value.c_str(), 1);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() {
    if (former_) {
      setenv(name_, former_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> former_;
};

std::filesystem::path MakeDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ovdb-registry-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a directory for the test registry");
  return pattern;
}

std::string LineOf(const Entry& entry) {
  std::string line = Utf16ToUtf8(entry.name) + "=";
  if (const auto* number = std::get_if<uint32_t>(&entry.value)) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "dword:%08x", *number);
    return line + digits;
  }
  const std::string text = Utf16ToUtf8(std::get<std::u16string>(entry.value));
  if (text.find_first_of("\r\n") != std::string::npos)
    throw std::invalid_argument("a registry text in one line");
  return line + text;
}

void WriteAtomically(const std::filesystem::path& file, const std::string& text) {
  const std::filesystem::path draft = file.string() + ".new";
  {
    std::ofstream out(draft, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write the test registry");
  }
  std::filesystem::rename(draft, file);
}

}  // namespace

struct ScopedRegistry::State {
  State()
      : directory(MakeDirectory()),
        user(directory / "user.ini"),
        machine(directory / "machine.ini"),
        userVariable("OVDB_USER_REGISTRY", user.string()),
        machineVariable("OVDB_MACHINE_REGISTRY", machine.string()) {
    Write(RegistryRoot::CurrentUser);
    Write(RegistryRoot::LocalMachine);
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
  }

  std::vector<Entry>& EntriesOf(RegistryRoot root) {
    return root == RegistryRoot::CurrentUser ? userEntries : machineEntries;
  }

  // Each key becomes one section, in the order in which the test first wrote to it.
  void Write(RegistryRoot root) {
    std::vector<Entry>& entries = EntriesOf(root);
    std::string text;
    std::vector<bool> written(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
      if (written[i]) continue;
      text += "[" + Utf16ToUtf8(entries[i].keyPath) + "]\n";
      for (size_t j = i; j < entries.size(); ++j) {
        if (!written[j] && EqualNoCase(entries[j].keyPath, entries[i].keyPath)) {
          text += LineOf(entries[j]) + "\n";
          written[j] = true;
        }
      }
    }
    WriteAtomically(root == RegistryRoot::CurrentUser ? user : machine, text);
  }

  std::filesystem::path directory;
  std::filesystem::path user;
  std::filesystem::path machine;
  ScopedVariable userVariable;
  ScopedVariable machineVariable;
  std::vector<Entry> userEntries;
  std::vector<Entry> machineEntries;
  // Made when the test sets its first ODBC key.
  std::unique_ptr<ScopedOdbcFiles> odbc;
};

ScopedRegistry::ScopedRegistry() : state_(std::make_unique<State>()) {}

ScopedRegistry::~ScopedRegistry() = default;

void ScopedRegistry::Set(RegistryRoot root, std::u16string_view keyPath, std::u16string_view name,
                         const RegistryValue& value) {
  if (FindOdbcKey(keyPath)) {
    if (!state_->odbc) state_->odbc = std::make_unique<ScopedOdbcFiles>();
    state_->odbc->Set(root, keyPath, name, value);
    return;
  }
  std::vector<Entry>& entries = state_->EntriesOf(root);
  const std::u16string key(WithoutTrailingSeparator(keyPath));
  Entry* existing = nullptr;
  for (Entry& entry : entries) {
    if (EqualNoCase(entry.keyPath, key) && EqualNoCase(entry.name, name)) existing = &entry;
  }
  if (existing) {
    existing->value = value;
  } else {
    entries.push_back({key, std::u16string(name), value});
  }
  state_->Write(root);
}

}  // namespace ovdb::platform::testing
