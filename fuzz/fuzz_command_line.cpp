// The command line's decoding: arbitrary bytes cut into arguments at zero
// bytes. A name that is taken reaches the file system as exactly the bytes
// given, joined by single blanks; any other is refused.
#include "data/command_line.h"
#include "fuzz_check.h"

#include <QByteArray>
#include <QFile>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> args = bytes.isEmpty() ? QList<QByteArray>() : bytes.split('\0');
    std::vector<const char*> argv{"cookorum"};
    for (const QByteArray& a : args)
        argv.push_back(a.constData());
    argv.push_back(nullptr);
    const cko::CommandLine line = cko::commandLineOf(static_cast<int>(argv.size() - 1), argv.data());
    QByteArray joined;
    for (qsizetype i = 0; i < args.size(); ++i)
        joined += (i ? " " : "") + args.at(i);
    if (line.nameable) {
        FUZZ_CHECK(QFile::encodeName(line.text) == joined);
        FUZZ_CHECK(line.text.isEmpty() == joined.isEmpty());
    } else {
        // Only bytes that are no UTF-8 are refused.
        FUZZ_CHECK(QString::fromUtf8(joined).toUtf8() != joined);
    }
    return 0;
}
