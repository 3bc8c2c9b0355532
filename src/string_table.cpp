/*
 * Turns text ids into text through one process-wide manager, held in an atomic raw pointer. A load
 * reads that pointer, chooses a language and asks the manager's collection. Nothing counts the
 * loads under way, so a manager may be replaced or destroyed only when no load still uses it.
 */
#include "src/string_table.h"

#include <atomic>

#include "src/search_path.h"

namespace ovdb {
namespace {

constexpr std::u16string_view kLanguageKey = u"Software\\Telvaro\\10.5\\Lanugage Options";
constexpr std::u16string_view kLanguageValue = u"UILangLocale";

std::atomic<ResourceStringManager*> processManager{nullptr};

}  // namespace

void ResourceStringManager::Initialize(std::u16string_view moduleName, platform::ModuleHandle module,
                                       std::vector<TQLib201::SResEntry> builtIn) {
  // Without a directory only the built-in texts are found.
  std::u16string directory = GetModuleDirectory(module).value_or(std::u16string());
  collection_ = std::make_shared<TQLib201::SResCollection>(std::move(builtIn), std::move(directory),
                                                           std::u16string(moduleName));
}

void ResourceStringManager::Terminate() {
  collection_.reset();
}

std::u16string ResourceStringManager::Load(uint32_t id, uint32_t lcid) const {
  // Before Initialize and after Terminate there is no collection, and every id then gives an empty
  // text, not a failure.
  return collection_ ? collection_->Load(id, lcid) : std::u16string();
}

uint32_t ChooseTextLanguage(std::u16string_view locale) {
  const TQLib201::Registry key(platform::RegistryRoot::CurrentUser, kLanguageKey);
  // The key is read for each load and overrules the caller: with 1036 stored, a locale of "de-CH"
  // is never converted and 1036 is returned.
  if (const auto chosen = key.ReadNumber(kLanguageValue)) return *chosen;
  if (!locale.empty()) return TQLib201::SLocale::Rfc1766ToLcid(locale);
  return TQLib201::SLocale::DefaultLcid;
}

std::u16string LoadResourceString(const ResourceStringManager* manager, uint32_t id,
                                  std::u16string_view locale) {
  if (!manager) return {};
  return manager->Load(id, ChooseTextLanguage(locale));
}

void InstallResourceStringManager(std::unique_ptr<ResourceStringManager> manager) {
  // The manager that was installed before, if any, goes with this owner.
  const std::unique_ptr<ResourceStringManager> previous(processManager.exchange(manager.release()));
}

std::unique_ptr<ResourceStringManager> RemoveResourceStringManager() {
  // The exchange leaves null behind, so later loads give empty texts and a second removal returns
  // an empty owner.
  return std::unique_ptr<ResourceStringManager>(processManager.exchange(nullptr));
}

const ResourceStringManager* CurrentResourceStringManager() {
  return processManager;
}

std::u16string LoadResourceString(Text id, std::u16string_view locale) {
  return LoadResourceString(CurrentResourceStringManager(), TextId(id), locale);
}

}  // namespace ovdb
