/*
 * Checks the registry that gives each request handler class one number and one object. Small
 * handler classes count their living objects, so the tests can see whether a surplus object is
 * dropped and whether the registry releases what it holds. Registering returns the number, and
 * FindHandler turns it back into the object. The second test does this from several threads at
 * once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "dbdll/odbc/logon/handler_registry.h"

namespace {

using namespace ovdb;

// Atomic, because the threads of the second test create and drop handlers at the same time.
std::atomic<int> liveHandlers{0};

// Constructor and destructor keep the count. The request function merely reports success, since
// these tests send no requests.
class CountedHandler : public DbUIRequestHandler {
 public:
  CountedHandler(HandlerRegistry* registry, std::u16string_view locale)
      : DbUIRequestHandler(registry, locale) {
    ++liveHandlers;
  }
  ~CountedHandler() override { --liveHandlers; }
  DbResult HandleRequest(std::optional<std::u16string_view>, const DbPropertyCollection*,
                         DbPropertyCollectionPtr&) override {
    return DbErr_NoError;
  }
};
class FirstHandler : public CountedHandler {
  using CountedHandler::CountedHandler;
};
class SecondHandler : public CountedHandler {
  using CountedHandler::CountedHandler;
};
// A subclass is a class of its own.
class DerivedHandler : public FirstHandler {
  using FirstHandler::FirstHandler;
};

TEST(HandlerRegistry, KeepsOneHandlerPerClassUnderNumbersInOrderOfArrival) {
  {
    HandlerRegistry registry;
    EXPECT_EQ(RegisterRequestHandler<SecondHandler>(&registry, u"de"), 0u);
    EXPECT_EQ(RegisterRequestHandler<FirstHandler>(&registry, u"en"), 1u);
    EXPECT_EQ(RegisterRequestHandler<DerivedHandler>(&registry, u"en"), 2u);
    // The second object of a class is dropped; the first keeps its locale.
    EXPECT_EQ(RegisterRequestHandler<SecondHandler>(&registry, u"fr"), 0u);
    // Four registrations leave three objects, one for each class.
    EXPECT_EQ(liveHandlers, 3);

    DbUIRequestHandler* second = registry.FindHandler(0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(typeid(*second), typeid(SecondHandler));
    EXPECT_EQ(second->locale(), u"de");
    EXPECT_EQ(second->registry(), &registry);
    EXPECT_EQ(typeid(*registry.FindHandler(2)), typeid(DerivedHandler));
    // Numbers 0 to 2 are taken, so 3 is the first one unused; the next check tries the largest
    // possible number.
    EXPECT_EQ(registry.FindHandler(3), nullptr);
    EXPECT_EQ(registry.FindHandler(0xFFFFFFFF), nullptr);
  }
  // The registry has gone out of scope and must have released its handlers.
  EXPECT_EQ(liveHandlers, 0);
  // A caller that builds no dialog has no registry and registers nothing.
  EXPECT_EQ(RegisterRequestHandler<FirstHandler>(nullptr, u"en"), std::nullopt);
  EXPECT_EQ(liveHandlers, 0);
}

TEST(HandlerRegistry, ThreadsRegisteringAtOnceAgreeOnTheNumbers) {
  HandlerRegistry registry;
  constexpr std::size_t threadCount = 8;
  // Sized before the threads start, so each thread appends to its own inner vector and the outer
  // one never moves.
  std::vector<std::vector<uint32_t>> seen(threadCount);
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < threadCount; ++t) {
      // The index is captured by value, because the loop changes it while the threads run.
      threads.emplace_back([&, t] {
        for (int round = 0; round < 200; ++round) {
          // Each thread meets the classes in its own order.
          if (t % 2 == 0) {
            seen[t].push_back(*RegisterRequestHandler<FirstHandler>(&registry, u"en"));
            seen[t].push_back(*RegisterRequestHandler<SecondHandler>(&registry, u"en"));
          } else {
            // Registers the second class first but stores the numbers as first, second, so the
            // even positions belong to FirstHandler in every thread.
            const uint32_t second = *RegisterRequestHandler<SecondHandler>(&registry, u"en");
            seen[t].push_back(*RegisterRequestHandler<FirstHandler>(&registry, u"en"));
            seen[t].push_back(second);
          }
          const uint32_t first = seen[t][seen[t].size() - 2];
          EXPECT_NE(registry.FindHandler(first), nullptr);
        }
      });
    }
  }
  // The threads were joined at the end of the block above, so their results can be read without a
  // lock.
  const uint32_t first = seen[0][0];
  const uint32_t second = seen[0][1];
  // Which class arrives first is left open; the two numbers must be 0 and 1 in either order.
  EXPECT_EQ((std::set<uint32_t>{first, second}), (std::set<uint32_t>{0, 1}));
  for (const auto& numbers : seen) {
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
      ASSERT_EQ(numbers[i], first);
      ASSERT_EQ(numbers[i + 1], second);
    }
  }
  EXPECT_EQ(typeid(*registry.FindHandler(first)), typeid(FirstHandler));
  // The 8 threads register 2 classes in 200 rounds, 3200 times together, and two objects remain.
  EXPECT_EQ(liveHandlers, 2);
}

}  // namespace
