/*
 * Loads a small sample module in several ways and calls its one function to see that the right
 * file was found. The helpers build the module's path from the running program's own file name, so
 * the tests do not depend on the current directory. LoadedLibrary covers the ordinary loads, while
 * the plain load and free functions are used where the handles or the reference count matter.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <string>

namespace ovdb::platform {
namespace {

using AnswerFunction = int();

constexpr std::u16string_view kModuleStem = u"platform_sample_module";

// The test module is built beside the test program.
std::u16string ProgramDirectory() {
  const std::u16string program = ModuleFileName(nullptr);
  // Adding 1 keeps the separator, so /a/b/prog gives /a/b/. Without a separator rfind returns
  // npos, npos + 1 wraps to 0 and the result is empty.
  return program.substr(0, program.rfind(PathSeparator()) + 1);
}

std::u16string NativeModuleName() {
#ifdef _WIN32
  return std::u16string(kModuleStem) + u".dll";
#else
  return std::u16string(kModuleStem) + u".so";
#endif
}

// Gives -1 where the function is not found, which cannot pass for the expected 42.
int AnswerOf(const LoadedLibrary& library) {
  AnswerFunction* answer = library.Symbol<AnswerFunction>("SampleModuleAnswer");
  return answer ? answer() : -1;
}

TEST(Library, LoadsAModuleByFullPathAndFindsItsFunction) {
  const LoadedLibrary library(ProgramDirectory() + NativeModuleName());
  ASSERT_TRUE(library);
  EXPECT_EQ(AnswerOf(library), 42);
  EXPECT_EQ(library.Symbol<AnswerFunction>("NoSuchFunction"), nullptr);
  EXPECT_EQ(FindLibrarySymbol(library.Get(), nullptr), nullptr);
}

TEST(Library, TakesTheWindowsFormOfAName) {
  const std::u16string directory = ProgramDirectory();
  // Outside Windows the file on disk ends in .so, so each of these names has to be translated
  // before it can load.
  const std::u16string names[] = {
      directory + std::u16string(kModuleStem) + u".dll", directory + std::u16string(kModuleStem) + u".DLL",
      std::u16string(kModuleStem) + u".dll",  // a bare name is found beside the program
  };
  for (const std::u16string& name : names) {
    const LoadedLibrary library(name);
    EXPECT_EQ(AnswerOf(library), 42) << std::string(name.begin(), name.end());
  }
#ifndef _WIN32
  std::u16string backslashed = directory + std::u16string(kModuleStem) + u".dll";
  for (char16_t& c : backslashed) {
    if (c == u'/') c = u'\\';
  }
  // The temporary library lives to the end of the full expression, so the module is still loaded
  // while its function runs.
  EXPECT_EQ(AnswerOf(LoadedLibrary(backslashed)), 42);
#endif
}

TEST(Library, AnswersNullForWhatDoesNotLoad) {
  EXPECT_EQ(LoadLibraryFile(u""), nullptr);
  EXPECT_EQ(LoadLibraryFile(u"platform_no_such_module.dll"), nullptr);
  EXPECT_EQ(LoadLibraryFile(ProgramDirectory() + u"platform_no_such_module.dll"), nullptr);
  EXPECT_EQ(FindLibrarySymbol(nullptr, "SampleModuleAnswer"), nullptr);
  FreeLibraryModule(nullptr);
}

TEST(Library, NamesItsOwnModuleAndTheProgram) {
  // The platform code is linked into this test program, so its module is the program.
  const std::u16string program = ModuleFileName(nullptr);
  ASSERT_FALSE(program.empty());
  EXPECT_NE(ThisModule(), nullptr);
  EXPECT_EQ(ModuleFileName(ThisModule()), program);

  const LoadedLibrary library(ProgramDirectory() + NativeModuleName());
  ASSERT_TRUE(library);
  EXPECT_EQ(ModuleFileName(library.Get()), ProgramDirectory() + NativeModuleName());
}

#ifndef _WIN32
// RTLD_NOLOAD gives a handle only if the module is already in the process, but that handle counts
// as a reference too. Without the dlclose each question would itself keep the module loaded.
bool IsLoaded(const std::u16string& path) {
  void* module = dlopen(std::string(path.begin(), path.end()).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (module) dlclose(module);
  return module != nullptr;
}

TEST(Library, FreeingBalancesEachLoad) {
  const std::u16string path = ProgramDirectory() + NativeModuleName();
  // The count has to start at zero, so this also needs every earlier load in the process to have
  // been released.
  ASSERT_FALSE(IsLoaded(path));
  ModuleHandle first = LoadLibraryFile(path);
  // The bare Windows name and the full native path lead to the same file, so the loader hands back
  // the same handle and only raises its count to 2.
  ModuleHandle second = LoadLibraryFile(std::u16string(kModuleStem) + u".dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  FreeLibraryModule(first);
  EXPECT_TRUE(IsLoaded(path));
  FreeLibraryModule(second);
  EXPECT_FALSE(IsLoaded(path));
}
#endif

}  // namespace
}  // namespace ovdb::platform
