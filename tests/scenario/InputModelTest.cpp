// The input model reads records where and as FDS 5 reads them, and stays the same after
// an edit as a fresh read of the edited text.
#include "scenario/InputModel.h"

#include <gtest/gtest.h>

#include "engine/EditTestUtil.h"
#include "engine/WrapLayout.h"
#include "scenario/DocumentInput.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using scenario::InputModel;
using scenario::InputRecord;
using scenario::ValueKind;

namespace {

// A text with n line feeds gives n + 1 lines: "a\n" becomes "a" and an empty line, and an empty
// text becomes one empty line. The random edit test relies on this when it derives line counts
// from line feeds.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

// Callers pass temporaries that are gone before the records are examined, so these tests also need
// the model to keep its own copy of the text.
InputModel ReadModel(const std::string& text) {
  InputModel m;
  m.ReadText(text);
  return m;
}

}  // namespace

TEST(InputModel, FindsRecordsOnlyWhereOnlyBlanksStandBeforeTheAmpersand) {
  InputModel m = ReadModel(
      "&HEAD CHID='a' /\n"
      "\t&OBST XB=0,1,0,1,0,1 /\n"  // FDS 5 never finds this one
      "   &MESH IJK=10,10,10 /\n"
      "! &VENT XB=0,0,0,1,0,1 /\n"  // a comment
      "&TAIL /\n"
      "&SURF ID='FIRE' /\n");  // read: nothing is special about &TAIL
  ASSERT_EQ(m.Records().size(), 4u);
  EXPECT_EQ(m.Records()[0].Group(), "HEAD");
  EXPECT_EQ(m.Records()[1].Group(), "MESH");
  EXPECT_EQ(m.Records()[1].column, 3);
  // begin is the offset of the ampersand in the whole text, line feeds included: 17 characters in
  // the first line, 24 in the second and 3 blanks give 44.
  EXPECT_EQ(m.Records()[1].begin, 17 + 24 + 3);
  EXPECT_EQ(m.Records()[2].Group(), "TAIL");
  EXPECT_EQ(m.Records()[3].Id(), "FIRE");
  // The commented-out &VENT is listed neither as a record nor as unread; the one behind a tab is
  // reported with its reason.
  ASSERT_EQ(m.Unread().size(), 1u);
  EXPECT_EQ(m.Unread()[0].line, 1);
  EXPECT_EQ(m.Unread()[0].group, "OBST");
  EXPECT_EQ(m.Unread()[0].reason, scenario::UnreadRecord::Reason::TabBefore);
}

TEST(InputModel, LastHeadGivesTheChidAndOutputWithoutOne) {
  EXPECT_EQ(ReadModel("&MESH /\n").Chid(), "output");
  InputModel m = ReadModel("&HEAD CHID='first' /\n&TIME T_END=30. /\n&HEAD CHID='second ' /\n");
  // The blank at the end of the quoted value is trimmed, and the later &HEAD wins over the earlier
  // one.
  EXPECT_EQ(m.Chid(), "second");
  EXPECT_DOUBLE_EQ(m.TEnd(), 30.0);
  // Without a T_END the end time falls back to 1.0.
  EXPECT_DOUBLE_EQ(ReadModel("&HEAD /").TEnd(), 1.0);
}

