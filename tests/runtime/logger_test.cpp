// The tests run in the order written: the last leaves the logger failed, and a failed logger stays
// off for the life of the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/library.h"
#include "platform/testing/registry_fixture.h"
#include "src/search_path.h"
#include "src/tracing.h"
#include "tests/runtime/scoped_variable.h"
#include "tqlib/tqlib.h"

namespace {

using namespace ovdb;

constexpr std::u16string_view kLoggerKey = u"Software\\Quillmont\\10.0\\Oravex Reports";

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  // Binary mode keeps a carriage return in the line, so a line ended by CR LF would fail the exact
  // match in the first test.
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

class Logger : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto directory = GetModuleDirectory(platform::ThisModule());
    ASSERT_TRUE(directory.has_value());
    binDirectory_ = *directory;
  }
  // Runs after a failed assertion too, so no test leaves its logger loaded for the next.
  void TearDown() override { UnloadLogger(); }

  // Sets the directory in which LoadLogger looks for the logger, so it must be called before
  // loading.
  void UseCommonFiles(const std::u16string& directory) {
    registry_.Set(platform::RegistryRoot::LocalMachine, kLoggerKey, u"CommonFiles", directory);
  }

  std::u16string binDirectory_;
  // As a member it outlives TearDown, so the logger is unloaded before this object is destroyed.
  platform::testing::ScopedRegistry registry_;
};

TEST_F(Logger, WritesWholeLinesFromManyThreadsUpToLevelTwenty) {
  const std::filesystem::path logFile = std::filesystem::temp_directory_path() / "ovdb_logger_test.log";
  // A file left from an earlier run would spoil the exact count of lines.
  std::filesystem::remove(logFile);
  const ScopedVariable file("OVLOGGER_FILE", logFile.string().c_str());
  // The logger asks for more than the driver ever writes.
  const ScopedVariable level("OVLOGGER_LEVEL", "30");
  UseCommonFiles(binDirectory_);

  LoadLogger(-1, 0);
  ASSERT_TRUE(IsLoggerActive());
  // The 30 asked for is cut down to the cap, which is why messages of levels 21, 25 and 30 must
  // not appear below.
  EXPECT_EQ(GetTraceLevel(), kMaxTraceLevel);
  EXPECT_TRUE(IsTraceLevelEnabled(TraceLevel::Progress));
  EXPECT_FALSE(IsTraceLevelEnabled(TraceLevel::ConnectionString));

  constexpr int kThreads = 8;
  constexpr int kLinesEach = 50;
  // Written by a single thread, in its first round, and read only after the joins, so it needs no
  // lock.
  uint32_t traceLine = 0;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &traceLine] {
      for (int i = 0; i < kLinesEach; ++i) {
        // The literal is split before the final "e", which is a hexadecimal digit and would
        // otherwise be taken into the escape \x9F.
        const std::u16string text =
            TQLib201::FromUtf8("thread " + std::to_string(t) + " line " + std::to_string(i) +
                               " Gr\xC3\xBC\xC3\x9F"
                               "e");
        // Trace and __LINE__ must stay on one source line, because the number is compared with the
        // one that the logger wrote.
        const uint32_t line = (Trace(TraceLevel::Progress, text), __LINE__);
        if (t == 0 && i == 0) traceLine = line;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  Trace(TraceLevel::ConnectionString, u"never: level 21");
  Trace(TraceLevel::FieldValue, u"never: level 30");
  TraceMessage("unit.cpp", 7, u"never: above the cap", 25);

  // Unloading comes before the file is read; the trace after it must reach no file.
  UnloadLogger();
  EXPECT_FALSE(IsLoggerActive());
  Trace(TraceLevel::Failure, u"never: unloaded");

  const std::regex layout(
      R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z 20 tests/runtime/logger_test\.cpp:(\d+) thread (\d+) line (\d+) Grüße$)");
  // Each pair of thread and line number may occur once, so a repeated line fails at the insertion.
  // Lines mixed together fail the layout before that.
  std::set<std::pair<int, int>> seen;
  const auto lines = ReadLines(logFile);
  for (const std::string& line : lines) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, layout)) << line;
    EXPECT_EQ(std::stoul(match[1]), traceLine);
    EXPECT_TRUE(seen.emplace(std::stoi(match[2]), std::stoi(match[3])).second) << line;
  }
  // Eight threads with 50 lines each make 400. Together with 400 distinct pairs this shows that no
  // line was lost.
  EXPECT_EQ(lines.size(), static_cast<size_t>(kThreads * kLinesEach));
  EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLinesEach));
  std::filesystem::remove(logFile);
}

TEST_F(Logger, WithoutItsOwnLevelGetsOnlyLinesOfLevelZeroAndBelow) {
  // Another logger, in a directory of its own; the path ends with a separator because the file
  // name is appended to it directly below.
  const std::u16string directory = binDirectory_ + u"minimal_logger" + platform::PathSeparator();
  UseCommonFiles(directory);
  LoadLogger(-1, 0);
  ASSERT_TRUE(IsLoggerActive());
  EXPECT_EQ(GetTraceLevel(), 0);

  TraceMessage("unit.cpp", 1, u"level 1", 1);
  TraceMessage("unit.cpp", 2, u"level 0", 0);
  TraceMessage("unit.cpp", 3, u"level 20", 20);

  // Opening the same library again gives the copy already loaded, so its record of received levels
  // can be read. This has to happen before TearDown unloads the logger.
  const platform::LoadedLibrary logger(directory + u"ovlogger.dll");
  const auto received = logger.Symbol<uint32_t(uint32_t*, uint32_t)>("ReceivedLevels");
  ASSERT_NE(received, nullptr);
  uint32_t levels[4] = {};
  // The array starts out as zeros, so levels[0] proves nothing by itself; the count of 1 shows
  // that levels 1 and 20 were held back.
  ASSERT_EQ(received(levels, 4), 1u);
  EXPECT_EQ(levels[0], 0u);
}

TEST_F(Logger, WithoutCommonFilesTracingStaysOffAndNothingFails) {
  const std::filesystem::path logFile = std::filesystem::temp_directory_path() / "ovdb_logger_off.log";
  std::filesystem::remove(logFile);
  const ScopedVariable file("OVLOGGER_FILE", logFile.string().c_str());
  // A high level is set on purpose, so that tracing can be off only because no logger was found.
  const ScopedVariable level("OVLOGGER_LEVEL", "20");

  LoadLogger(-1, 0);
  EXPECT_FALSE(IsLoggerActive());
  EXPECT_FALSE(IsTraceLevelEnabled(TraceLevel::Failure));
  Trace(TraceLevel::Failure, u"nowhere");
  // The failed attempt is not repeated, even once the logger could be found.
  UseCommonFiles(binDirectory_);
  LoadLogger(-1, 0);
  EXPECT_FALSE(IsLoggerActive());
  Trace(TraceLevel::Failure, u"nowhere");
  // Neither attempt may have created the file, including the one made after the directory was set.
  EXPECT_FALSE(std::filesystem::exists(logFile));
}

}  // namespace
