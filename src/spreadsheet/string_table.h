#pragma once
// The shared string table of a workbook: every distinct cell text once, in order of first use;
// cells refer to a text by its index. Both the .xls and the .xlsx writer keep one.
#include <QString>
#include <cstring>
#include <vector>

namespace vz {

class SheetStringTable {
public:
    SheetStringTable() { m_slots.assign(1024, 0); }

    // The index of text, added at the end when it is new.
    quint32 indexOf(const QString &text)
    {
        const quint32 hash = hashOf(text);
        const size_t mask = m_slots.size() - 1;
        size_t at = hash & mask;
        while (const quint64 slot = m_slots[at]) {
            const quint32 i = static_cast<quint32>(slot) - 1;
            if (static_cast<quint32>(slot >> 32) == hash && sameText(m_strings[i], text))
                return i;
            at = (at + 1) & mask;
        }
        const quint32 i = static_cast<quint32>(m_strings.size());
        m_strings.push_back(text);
        m_slots[at] = static_cast<quint64>(hash) << 32 | (i + 1);
        if (m_strings.size() * 2 > m_slots.size())
            grow();
        return i;
    }

    const std::vector<QString> &strings() const { return m_strings; }
    quint32 size() const { return static_cast<quint32>(m_strings.size()); }

private:
    static bool sameText(const QString &a, const QString &b)
    {
        return a.size() == b.size() &&
            std::memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size()) * sizeof(QChar)) == 0;
    }

    // Four UTF-16 units at a time, multiplied in; good enough for a table that only ever grows.
    static quint32 hashOf(const QString &text)
    {
        const char *p = reinterpret_cast<const char *>(text.constData());
        size_t n = static_cast<size_t>(text.size()) * sizeof(QChar);
        quint64 h = 0x9E3779B97F4A7C15ull ^ n;
        while (n >= 8) {
            quint64 w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 29;
            p += 8;
            n -= 8;
        }
        if (n > 0) {
            quint64 w = 0;
            std::memcpy(&w, p, n);
            h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        }
        h ^= h >> 32;
        h *= 0x94D049BB133111EBull;
        h ^= h >> 29;
        return static_cast<quint32>(h);
    }

    void grow()
    {
        std::vector<quint64> table(m_slots.size() * 2, 0);
        const size_t mask = table.size() - 1;
        for (const quint64 slot : m_slots) {
            if (!slot)
                continue;
            size_t at = (slot >> 32) & mask;
            while (table[at])
                at = (at + 1) & mask;
            table[at] = slot;
        }
        m_slots = std::move(table);
    }

    // Each slot: the text's hash in the high half, its index + 1 in the low half; 0 when free.
    std::vector<quint64> m_slots;
    std::vector<QString> m_strings;
};

} // namespace vz
