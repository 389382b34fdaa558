/*
 * Checks that writing to an archive opened for loading throws std::logic_error.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/DocFramework.h"

TEST(Archive, WritingToALoadingArchiveFailsInsteadOfSpinning) {
  CArchive ar(nullptr, CArchive::load);
  const char byte = 'x';
  EXPECT_THROW(ar.Write(&byte, 1), std::logic_error);
}
