// A set of strings, each with a value, kept for lookups in a list that may
// hold millions of them: the texts stand end to end in one buffer and an
// open-addressed table of (hash, entry) slots finds them, so adding a text
// costs no allocation of its own and a lookup touches one slot and, when the
// hash matches, one text.
//
//   core::StringTable<std::size_t> seen;
//   if (seen.insert("ACME LLC", 0)) { /* new */ }
//   if (const std::size_t* v = seen.find("ACME LLC")) { ... }
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

template <class Value>
class StringTable {
public:
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }

    // Adds `key` with `value` unless the table holds it already (then the
    // first value stays); true when it was added.
    bool insert(std::string_view key, const Value& value) {
        const std::size_t hash = std::hash<std::string_view>{}(key);
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = slots_[i];
            if (slot.entry == EMPTY) {
                slot = {hash, entries_.size()};
                entries_.push_back({texts_.size(), key.size(), value});
                texts_.append(key);
                return true;
            }
            if (slot.hash == hash && text(slot.entry) == key) return false;
        }
    }

    // The value of `key`, or null when the table does not hold it.
    const Value* find(std::string_view key) const {
        if (entries_.empty()) return nullptr;
        const std::size_t hash = std::hash<std::string_view>{}(key);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_[i];
            if (slot.entry == EMPTY) return nullptr;
            if (slot.hash == hash && text(slot.entry) == key) return &entries_[slot.entry].value;
        }
    }

private:
    static constexpr std::size_t EMPTY = std::size_t(-1);
    struct Slot {
        std::size_t hash = 0;
        std::size_t entry = EMPTY;
    };
    struct Entry {
        std::size_t begin, length;
        Value value;
    };

    std::string_view text(std::size_t entry) const {
        return std::string_view(texts_).substr(entries_[entry].begin, entries_[entry].length);
    }

    // Twice the slots, each placed again by the hash it keeps.
    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        const std::size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.entry == EMPTY) continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].entry != EMPTY) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }

    std::string texts_;
    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
};

}  // namespace core
