// The commands of menus, keys, toolbar and context menu, as one kind of table that the
// view, the document and the application each fill with their own: what a command does,
// when it can be chosen, and (for the context menu) whether it would do anything now.
// A router asks the tables in a fixed order; the first that has the command answers.
// Whoever changes what a rule reads (a selection, the undo history, a run that ends)
// raises CommandsChanged, and the window brings its menus up to date then, instead of
// asking every rule again and again.
#pragma once
#include <functional>
#include <vector>

#include "platform/Types.h"

struct CommandEntry {
  UINT first = 0, last = 0;  // one command, or a run of numbered ones (the recent files)
  std::function<bool(UINT)> enabled;  // menus, toolbar and keys
  std::function<void(UINT)> handler;
  // Whether the command would do anything right now (undo with history, copy with a
  // selection); the context menu greys the rest. Empty: as `enabled`.
  std::function<bool(UINT)> doesSomething;

  bool Covers(UINT id) const { return id >= first && id <= last; }
};

class CCommandTable {
 public:
  using Rule = std::function<bool()>;
  using Handler = std::function<void()>;

  // Rules for commands that can always be chosen, and for those that never can (a key
  // of the framework's that reaches nothing in this window).
  static bool Always() { return true; }
  static bool Never() { return false; }

  CCommandTable& Add(UINT id, Rule enabled, Handler handler, Rule doesSomething = {});
  CCommandTable& AddRange(UINT first, UINT last, std::function<bool(UINT)> enabled,
                          std::function<void(UINT)> handler);

  const CommandEntry* Find(UINT id) const;
  const std::vector<CommandEntry>& Entries() const { return m_entries; }
  // Runs the command's handler; false when the table has no entry for it.
  bool Execute(UINT id) const;

  // Who is told that a rule's answer may have changed; several notices in a row are
  // the listener's to gather.
  void SetChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }
  void CommandsChanged() const {
    if (m_listener) m_listener();
  }

 private:
  std::vector<CommandEntry> m_entries;
  std::function<void()> m_listener;
};

// What owns a command table: the framework's views and documents, and the application.
class CCmdTarget {
 public:
  CCommandTable& Commands() { return m_commands; }
  const CCommandTable& Commands() const { return m_commands; }

 protected:
  CCommandTable m_commands;
};

// Asks its tables in the order they were appended. Around each table's commands the owner
// may put a guard (false: the command does not run) and a follow-up.
class CCommandRouter {
 public:
  struct Layer {
    const CCommandTable* table;
    std::function<bool(UINT)> before;
    std::function<void(UINT)> after;
  };

  void Append(const CCommandTable* table, std::function<bool(UINT)> before = {},
              std::function<void(UINT)> after = {});
  const std::vector<Layer>& Layers() const { return m_layers; }

  const CommandEntry* Find(UINT id) const;
  // False for a command no table has.
  bool IsEnabled(UINT id) const;
  bool DoesSomething(UINT id) const;
  // Runs the command's handler (after its layer's guard); false when no table has it.
  bool Execute(UINT id) const;

 private:
  const Layer* LayerOf(UINT id, const CommandEntry** entry) const;
  std::vector<Layer> m_layers;
};
