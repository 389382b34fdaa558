// The find dialog's requests carried out by the scenario view: where a search starts, what
// is selected afterwards, and when the not-found message is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/EditGlobals.h"
#include "engine/EditDoc.h"
#include "engine/EditTestUtil.h"
#include "platform/Font.h"
#include "scenario/CinderView.h"
#include "support/RecordingDC.h"
#include "support/RecordingViewHost.h"
#include "support/ViewFixture.h"
#include "view/CommandIds.h"

namespace {

// The tests hand find and replace requests straight to the view, as a dialog would, and then read
// back the document text, the selection and what the recording host noted. No window has to open:
// message boxes and dialog requests land in lists on the host, which a test can count and compare.
class FindReplace : public RecordingViewTest<CCinderView> {
 protected:
  // Dropping the selection with line -1 makes the first search start with no occurrence selected.
  // The records are cleared last, so anything the host noted during loading cannot be counted as
  // the test's own message.
  void Load(const std::string& text) {
    doc.DeleteContents();
    edittest::Fill(doc, text);
    view.OnSize(0, 800, 600);
    view.SelectRange(-1, 0, -1, 0);
    host.ClearRecords();
  }
  // Leaving FR_DOWN out is what makes a search go up, so upward tests pass false. Further flags
  // such as FR_MATCHCASE are or'ed into what by the caller.
  void Ask(DWORD what, const std::string& find, const std::string& replacement = "",
           bool down = true) {
    FindReplaceRequest r;
    r.findText = find;
    r.replaceText = replacement;
    r.flags = what | (down ? DWORD(FR_DOWN) : DWORD(0));
    view.OnFindReplace(r);
  }
  // The selection as (start line, start offset, end line, end offset); all -1 when none.
  std::vector<int> Selection() {
    TextPos s, e;
    if (!view.GetSelectionBounds(&s, &e)) return {-1, -1, -1, -1};
    return {s.nLine, s.nOffset, e.nLine, e.nOffset};
  }
  std::string Text() { return edittest::Text(doc); }
};

TEST_F(FindReplace, FindNextWalksTheOccurrencesAndWraps) {
  Load("ab x ab\r\nab");
  Ask(FR_FINDNEXT, "ab");
  EXPECT_EQ(Selection(), (std::vector<int>{0, 0, 0, 2}));
  Ask(FR_FINDNEXT, "ab");
  EXPECT_EQ(Selection(), (std::vector<int>{0, 5, 0, 7}));
  Ask(FR_FINDNEXT, "ab");
  EXPECT_EQ(Selection(), (std::vector<int>{1, 0, 1, 2}));
  Ask(FR_FINDNEXT, "ab");
  EXPECT_EQ(Selection(), (std::vector<int>{0, 0, 0, 2}));
  EXPECT_TRUE(host.messageBoxes.empty());
}

TEST_F(FindReplace, SearchingUpAfterAFindSkipsTheSelectedOccurrence) {
  Load("ab x ab x ab");
  Ask(FR_FINDNEXT, "ab");
  Ask(FR_FINDNEXT, "ab");
  ASSERT_EQ(Selection(), (std::vector<int>{0, 5, 0, 7}));
  // The occurrence at 5..7 is still selected, so the upward search has to begin before it and
  // reach 0..2; otherwise it would find the same one again.
  Ask(FR_FINDNEXT, "ab", "", false);
  EXPECT_EQ(Selection(), (std::vector<int>{0, 0, 0, 2}));
  Ask(FR_FINDNEXT, "ab", "", false);  // wraps to the end
  EXPECT_EQ(Selection(), (std::vector<int>{0, 10, 0, 12}));
}

TEST_F(FindReplace, NotFoundRemovesTheSelectionAndSaysSo) {
  Load("abc");
  view.SelectRange(0, 0, 0, 2);
  Ask(FR_FINDNEXT, "zz");
  EXPECT_EQ(Selection(), (std::vector<int>{-1, -1, -1, -1}));
  ASSERT_EQ(host.messageBoxes.size(), 1u);
  // The fixed part is written as byte escapes, so the comparison does not depend on the encoding
  // of this source file. The search text follows in quotes.
  EXPECT_EQ(host.messageBoxes[0].text, "\xD5\xD2\xB2\xBB\xB5\xBD \"zz\"");
  EXPECT_EQ(host.messageBoxes[0].caption, "Scorchpad");
  EXPECT_EQ(host.messageBoxes[0].type, UINT(MB_OK | MB_ICONINFORMATION));
}

TEST_F(FindReplace, EmptyFindTextAndClosingDoNothing) {
  Load("abc");
  Ask(FR_FINDNEXT, "");
  Ask(FR_REPLACEALL, "");
  // The closing request carries a text that does occur in the document, yet nothing may become
  // selected.
  Ask(FR_DIALOGTERM, "abc");
  EXPECT_TRUE(host.messageBoxes.empty());
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Selection(), (std::vector<int>{-1, -1, -1, -1}));
}

