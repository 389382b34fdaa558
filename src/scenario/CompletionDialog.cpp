/*
 * Loads completion entries, keeps them sorted by title and mirrors them into a popup list that
 * serves the scenario view. Create stores both pointers, prepares the list and loads the entries;
 * searches and hints then run on the sorted vector, whose indexes are also the list's row numbers.
 * The selected row is held here as well as in the list, and SelectRow changes both together.
 * Accepting hands the marked title to the view, then closes through the same path as cancelling.
 * The list pointer may be null, and loading, searching and hints still work then.
 */
#include "scenario/CompletionDialog.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/Process.h"
#include "platform/ViewHost.h"
#include "scenario/CinderView.h"

namespace {

// White space as the C library's isspace sees it in the "C" locale. A GBK trail byte is
// 0x40 or above, so no byte of a double-byte character is ever taken for one.
bool IsSpaceByte(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Changes only A to Z and leaves other bytes alone, so comparisons do not depend on the locale.
char FoldByte(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (FoldByte(text[i]) != FoldByte(prefix[i])) return false;
  return true;
}

bool EqualsFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithFolded(a, b);
}

bool LessFolded(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Where char is signed, bytes from 0x80 up are negative and would sort before ASCII; the
        // casts put them after it.
        return static_cast<unsigned char>(FoldByte(x)) < static_cast<unsigned char>(FoldByte(y));
      });
}

}  // namespace

std::vector<CompletionEntry> ParseCompletionEntries(std::string_view text) {
  std::vector<CompletionEntry> entries;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    // A last line without a newline runs to the end of the text; pos then lands past the end and
    // the loop stops.
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    // Moved on before the blank-line test below, whose continue would otherwise repeat the same
    // line forever.
    pos = eol + 1;
    while (!line.empty() && IsSpaceByte(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsSpaceByte(line.back())) line.remove_suffix(1);
    if (line.empty()) continue;
    CompletionEntry e;
    // Tabs count as white space in the trimming above, so tabs at either end of the line are gone
    // by now and only inner ones separate fields.
    const std::size_t tab1 = line.find('\t');
    e.title = std::string(line.substr(0, tab1));
    if (tab1 != std::string_view::npos) {
      const std::size_t tab2 = line.find('\t', tab1 + 1);
      // The length excludes both tabs: in "ab\tcd\tef" they stand at 2 and 5, so the comment is 5
      // - 2 - 1 = 2 bytes, "cd". Without a second tab it takes the rest of the line.
      e.comment = std::string(line.substr(tab1 + 1, tab2 == std::string_view::npos
                                                        ? std::string_view::npos
                                                        : tab2 - tab1 - 1));
      if (tab2 != std::string_view::npos) e.parameters = std::string(line.substr(tab2 + 1));
    }
    entries.push_back(std::move(e));
  }
  return entries;
}

std::vector<CompletionEntry> ReadCompletionFile(const std::string& path, bool* readable) {
  std::ifstream in(path, std::ios::binary);
  if (readable) *readable = bool(in);
  if (!in) return {};
  std::ostringstream bytes;
  // An empty file sets the fail bit on bytes, not on in, so it counts as readable and gives no
  // entries.
  bytes << in.rdbuf();
  if (in.bad()) {
    if (readable) *readable = false;
    return {};
  }
  return ParseCompletionEntries(bytes.str());
}

std::string CompletionFilePath() {
  // Beside the program as built; installed, the program is in bin/ and its data in
  // share/scorchpad/ of the same prefix.
  const std::string folder = platform::ExecutableFolder();
  const std::string beside = folder + "/funcs.ini";
  const std::string installed = folder + "/../share/scorchpad/funcs.ini";
  // The installed file is used only when it exists and the one beside the program does not. With
  // neither present the path beside the program is returned, so the caller still has a name to
  // report.
  if (::access(beside.c_str(), F_OK) != 0 && ::access(installed.c_str(), F_OK) == 0) return installed;
  return beside;
}

