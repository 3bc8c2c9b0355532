#include "platform/process.h"

#include <windows.h>

#include <memory>
#include <vector>

namespace ovdb::platform {
namespace {

const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

std::string Narrow(UINT codePage, std::u16string_view text) {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  const int needed = WideCharToMultiByte(codePage, 0, wide, size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(needed), '\0');
  WideCharToMultiByte(codePage, 0, wide, size, out.data(), needed, nullptr, nullptr);
  return out;
}

}  // namespace

std::u16string GetEnvironmentText(std::u16string_view name) {
  const std::u16string key(name);
  const DWORD needed = GetEnvironmentVariableW(Wide(key), nullptr, 0);
  if (needed == 0) return {};
  std::u16string value(needed, u'\0');
  const DWORD written = GetEnvironmentVariableW(Wide(key), reinterpret_cast<wchar_t*>(value.data()), needed);
  value.resize(written < needed ? written : 0);
  return value;
}

unsigned SetProcessErrorMode(unsigned mode) {
  return SetErrorMode(mode);
}

std::u16string FromAnsi(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, nullptr, 0);
  std::u16string out(static_cast<size_t>(needed), u'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(out.data()), needed);
  return out;
}

std::string ToAnsi(std::u16string_view text) {
  return Narrow(CP_THREAD_ACP, text);
}

std::string ToSystemAnsi(std::u16string_view text) {
  return Narrow(CP_ACP, text);
}

std::u16string SystemErrorText(uint32_t code) {
  struct LocalFreer {
    void operator()(wchar_t* text) const { LocalFree(text); }
  };
  wchar_t* buffer = nullptr;
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD length =
      FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalFreer> owner(buffer);
  if (length == 0) return {};
  std::u16string text(reinterpret_cast<const char16_t*>(buffer), length);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' '))
    text.pop_back();
  return text;
}

void* ActiveWindow() {
  return GetActiveWindow();
}

}  // namespace ovdb::platform
