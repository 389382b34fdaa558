/*
 * Checks that a new document holds a single line with null text and no break flag, has length zero
 * and counts as unmodified.
 */
#include <gtest/gtest.h>

#include "engine/EditDoc.h"

TEST(EditDocLifecycle, NewDocumentIsOneEmptyLineWithoutBreak) {
  CLumEditDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  ASSERT_EQ(doc.m_nLines, 1);
  EXPECT_EQ(doc.m_pLines[0].flags & ELF_HAS_EOL, 0u);
  EXPECT_EQ(doc.m_pLines[0].nLength, 0);
  EXPECT_EQ(doc.m_pLines[0].pText, nullptr);
  EXPECT_EQ(doc.m_nLogicalLines, 1);
  EXPECT_EQ(doc.m_nDocLength, 0);
  EXPECT_FALSE(doc.IsModified());
}
