#pragma once
// The fonts the grid tests draw and measure in, as rows of a data-driven test with a "font"
// column: the application's, a large bold one and the fixed-width one; callers add their own.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QTest>

namespace vz::test {

inline void addGridFontRows()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("application") << QApplication::font();
    QFont bold = QApplication::font();
    bold.setBold(true);
    bold.setPointSize(15);
    QTest::newRow("bold 15") << bold;
    QTest::newRow("fixed") << QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

} // namespace vz::test
