// The driver's texts in the language of the user interface. One manager exists from the first
// DbInitialize to the last DbTerminate; texts are loaded without a lock while it lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/library.h"
#include "src/string_ids.h"
#include "tqlib/tqlib.h"

namespace ovdb {

class ResourceStringManager {
 public:
  ResourceStringManager() = default;
  ResourceStringManager(const ResourceStringManager&) = delete;
  ResourceStringManager& operator=(const ResourceStringManager&) = delete;
  ~ResourceStringManager() { Terminate(); }

  // Takes the module's texts: the built-in English ones, and those of other languages from the
  // files beside the module.
  void Initialize(std::u16string_view moduleName, platform::ModuleHandle module,
                  std::vector<TQLib201::SResEntry> builtIn);
  void Terminate();
  bool IsInitialized() const { return collection_ != nullptr; }

  // The text of the id in the language; empty when no table holds it.
  std::u16string Load(uint32_t id, uint32_t lcid) const;

 private:
  std::shared_ptr<const TQLib201::SResCollection> collection_;
};

// The user's choice of language in the product's settings wins; then the host's locale (an
// RFC 1766 tag such as "de-CH"); then English.
uint32_t ChooseTextLanguage(std::u16string_view locale);

// The id's text in the chosen language; empty without a manager or when no table holds it.
std::u16string LoadResourceString(const ResourceStringManager* manager, uint32_t id,
                                  std::u16string_view locale);

// The process-wide manager, made and removed by DbInitialize and DbTerminate under their lock.
void InstallResourceStringManager(std::unique_ptr<ResourceStringManager> manager);
std::unique_ptr<ResourceStringManager> RemoveResourceStringManager();
const ResourceStringManager* CurrentResourceStringManager();

// A text of the process-wide manager.
std::u16string LoadResourceString(Text id, std::u16string_view locale = {});

}  // namespace ovdb