void CCompletionDialog::Create(CCinderView* view, IListPopup* list, const std::string& path) {
  m_pView = view;
  m_pList = list;
  if (m_pList) {
    std::vector<IListPopup::Column> columns;
    for (const Column& c : kColumns) columns.push_back({c.heading, c.width});
    m_pList->SetColumns(columns);
    m_pList->MoveWindow(RECT{0, 0, kWidth, kHeight});
    // A click on the list closes it, as a click anywhere in the view does; rows are
    // chosen with the keys.
    m_pList->SetOnButtonDown([this] {
      // The handler holds this dialog's address, so Destroy has to clear it before the dialog goes
      // away while the list lives on.
      if (m_pView) m_pView->HidePopups();
    });
  }
  LoadFile(path);
}

void CCompletionDialog::Destroy() {
  if (m_pList) {
    m_pList->SetOnButtonDown(nullptr);
    m_pList->Hide();
  }
  m_pList = nullptr;
  m_pView = nullptr;
}

void CCompletionDialog::SetEntries(std::vector<CompletionEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const CompletionEntry& a, const CompletionEntry& b) {
                     return LessFolded(a.title, b.title);
                   });
  m_entries = std::move(entries);
  // The old mark was an index into the replaced entries and could now name another row or none.
  m_nSelMark = -1;
  if (!m_pList) return;
  std::vector<std::vector<std::string>> rows;
  rows.reserve(m_entries.size());
  for (const CompletionEntry& e : m_entries) rows.push_back({e.title, e.comment, e.parameters});
  m_pList->SetRows(rows);
  m_pList->SetSelection(-1);
}

int CCompletionDialog::FindFirstMatch(int first, std::string_view prefix) const {
  if (prefix.empty()) return -1;
  // Goes forward without wrapping round. As the rows are sorted, the first hit from row 0 is also
  // the lowest matching title.
  for (int i = std::max(first, 0); i < GetCount(); ++i)
    if (StartsWithFolded(m_entries[std::size_t(i)].title, prefix)) return i;
  return -1;
}

bool CCompletionDialog::SelectFirstMatch(int first, std::string_view prefix) {
  const int i = FindFirstMatch(first, prefix);
  // A miss leaves the earlier selection as it was.
  if (i < 0) return false;
  SelectRow(i);
  return true;
}

std::string CCompletionDialog::GetHintFor(std::string_view word) const {
  return HintIn(m_entries, word);
}

std::string CCompletionDialog::HintIn(const std::vector<CompletionEntry>& entries,
                                      std::string_view word) {
  // With duplicate titles the earliest entry wins. A match without parameters gives the same empty
  // result as no match.
  for (const CompletionEntry& e : entries)
    if (EqualsFolded(e.title, word)) return e.parameters;
  return {};
}

void CCompletionDialog::SelectRow(int index) {
  // An index outside the rows clears the selection, which lets OnOK use any mark of 0 or more
  // without a further range check.
  m_nSelMark = index >= 0 && index < GetCount() ? index : -1;
  if (m_pList) m_pList->SetSelection(m_nSelMark);
}

bool CCompletionDialog::IsVisible() const { return m_pList && m_pList->IsVisible(); }

RECT CCompletionDialog::GetWindowRect() const {
  return m_pList ? m_pList->GetWindowRect() : RECT{0, 0, kWidth, kHeight};
}

void CCompletionDialog::ShowAt(POINT topLeft) {
  if (!m_pList) return;
  const RECT r = m_pList->GetWindowRect();
  // Only the corner moves: a 400 by 220 list shown at (50, 80) becomes 50, 80, 450, 300. Moving
  // before Show keeps it from appearing at its old place first.
  m_pList->MoveWindow(
      RECT{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)});
  m_pList->Show();
}

void CCompletionDialog::ScrollWheel(short delta) {
  if (m_pList) m_pList->ScrollWheel(delta);
}

void CCompletionDialog::OnOK() {
  const int i = m_nSelMark;
  if (i >= 0 && m_pView) m_pView->ReplaceWordBeforeCaret(m_entries[std::size_t(i)].title);
  OnCancel();
}

// Gives the focus back to the view's host and leaves the selection mark alone.
void CCompletionDialog::OnCancel() {
  if (m_pList) m_pList->Hide();
  if (m_pView && m_pView->Host()) m_pView->Host()->SetFocus();
}