TEST_F(FindReplace, ReplaceReplacesTheSelectionAndSelectsTheNext) {
  Load("ab x ab");
  Ask(FR_FINDNEXT, "ab");
  Ask(FR_REPLACE, "ab", "QQQ");
  EXPECT_EQ(Text(), "QQQ x ab");
  // The replacement is one character longer, so the second occurrence has moved from 5..7 to 6..8
  // by the time it is selected.
  EXPECT_EQ(Selection(), (std::vector<int>{0, 6, 0, 8}));
  Ask(FR_REPLACE, "ab", "QQQ");
  EXPECT_EQ(Text(), "QQQ x QQQ");
  // No occurrence is left after the second replacement, so the search that follows it ends like
  // any failed one: selection gone, one message.
  EXPECT_EQ(Selection(), (std::vector<int>{-1, -1, -1, -1}));
  ASSERT_EQ(host.messageBoxes.size(), 1u);
  EXPECT_EQ(host.messageBoxes[0].text, "\xD5\xD2\xB2\xBB\xB5\xBD \"ab\"");
}

TEST_F(FindReplace, ReplaceWithNothingSelectedOnlyFinds) {
  Load("x ab");
  Ask(FR_REPLACE, "ab", "QQ");
  EXPECT_EQ(Text(), "x ab");
  EXPECT_EQ(Selection(), (std::vector<int>{0, 2, 0, 4}));
}

TEST_F(FindReplace, ReplaceOnAReadOnlyDocumentDoesNothing) {
  Load("ab ab");
  Ask(FR_FINDNEXT, "ab");
  doc.SetReadOnly(1);
  Ask(FR_REPLACE, "ab", "Q");
  EXPECT_EQ(Text(), "ab ab");
  EXPECT_EQ(Selection(), (std::vector<int>{0, 0, 0, 2}));
  Ask(FR_REPLACEALL, "ab", "Q");
  // This counts over both requests made while the document was read-only: together they show one
  // message.
  EXPECT_EQ(host.messageBoxes.size(), 1u);
}

TEST_F(FindReplace, ReplaceAllSpeaksOnlyWhenNothingWasFound) {
  Load("ab x AB ab");
  Ask(FR_REPLACEALL | FR_MATCHCASE, "ab", "c");
  // With FR_MATCHCASE the upper-case AB stays, and a successful replacement shows no message.
  EXPECT_EQ(Text(), "c x AB c");
  EXPECT_TRUE(host.messageBoxes.empty());
  Ask(FR_REPLACEALL, "zz", "c");
  EXPECT_EQ(host.messageBoxes.size(), 1u);
}

TEST_F(FindReplace, EachCommandOpensAFurtherDialog) {
  Load("abc");
  EXPECT_TRUE(view.HasCommandHandler(ID_EDIT_FIND));
  EXPECT_TRUE(view.HasCommandHandler(ID_EDIT_REPLACE));
  view.OnCommand(ID_EDIT_FIND);
  view.OnCommand(ID_EDIT_FIND);
  view.OnCommand(ID_EDIT_REPLACE);
  // True stands for find and false for replace. The repeated find command adds a second entry
  // instead of reusing the first.
  EXPECT_EQ(host.findDialogs, (std::vector<bool>{true, true, false}));
}

}  // namespace
