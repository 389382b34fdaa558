/*
 * Looks up commands by id and runs them, first within one table and then across a router's ordered
 * layers. Lookup is linear and the first match wins, so the order of adding entries and appending
 * layers decides which of two overlapping claims answers. Neither Execute asks the enabled rule;
 * that is left to the caller.
 */
#include "platform/CommandTable.h"

// Wraps callbacks that take no id into the id-taking form entries store. An empty enabled rule
// counts as false, and an empty handler does nothing.
CCommandTable& CCommandTable::Add(UINT id, Rule enabled, Handler handler, Rule doesSomething) {
  CommandEntry e;
  e.first = e.last = id;
  e.enabled = [enabled = std::move(enabled)](UINT) { return enabled && enabled(); };
  e.handler = [handler = std::move(handler)](UINT) {
    if (handler) handler();
  };
  // Left empty when not given, because DoesSomething tests for that to fall back on the enabled
  // rule.
  if (doesSomething) e.doesSomething = [now = std::move(doesSomething)](UINT) { return now(); };
  m_entries.push_back(std::move(e));
  return *this;
}

CCommandTable& CCommandTable::AddRange(UINT first, UINT last, std::function<bool(UINT)> enabled,
                                       std::function<void(UINT)> handler) {
  m_entries.push_back(CommandEntry{first, last, std::move(enabled), std::move(handler), {}});
  return *this;
}

// The pointer leads into the entry vector, so adding another entry may invalidate it.
const CommandEntry* CCommandTable::Find(UINT id) const {
  for (const CommandEntry& e : m_entries)
    if (e.Covers(id)) return &e;
  return nullptr;
}

bool CCommandTable::Execute(UINT id) const {
  const CommandEntry* e = Find(id);
  if (!e) return false;
  if (e->handler) e->handler(id);
  return true;
}

// The table is kept by pointer and must outlive the router's use of it.
void CCommandRouter::Append(const CCommandTable* table, std::function<bool(UINT)> before,
                            std::function<void(UINT)> after) {
  m_layers.push_back(Layer{table, std::move(before), std::move(after)});
}

const CCommandRouter::Layer* CCommandRouter::LayerOf(UINT id, const CommandEntry** entry) const {
  for (const Layer& layer : m_layers) {
    if (!layer.table) continue;
    if (const CommandEntry* e = layer.table->Find(id)) {
      *entry = e;
      return &layer;
    }
  }
  *entry = nullptr;
  return nullptr;
}

const CommandEntry* CCommandRouter::Find(UINT id) const {
  const CommandEntry* e;
  LayerOf(id, &e);
  return e;
}

bool CCommandRouter::IsEnabled(UINT id) const {
  const CommandEntry* e = Find(id);
  return e && e->enabled && e->enabled(id);
}

bool CCommandRouter::DoesSomething(UINT id) const {
  const CommandEntry* e = Find(id);
  if (!e) return false;
  return e->doesSomething ? e->doesSomething(id) : (e->enabled && e->enabled(id));
}

bool CCommandRouter::Execute(UINT id) const {
  const CommandEntry* e;
  const Layer* layer = LayerOf(id, &e);
  if (!layer) return false;
  // A refusal by the guard still returns true: the command was found, and false is kept for
  // unknown ids. The follow-up is skipped too.
  if (layer->before && !layer->before(id)) return true;
  if (e->handler) e->handler(id);
  if (layer->after) layer->after(id);
  return true;
}
