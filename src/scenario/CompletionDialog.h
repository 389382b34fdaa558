// The completion list: the templates of funcs.ini beside the program, shown as a list under
// the caret while the user types. The list never keeps the focus; the scenario view drives
// it from its key and character handlers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/Types.h"

class CCinderView;
class IListPopup;

struct CompletionEntry {
  std::string title;       // inserted on accept, matched by prefix while typing
  std::string comment;     // shown only
  std::string parameters;  // the hint after the title and a space
  friend bool operator==(const CompletionEntry&, const CompletionEntry&) = default;
};

// The entries of a completion file (code-page text): one per line, each line stripped of
// surrounding white space, empty lines skipped, cut at its first two tabs into title,
// comment and parameters (further tabs stay in the parameters; the fields themselves are
// not stripped).
std::vector<CompletionEntry> ParseCompletionEntries(std::string_view text);
// The entries of the file at `path`; none when it cannot be read, and `*readable` then
// says so.
std::vector<CompletionEntry> ReadCompletionFile(const std::string& path, bool* readable = nullptr);
// funcs.ini in the program's own folder (or, installed, in ../share/scorchpad/).
std::string CompletionFilePath();

class CCompletionDialog {
 public:
  struct Column {
    const char* heading;  // code-page bytes
    int width;
  };
  // 标题, 注释, 参数.
  static constexpr Column kColumns[3] = {
      {"\xB1\xEA\xCC\xE2", 200}, {"\xD7\xA2\xCA\xCD", 300}, {"\xB2\xCE\xCA\xFD", 200}};
  static constexpr int kWidth = 400, kHeight = 220;

  // Takes the list window of `view`'s host (it may have none), gives it its columns and
  // size, and loads the entries of `path`.
  void Create(CCinderView* view, IListPopup* list, const std::string& path);
  // Lets go of the window; the dialog is inert afterwards.
  void Destroy();

  // Replaces the rows: the entries in ascending order of their titles (letter case
  // ignored); entries with equal titles keep the order they came in. No row is selected.
  void SetEntries(std::vector<CompletionEntry> entries);
  void LoadFile(const std::string& path) { SetEntries(ReadCompletionFile(path)); }
  const std::vector<CompletionEntry>& Entries() const { return m_entries; }

  // The first row from `first` (-1: 0) whose title begins with `prefix`, letter case
  // ignored; -1 when none or when the prefix is empty.
  int FindFirstMatch(int first, std::string_view prefix) const;
  // FindFirstMatch, selecting the row found; whether one was.
  bool SelectFirstMatch(int first, std::string_view prefix);
  // The parameters of the first row whose title is `word`, letter case ignored; empty
  // when none.
  std::string GetHintFor(std::string_view word) const;
  static std::string HintIn(const std::vector<CompletionEntry>& entries, std::string_view word);

  // The selected row (the selection mark), -1 when none; it survives hiding and showing.
  int GetSelectionMark() const { return m_nSelMark; }
  void SelectRow(int index);
  int GetCount() const { return int(m_entries.size()); }

  bool IsVisible() const;
  RECT GetWindowRect() const;
  // Places the window (view client coordinates, size unchanged) and shows it.
  void ShowAt(POINT topLeft);
  void ScrollWheel(short delta);

  // Accept: the word before the caret replaced by the selected row's title, as one undo
  // step; with no row selected nothing is inserted. The list closes either way.
  void OnOK();
  // Closes the list.
  void OnCancel();

 private:
  CCinderView* m_pView = nullptr;
  IListPopup* m_pList = nullptr;
  std::vector<CompletionEntry> m_entries;
  int m_nSelMark = -1;
};
