#pragma once
// Carcass serial ranges: "first - last", numbered from 1 each time a recording or posting screen
// opens and running on from one stored record to the next while it stays open.
#include <QString>

namespace vz::slaughter {

// "1 - 25"
QString serialRangeText(int first, int last);

class SerialCounter {
public:
    int next() const { return m_next; }
    // The range a record of `count` head would get, without moving the counter.
    QString rangeFor(int count) const { return serialRangeText(m_next, lastFor(count)); }
    int lastFor(int count) const { return m_next + count - 1; }
    // Moves past a stored record of `count` head.
    void advance(int count) { m_next = lastFor(count) + 1; }
    void reset() { m_next = 1; }

private:
    int m_next = 1;
};

} // namespace vz::slaughter