TEST(InputModel, ReadsValuesAsTypedTokensWithPlaces) {
  InputModel m = ReadModel(
      "&OBST XB=3*0.0, 1.,2,\n"
      "      .5E1 SURF_ID='it''s' COLOR=\"RED\", THICKEN=.TRUE. PERMIT_HOLE=F,\n"
      "      HRRPUA=O.4 MASS_FRACTION(1:3)=0.1,, 2*/ trailing comment\n");
  ASSERT_EQ(m.Records().size(), 1u);
  const InputRecord& r = m.Records()[0];
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(r.firstLine, 0);
  EXPECT_EQ(r.lastLine, 2);
  ASSERT_EQ(r.params.size(), 7u);

  // The lookup ignores case: the record spells the name XB.
  const scenario::InputParam* xb = r.Find("xb");
  ASSERT_NE(xb, nullptr);
  // A repeated value is stored once with its count, so 3*0.0, 1., 2 and .5E1 make four values.
  // Numbers() expands the repeat and returns six: 0, 0, 0, 1, 2, 5.
  ASSERT_EQ(xb->valueCount, 4);
  const scenario::InputValue* v = r.ValuesOf(*xb);
  EXPECT_EQ(v[0].repeat, 3);
  EXPECT_EQ(r.Raw(v[0]), "3*0.0");
  EXPECT_EQ(r.Text(v[0]), "0.0");
  EXPECT_EQ(r.RowOf(v[3]), 1);
  EXPECT_EQ(r.ColumnOf(v[3]), 6);
  EXPECT_EQ(r.LineOf(v[3]), 1);
  std::vector<double> nums;
  ASSERT_TRUE(r.Numbers("XB", nums));
  EXPECT_EQ(nums, (std::vector<double>{0, 0, 0, 1, 2, 5}));

  // A doubled quote inside a quoted string stands for a single one.
  EXPECT_EQ(r.String("SURF_ID"), "it's");
  const scenario::InputParam* color = r.Find("COLOR");
  EXPECT_EQ(r.ValuesOf(*color)[0].quote, '"');
  EXPECT_EQ(r.Logical("THICKEN"), true);
  EXPECT_EQ(r.Logical("PERMIT_HOLE"), false);
  // O.4 begins with the letter O, not a zero, so it is kept as a word and not read as a number.
  EXPECT_EQ(r.ValuesOf(*r.Find("HRRPUA"))[0].kind, ValueKind::Word);

  std::vector<const scenario::InputParam*> mf = r.FindAll("MASS_FRACTION");
  ASSERT_EQ(mf.size(), 1u);
  EXPECT_EQ(r.Index(*mf[0]), "(1:3)");
  const scenario::ParamIndex index = r.IndexOf(*mf[0]);
  EXPECT_EQ(index.dims, 1);
  EXPECT_EQ(index.first[0], 1);
  EXPECT_EQ(index.last[0], 3);
  // The three values are 0.1, the gap between the two commas, and 2*. A repeat count with nothing
  // after it is one null value with repeat 2.
  ASSERT_EQ(mf[0]->valueCount, 3);
  EXPECT_EQ(r.ValuesOf(*mf[0])[1].kind, ValueKind::Null);
  EXPECT_EQ(r.ValuesOf(*mf[0])[2].kind, ValueKind::Null);
  EXPECT_EQ(r.ValuesOf(*mf[0])[2].repeat, 2);
  // The record's text stops at the closing slash; the trailing comment is not part of it.
  EXPECT_EQ(r.text.back(), '/');
}

TEST(InputModel, ValuesBeforeAnyNameAreStraysAndTheLastOfTwiceGivenHolds) {
  InputModel m = ReadModel("&OBST HRRPUA 500. T_END=1 T_END=2 /");
  const InputRecord& r = m.Records()[0];
  // HRRPUA has no equals sign, so it and 500. belong to no parameter. strays holds indices into
  // values, not the values themselves.
  ASSERT_EQ(r.strays.size(), 2u);
  EXPECT_EQ(r.Raw(r.values[std::size_t(r.strays[0])]), "HRRPUA");
  EXPECT_EQ(r.Number("T_END"), 2.0);
}

TEST(InputModel, AnUnclosedRecordEndsWhereTheNextRecordStarts) {
  InputModel m = ReadModel("&OBST XB=0,1,0,1,0,1\n  SURF_ID='A'\n&VENT XB=0,0,0,1,0,1 /\n");
  ASSERT_EQ(m.Records().size(), 2u);
  EXPECT_FALSE(m.Records()[0].closed);
  EXPECT_EQ(m.Records()[0].lastLine, 1);
  EXPECT_EQ(m.Records()[0].String("SURF_ID"), "A");
  EXPECT_TRUE(m.Records()[1].closed);
  EXPECT_EQ(m.RecordAt(1), &m.Records()[0]);
  EXPECT_EQ(m.RecordAt(2), &m.Records()[1]);
}

