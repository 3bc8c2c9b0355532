/*
 * Checks how references to environment variables are expanded, how a search path is split into
 * directories, and how a library is then looked for in them. The text tests set their variables
 * through ScopedVariable, which removes them when the test ends. The LibrarySearch tests take the
 * test module's own directory as the place to search, so ovlogger.dll has to lie beside that
 * module.
 */
#include <gtest/gtest.h>

#include "platform/library.h"
#include "src/search_path.h"
#include "tests/runtime/scoped_variable.h"
#include "tqlib/tqlib.h"

namespace {

using namespace ovdb;
using Directories = std::vector<std::u16string>;

TEST(ExpandEnvironmentReferences, ReplacesEachReferenceByItsValue) {
  const ScopedVariable root("OVDB_TEST_ROOT", "C:\\Reports");
  // This value holds a reference itself, so inserted text has to be expanded again: first
  // %OVDB_TEST_ROOT%\bin, then C:\Reports\bin.
  const ScopedVariable nested("OVDB_TEST_NESTED", "%OVDB_TEST_ROOT%\\bin");
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"no markers", u"no markers"},
      {u"%OVDB_TEST_ROOT%\\lib", u"C:\\Reports\\lib"},
      {u"[%OVDB_TEST_ROOT%][%OVDB_TEST_ROOT%]", u"[C:\\Reports][C:\\Reports]"},
      {u"%OVDB_TEST_NESTED%", u"C:\\Reports\\bin"},
      {u"a%OVDB_TEST_UNSET%b", u"ab"},
      {u"left%%right", u"leftright"},
      {u"100%", u"100"},
      // A name without its closing marker runs to the end.
      {u"x%OVDB_TEST_ROOT", u"xC:\\Reports"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ExpandEnvironmentReferences(text), expected) << TQLib201::ToUtf8(text);
  }
}

TEST(ExpandEnvironmentReferences, StopsOnAValueThatRefersToItself) {
  const ScopedVariable loop("OVDB_TEST_LOOP", "x%OVDB_TEST_LOOP%");
  // Expanding once gives x and the same reference again, so only a limit ends the work. The test
  // leaves the exact limit open: at least three rounds, and fewer than 100 characters.
  const std::u16string expanded = ExpandEnvironmentReferences(u"%OVDB_TEST_LOOP%");
  EXPECT_EQ(expanded.substr(0, 3), u"xxx");
  EXPECT_LT(expanded.size(), 100u);
}

TEST(ParseSearchPath, GivesTheDirectoriesEachWithASeparator) {
  const ScopedVariable root("OVDB_TEST_ROOT", "C:\\Reports");
  // The empty piece between the semicolons is dropped. The first directory gains a backslash,
  // while the second already ends in a slash and stays as it is.
  EXPECT_EQ(ParseSearchPath(u"%OVDB_TEST_ROOT%\\qb;;/opt/reports/lib/"),
            (Directories{u"C:\\Reports\\qb\\", u"/opt/reports/lib/"}));
  EXPECT_EQ(ParseSearchPath(u"D:\\a\\;;"), (Directories{u"D:\\a\\"}));
  EXPECT_EQ(ParseSearchPath(u";"), Directories{});
  EXPECT_EQ(ParseSearchPath(u""), Directories{});
  EXPECT_EQ(ParseSearchPath(u"%OVDB_TEST_UNSET%"), Directories{});
}

class LibrarySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto directory = GetModuleDirectory(platform::ThisModule());
    // A fatal failure in SetUp keeps the test body from running, and the empty optional from being
    // read below.
    ASSERT_TRUE(directory.has_value());
    directory_ = *directory;
  }
  std::u16string directory_;
};

TEST_F(LibrarySearch, TheModuleDirectoryKeepsItsSeparator) {
  ASSERT_FALSE(directory_.empty());
  EXPECT_EQ(directory_.back(), platform::PathSeparator());
  EXPECT_EQ(directory_ + TQLib201::FileNameOfPath(platform::ModuleFileName(platform::ThisModule()),
                                                  platform::PathSeparator()),
            platform::ModuleFileName(platform::ThisModule()));
}

TEST_F(LibrarySearch, TheFirstDirectoryThatHasTheLibraryGivesIt) {
  // A directory that does not exist is passed over and does not end the search.
  const auto library = LoadLibraryOnSearchPath(u"ovlogger.dll", u"no-such-directory;" + directory_);
  ASSERT_TRUE(library);
  EXPECT_NE(library.Symbol<int()>("GetLoggingLevel"), nullptr);
}

TEST_F(LibrarySearch, ASearchPathWithoutTheLibraryLoadsNothing) {
  EXPECT_FALSE(LoadLibraryOnSearchPath(u"ovlogger.dll", u"no-such-directory"));
  // A lone semicolon names no directory, yet it is not an empty path: the system's own search is
  // not used for it.
  EXPECT_FALSE(LoadLibraryOnSearchPath(u"ovlogger.dll", u";"));
  EXPECT_FALSE(LoadLibraryOnSearchPath(u"no-such-library.dll", directory_));
}

TEST_F(LibrarySearch, WithoutASearchPathTheSystemSearches) {
  EXPECT_TRUE(LoadLibraryOnSearchPath(u"ovlogger.dll", u""));
  EXPECT_FALSE(LoadLibraryFromDirectory(directory_ + u"no-such-library.dll"));
}

}  // namespace
