/*
 * Writes small INI files to the temporary directory and reads them back through ReadProfileString
 * and ReadProfileSection. The fixture puts the same text on disk anew for each of its tests, and
 * the expected values show how spaces, quotes, comments, repeated keys and letter case are
 * treated. Outside Windows a further test writes one text in four encodings and expects the same
 * answers from each. Throughout, a missing key, section or file is nullopt, which is distinct from
 * an empty answer.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace ovdb::platform {
namespace {

// A file DSN as the ODBC administrator writes one, with a few liberties.
constexpr std::string_view kFileDsn =
    "[ODBC]\r\n"
    "DRIVER=SQL Server\r\n"
    "  UID = sa \r\n"
    "; a comment\r\n"
    "Description=\"Sales, quoted\"\r\n"
    "WSID='desk-7'\r\n"
    "APP=\"unbalanced\r\n"
    "Language=\r\n"
    "uid=second\r\n"
    "[Other] ; where the others are\r\n"
    "SERVER=elsewhere\r\n"
    "[Empty]\r\n";

class ProfileFile : public ::testing::Test {
 public:
  // The stream is a temporary, so the file is flushed and closed before the test body runs. Binary
  // mode keeps the line ends exactly as written above.
  ProfileFile() { std::ofstream(file_, std::ios::binary) << kFileDsn; }
  ~ProfileFile() override { std::filesystem::remove(file_); }

 protected:
  std::u16string Path() const { return file_.u16string(); }

 private:
  // Test programs of several builds may run at the same time.
  std::filesystem::path file_ = std::filesystem::temp_directory_path() /
                                ("ovdb-profile-" + std::to_string(std::random_device{}()) + ".dsn");
};

TEST_F(ProfileFile, ReadsKeysOfASection) {
  struct Case {
    std::u16string_view section;
    std::u16string_view key;
    std::optional<std::u16string> text;
  };
  // UID is expected as sa, since the first of two equal keys wins and the spaces around it are
  // dropped. Quotes go only as a matching pair, so the unbalanced one in APP stays. Language is
  // present but empty, unlike PWD, which is absent, and SERVER does not leak in from the section
  // after.
  const Case cases[] = {
      {u"ODBC", u"DRIVER", u"SQL Server"},
      {u"odbc", u"driver", u"SQL Server"},
      {u"ODBC", u"UID", u"sa"},
      {u"ODBC", u"Description", u"Sales, quoted"},
      {u"ODBC", u"WSID", u"desk-7"},
      {u"ODBC", u"APP", u"\"unbalanced"},
      {u"ODBC", u"Language", u""},
      {u"ODBC", u"PWD", std::nullopt},
      {u"ODBC", u"SERVER", std::nullopt},
      {u"Other", u"Server", u"elsewhere"},
      {u"Missing", u"DRIVER", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadProfileString(Path(), c.section, c.key), c.text)
        << std::string(c.section.begin(), c.section.end()) << " " << std::string(c.key.begin(), c.key.end());
  }
}

TEST_F(ProfileFile, TakesBackslashesAsSeparatorsAndAnswersNothingForAMissingFile) {
  std::u16string path = Path();
  // Where paths already use backslashes this changes nothing; elsewhere the reader has to turn
  // them back into slashes.
  std::replace(path.begin(), path.end(), u'/', u'\\');
  EXPECT_EQ(ReadProfileString(path, u"ODBC", u"DRIVER"), u"SQL Server");
  EXPECT_EQ(ReadProfileString(Path() + u".missing", u"ODBC", u"DRIVER"), std::nullopt);
}

// A connect writes out a file DSN's pairs itself where the driver manager does not read the file.
TEST_F(ProfileFile, ReadsAWholeSectionAsSingleKeysRead) {
  // The entries come in the order of the file. The comment line is left out, and the second uid
  // does not appear because the first one stands.
  const ProfileEntries expected = {{u"DRIVER", u"SQL Server"},         {u"UID", u"sa"},
                                   {u"Description", u"Sales, quoted"}, {u"WSID", u"desk-7"},
                                   {u"APP", u"\"unbalanced"},          {u"Language", u""}};
  EXPECT_EQ(ReadProfileSection(Path(), u"odbc"), expected);
  // A section with a heading but no keys gives an empty list, while a section without a heading
  // gives nullopt.
  EXPECT_EQ(ReadProfileSection(Path(), u"Empty"), ProfileEntries());
  EXPECT_EQ(ReadProfileSection(Path(), u"Missing"), std::nullopt);
  EXPECT_EQ(ReadProfileSection(Path() + u".missing", u"ODBC"), std::nullopt);
}

#ifndef _WIN32
// Windows writes a file DSN in UTF-16 with a byte-order mark as readily as in UTF-8; its own
// profile functions read both there.
TEST(ProfileEncoding, ReadsUtf8WithOrWithoutItsMarkAndUtf16WithIt) {
  const std::u16string text =
      u"[ODBC]\r\nDRIVER=Pilot\r\nDescription=Zo\u00EB \U0001F600\r\n[Next]\r\nUID=ann\r\n";
  // Writes the byte-order mark and then each 16-bit unit in the chosen order. U+00EB becomes 00 EB
  // in big-endian form and EB 00 in little-endian form.
  const auto utf16 = [&text](bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
      const char high = static_cast<char>(unit >> 8);
      const char low = static_cast<char>(unit & 0xFF);
      // The braces build a string of exactly two characters, so a zero byte is kept and does not
      // end the text.
      bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
  };
  const std::string utf8 =
      "[ODBC]\r\nDRIVER=Pilot\r\nDescription=Zo\xC3\xAB \xF0\x9F\x98\x80\r\n[Next]\r\nUID=ann\r\n";
  struct Case {
    const char* form;
    std::string bytes;
  };
  const Case cases[] = {
      {"UTF-8", utf8},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8},
      {"UTF-16LE with its mark", utf16(false)},
      {"UTF-16BE with its mark", utf16(true)},
  };
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("ovdb-encoded-" + std::to_string(std::random_device{}()) + ".dsn");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    // Each form replaces the one before it in the same file, and the temporary stream closes it
    // before the first read.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(ReadProfileString(file.u16string(), u"odbc", u"driver"), u"Pilot");
    EXPECT_EQ(ReadProfileString(file.u16string(), u"ODBC", u"Description"), u"Zo\u00EB \U0001F600");
    // The outer parentheses keep the macro from taking the comma inside the braces for one between
    // its own arguments.
    EXPECT_EQ(ReadProfileSection(file.u16string(), u"Next"), (ProfileEntries{{u"UID", u"ann"}}));
  }
  std::filesystem::remove(file);
}
#endif

}  // namespace
}  // namespace ovdb::platform