// After any edit the model equals one read afresh from the edited text.
TEST(InputModel, UpdateAfterEditsEqualsAFreshRead) {
  std::string text =
      "&HEAD CHID='x' /\n"
      "comment line\n"
      "&MESH IJK=10,10,10,\n"
      "      XB=0,1,0,1,0,1 /\n"
      "\t&OBST XB=0,1,0,1,0,1 /\n"
      "&SURF ID='A', COLOR='RED' /\n"
      "&OBST XB=0,1,0,1,0,1, SURF_ID='A' /\n"
      "&TAIL /\n";
  // The fixed seed makes each run perform the same edits, so the step number in a failure message
  // is enough to find the edit again.
  std::mt19937 rng(7);
  // These pieces can open, close or split records, so one edit may change a record that reaches
  // well beyond the edited line. Without its slash, for example, a record runs on to the next one.
  const std::vector<std::string> pieces = {"&", "/", "'", "\n", "\n&VENT ", " ", "X", "=1,", "\t"};
  std::vector<std::string> lines = Lines(text);
  InputModel m;
  // The lambda refers to lines itself, so after each reassignment it delivers the edited text. The
  // views it returns last only until the next reassignment.
  auto reader = [&](int i) { return std::string_view(lines[std::size_t(i)]); };
  m.Read(int(lines.size()), reader);
  for (int step = 0; step < 400; ++step) {
    // One edit: remove a span and insert a piece, at random places.
    std::string joined;
    for (std::size_t k = 0; k < lines.size(); ++k) joined += (k ? "\n" : "") + lines[k];
    std::size_t at = rng() % (joined.size() + 1);
    // The span is 0 to 3 characters long, cut off at the end of the text; at may equal the size,
    // which appends.
    std::size_t len = std::min<std::size_t>(rng() % 4, joined.size() - at);
    std::string piece = pieces[rng() % pieces.size()];
    int firstLine = int(std::count(joined.begin(), joined.begin() + std::ptrdiff_t(at), '\n'));
    // Both counts are of lines touched, so each is its line feeds plus one. Putting "\n&VENT " in
    // place of a span without a line feed removes 1 line and adds 2. The count of removed lines
    // must be taken before joined is changed.
    int removed = int(std::count(joined.begin() + std::ptrdiff_t(at),
                                 joined.begin() + std::ptrdiff_t(at + len), '\n')) + 1;
    int added = int(std::count(piece.begin(), piece.end(), '\n')) + 1;
    joined.replace(at, len, piece);
    lines = Lines(joined);
    const std::uint64_t before = m.Revision();
    // Update gets the place of the edit in old and new line counts, together with the new total,
    // and reads through reader. lines must therefore already hold the edited text.
    m.Update({firstLine, removed, added}, int(lines.size()), reader);
    EXPECT_GT(m.Revision(), before);

    InputModel fresh;
    fresh.Read(int(lines.size()), reader);
    ASSERT_EQ(m.Records().size(), fresh.Records().size()) << "step " << step << "\n" << joined;
    for (std::size_t k = 0; k < fresh.Records().size(); ++k) {
      const InputRecord& a = m.Records()[k];
      const InputRecord& b = fresh.Records()[k];
      ASSERT_EQ(a.text, b.text) << "step " << step;
      ASSERT_EQ(a.firstLine, b.firstLine) << "step " << step;
      ASSERT_EQ(a.lastLine, b.lastLine) << "step " << step;
      // Offsets and line numbers are compared for every record, so those behind the edit, whose
      // text did not change, must have been shifted too.
      ASSERT_EQ(a.begin, b.begin) << "step " << step;
      ASSERT_EQ(a.end, b.end) << "step " << step;
      ASSERT_EQ(a.params.size(), b.params.size()) << "step " << step;
      ASSERT_EQ(a.values.size(), b.values.size()) << "step " << step;
      for (std::size_t v = 0; v < a.values.size(); ++v) {
        // With the texts already equal, comparing the row, column and kind of each value checks
        // that the split into values agrees as well.
        ASSERT_EQ(a.RowOf(a.values[v]), b.RowOf(b.values[v])) << "step " << step;
        ASSERT_EQ(a.ColumnOf(a.values[v]), b.ColumnOf(b.values[v])) << "step " << step;
        ASSERT_EQ(a.values[v].kind, b.values[v].kind) << "step " << step;
      }
    }
    ASSERT_EQ(m.Unread().size(), fresh.Unread().size()) << "step " << step;
    for (std::size_t k = 0; k < fresh.Unread().size(); ++k)
      ASSERT_EQ(m.Unread()[k].line, fresh.Unread()[k].line) << "step " << step;
    ASSERT_EQ(m.Length(), fresh.Length());
  }
}

