/*
 * Checks that the driver reports itself thread-safe and accepts null when freeing.
 */
#include <gtest/gtest.h>

#include "ovdb/ovdb.h"

TEST(ThreadSafety, DriverSaysSo) {
  EXPECT_EQ(IsThreadSafe(), 1u);
}

TEST(FreeExports, AcceptNull) {
  EXPECT_EQ(DbFreeString(nullptr), DbErr_NoError);
  EXPECT_EQ(DbFreeFieldValue(nullptr), DbErr_NoError);
}
