// A plain model of the engine's undo history, one entry per undo step, for checking random
// edits, undo and redo against: the randomised edit test and the edit fuzz target both
// drive it. `Text` is whatever the caller keeps the document's text as; the model only
// stores and hands back copies of it.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/EditLine.h"
#include "engine/Undo.h"

template <typename Text>
class UndoModel {
 public:
  struct Step {
    Text text;  // the text once this step is done
    int records = 0;
    bool known = true;  // false: the base left behind when halving cut a group in two
    // The newest record of the step, as far as typing merge cares.
    bool lastInsert = false;
    int lastAction = 0, lastStartLine = 0, lastEndLine = 0, lastEndOffset = 0;
  };

  explicit UndoModel(const Text& start) { m_steps.push_back(Step{start}); }

  // Groups as the editing commands open and close them; only the outermost one counts.
  void Begin(int action) {
    if (m_depth == 0) {
      m_groupAction = action;
      m_armed = true;
    }
    ++m_depth;
  }
  void End() {
    if (--m_depth == 0) {
      m_groupAction = 0;
      m_armed = false;
    }
  }

  // After an insertion or deletion the engine records, `now` being the text after it:
  // merged into the newest record, or a new one (halving the history when it is full).
  void Record(bool insert, TextPos start, TextPos end, const Text& now, int undoLimit) {
    modified = true;
    const Step& top = m_steps[std::size_t(m_cur)];
    if (insert && m_groupAction == UA_TYPING && start.nLine == end.nLine && m_cur > 0 &&
        top.lastInsert && top.lastAction == UA_TYPING && top.lastStartLine == start.nLine &&
        top.lastEndLine == start.nLine && top.lastEndOffset == start.nOffset) {
      DropRedo();
      if (m_saveRec == DoneRecords()) m_saveRec = -1;
      m_steps[std::size_t(m_cur)].lastEndOffset = end.nOffset;
      m_steps[std::size_t(m_cur)].text = now;
      ++merges;
      return;
    }
    DropRedo();
    if (DoneRecords() == undoLimit) Halve(undoLimit);
    if (m_depth == 0 || m_armed) {
      m_armed = false;
      m_steps.push_back(Step{});
      ++m_cur;
    }
    Step& s = m_steps[std::size_t(m_cur)];
    s.text = now;
    ++s.records;
    s.lastInsert = insert;
    s.lastAction = m_groupAction;
    s.lastStartLine = start.nLine;
    s.lastEndLine = end.nLine;
    s.lastEndOffset = end.nOffset;
  }

  bool CanUndo() const { return m_cur > 0; }
  bool CanRedo() const { return std::size_t(m_cur) + 1 < m_steps.size(); }

  // The text once the engine has undone a step. Where halving cut the step's base off, the
  // text before it was never modelled: `actual()` gives the document's text to take on.
  template <typename Actual>
  const Text& Undone(Actual actual) {
    --m_cur;
    Step& s = m_steps[std::size_t(m_cur)];
    if (!s.known) {
      s.text = actual();
      s.known = true;
    }
    modified = DoneRecords() != m_saveRec;
    return s.text;
  }
  const Text& Redone() {
    ++m_cur;
    modified = DoneRecords() != m_saveRec;
    return m_steps[std::size_t(m_cur)].text;
  }
  void Saved() {
    m_saveRec = DoneRecords();
    modified = false;
  }

  int DoneRecords() const {
    int n = 0;
    for (std::size_t i = 1; i <= std::size_t(m_cur); ++i) n += m_steps[i].records;
    return n;
  }
  int TotalRecords() const {
    int n = 0;
    for (const Step& s : m_steps) n += s.records;
    return n;
  }
  bool modified = false;  // what the document's modified flag should say
  int halvings = 0, merges = 0;

 private:
  void DropRedo() {
    m_steps.resize(std::size_t(m_cur) + 1);
    if (m_saveRec > DoneRecords()) m_saveRec = -1;
  }
  // The engine halves its array when a record is due and the array is full.
  void Halve(int undoLimit) {
    int half = undoLimit / 2;
    int left = half;
    int dropped = 0;
    while (left > 0 && left >= m_steps[1].records) {
      left -= m_steps[1].records;
      m_steps.erase(m_steps.begin());
      m_steps[0].records = 0;
      ++dropped;
    }
    if (left > 0) {
      m_steps[1].records -= left;
      m_steps[0].known = false;
    }
    m_cur -= dropped;
    m_saveRec = m_saveRec >= half ? m_saveRec - half : -1;
    ++halvings;
  }

  std::vector<Step> m_steps;  // [0] is the oldest state the history can return to
  int m_cur = 0;
  int m_saveRec = 0;  // done records at the save point; -1 once it cannot come back
  int m_depth = 0;
  int m_groupAction = 0;
  bool m_armed = false;
};
