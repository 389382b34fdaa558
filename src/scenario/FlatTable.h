// A small open-addressing hash table from byte strings to a value, for the scenario check's
// name and ID lookups. The probed array holds only 8-byte slots (hash and entry number), so
// a table of a million IDs stays small and growing it moves no strings.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

inline std::uint64_t HashBytes(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h ^ (h >> 29);
}

template <class Value>
class FlatTable {
 public:
  // The value stored under `key`, or null.
  const Value* Find(std::string_view key) const {
    if (m_items.empty()) return nullptr;
    const std::uint64_t h = HashBytes(key);
    const std::uint32_t tag = std::uint32_t(h >> 32);
    for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
      const std::uint64_t s = m_slots[i];
      if (s == 0) return nullptr;
      const Item& item = m_items[std::uint32_t(s) - 1];
      if (std::uint32_t(s >> 32) == tag && item.key == key) return &item.value;
    }
  }
  // Inserts `key` with `value` unless present; returns the stored value (valid until the
  // next insertion) and whether it was inserted.
  std::pair<Value*, bool> Insert(std::string_view key, const Value& value) {
    if ((m_items.size() + 1) * 2 > m_slots.size()) Grow();
    const std::uint64_t h = HashBytes(key);
    const std::uint32_t tag = std::uint32_t(h >> 32);
    for (std::size_t i = h & m_mask;; i = (i + 1) & m_mask) {
      const std::uint64_t s = m_slots[i];
      if (s == 0) {
        m_items.push_back({std::string(key), value, h});
        m_slots[i] = (std::uint64_t(tag) << 32) | std::uint64_t(m_items.size());
        return {&m_items.back().value, true};
      }
      Item& item = m_items[std::uint32_t(s) - 1];
      if (std::uint32_t(s >> 32) == tag && item.key == key) return {&item.value, false};
    }
  }
  std::size_t Size() const { return m_items.size(); }

 private:
  struct Item {
    std::string key;
    Value value;
    std::uint64_t hash;
  };
  void Grow() {
    m_slots.assign(m_slots.empty() ? 64 : m_slots.size() * 2, 0);
    m_mask = m_slots.size() - 1;
    for (std::size_t n = 0; n < m_items.size(); ++n) {
      const std::uint64_t h = m_items[n].hash;
      std::size_t i = h & m_mask;
      while (m_slots[i] != 0) i = (i + 1) & m_mask;
      m_slots[i] = ((h >> 32) << 32) | std::uint64_t(n + 1);
    }
  }
  std::vector<std::uint64_t> m_slots;  // 0: empty; else tag << 32 | entry number + 1
  std::vector<Item> m_items;
  std::size_t m_mask = 0;
};

}  // namespace scenario
