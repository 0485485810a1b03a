#pragma once
// Every test function fails at a warning it did not expect: a test that
// expects one says so with QTest::ignoreMessage before it comes. Called
// from each test program's init(). The offscreen platform's notes on what
// it cannot do (grab the keyboard, raise a window, ...) are not the
// program's warnings.

#include <QRegularExpression>
#include <QTest>

namespace cko::test {

inline void failOnAnyWarning()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support ).*")));
}

} // namespace cko::test