// Records read again after edits go to the end of the model's shared arrays and the old
// ones are dropped now and then; copies get views of their own. Thousands of one-record
// edits, with copies taken on the way, must leave every record as a fresh read gives it.
TEST(InputModel, ManyEditsAndCopiesKeepEveryRecordRight) {
  std::vector<std::string> lines;
  for (int k = 0; k < 300; ++k)
    lines.push_back("&OBST XB=0,1,0,1,0,1, SURF_ID='S" + std::to_string(k) + "' /");
  auto reader = [&](int i) { return std::string_view(lines[std::size_t(i)]); };
  InputModel m;
  m.Read(int(lines.size()), reader);
  std::vector<InputModel> copies;
  for (int step = 0; step < 3000; ++step) {
    const int line = step * 7919 % 300;
    lines[std::size_t(line)] = "&OBST XB=0,1,0,1,0," + std::to_string(step % 9 + 1) +
                               ", SURF_ID='T" + std::to_string(step) + "' /";
    // One line replaces one line, so line numbers stay put, but the step number gains digits and
    // the offsets of later records move.
    m.Update({line, 1, 1}, int(lines.size()), reader);
    // Copies are taken after steps 999, 1999 and 2999, with further edits to m between them.
    if (step % 1000 == 999) copies.push_back(m);
  }
  InputModel assigned;
  // Assignment to an existing model is tried as well as copy construction. The last entry in
  // copies is then a copy of an assigned model, and it is checked alongside m.
  assigned = m;
  copies.push_back(assigned);
  InputModel fresh;
  fresh.Read(int(lines.size()), reader);
  for (const InputModel* model : {&m, &copies.back()}) {
    ASSERT_EQ(model->Records().size(), fresh.Records().size());
    for (std::size_t k = 0; k < fresh.Records().size(); ++k) {
      const InputRecord& a = model->Records()[k];
      const InputRecord& b = fresh.Records()[k];
      ASSERT_EQ(a.text, b.text) << k;
      ASSERT_EQ(a.String("SURF_ID"), b.String("SURF_ID")) << k;
      ASSERT_EQ(a.Number("XB"), b.Number("XB")) << k;
    }
  }
  // An earlier copy still reads as the text did then.
  EXPECT_EQ(copies[0].Records()[999 * 7919 % 300].String("SURF_ID"), "T999");
}

// The document's own follower: edits made in the document are read again line by line,
// and the result is what a fresh read of the document gives.
TEST(DocumentModel, FollowsEditsOfTheDocument) {
  // Unwrapped, and wrapped at 9 columns so that most logical lines run on over several.
  for (const bool wrapped : {false, true}) {
    SCOPED_TRACE(wrapped ? "wrapped" : "unwrapped");
    CLumEditDoc doc;
    edittest::Fill(doc, "&HEAD CHID='a' /\r\n&MESH IJK=10,10,10 /\r\nnote\r\n&OBST XB=0,1,0,1,0,1 /");
    if (wrapped) {
      WrapContext ctx;
      ctx.nWidth = 9;
      ASSERT_TRUE(doc.WrapAll(WRAP_COLUMNS, ctx));
      // This makes sure the wrapping really split lines; otherwise the second pass would only
      // repeat the first.
      ASSERT_GT(doc.LineCount(), doc.LogicalLineCount());
    }
    scenario::DocumentModel follower;
    // The same three records are expected in both passes: wrapping must not split a record, and
    // the note line is not one.
    ASSERT_EQ(follower.Current(doc).Records().size(), 3u);
    std::mt19937 rng(11);
    const std::vector<std::string> pieces = {"&", "/", "'", "\r\n", "\r\n&VENT ", "X", "=1,"};
    for (int step = 0; step < 200; ++step) {
      TextPos end = edittest::End(doc);
      // The extra one lets the last line be chosen, and in the same way at may lie behind the last
      // character of its line.
      int line = int(rng() % std::uint32_t(end.nLine + 1));
      int length = int(edittest::Line(doc, line).size());
      TextPos at{int(rng() % std::uint32_t(length + 1)), line};
      // About one step in three erases, unless the line is empty. At the end of a line the
      // one-character span shrinks to nothing, so that step may leave the text as it was.
      if (rng() % 3 == 0 && length > 0) {
        TextPos to{std::min(length, at.nOffset + 1), line};
        if (rng() % 4 == 0 && line + 1 <= end.nLine) to = TextPos{0, line + 1};  // join lines
        edittest::Erase(doc, at, to);
      } else {
        edittest::Type(doc, at, pieces[rng() % pieces.size()]);
      }
      const scenario::InputModel& m = follower.Current(doc);
      // Read afresh from the document's whole text, by another way than the follower's.
      InputModel fresh;
      fresh.ReadText(edittest::Text(doc));
      ASSERT_EQ(m.LineCount(), fresh.LineCount()) << "step " << step;
      ASSERT_EQ(m.Records().size(), fresh.Records().size()) << "step " << step;
      for (std::size_t k = 0; k < m.Records().size(); ++k) {
        ASSERT_EQ(m.Records()[k].text, fresh.Records()[k].text) << "step " << step;
        ASSERT_EQ(m.Records()[k].firstLine, fresh.Records()[k].firstLine) << "step " << step;
      }
      // A one-time read of the document, which has no earlier state to build on, must find as many
      // records as the follower and the plain text read.
      const InputModel whole = scenario::ReadDocumentModel(doc);
      ASSERT_EQ(whole.Records().size(), fresh.Records().size()) << "step " << step;
    }
  }
}
