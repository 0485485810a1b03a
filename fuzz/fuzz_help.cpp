// The help file parser and the help macro parser on arbitrary bytes. A file
// is taken whole or refused with a reason; what it gives is found again by
// number, identifier, link and search, and a macro built from a topic's
// identifier leads back to it.
#include "fuzz_check.h"
#include "help/help_file.h"

#include <QSet>

using namespace cko;
using namespace cko::help;

namespace {

void checkMacro(const QString& macro)
{
    const std::optional<QString> id = parseJumpIdMacro(macro);
    if (!id)
        return;
    FUZZ_CHECK(isValidIdentifier(*id));
    FUZZ_CHECK(macro == QStringLiteral("JumpID(\"\",\"") + *id + QStringLiteral("\")"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkMacro(QString::fromUtf8(bytes));
    checkMacro(fuzz::utf16Text(data, size));

    QString error;
    const std::optional<HelpFile> file = HelpFile::parse(bytes, &error);
    if (!file) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    FUZZ_CHECK(file->contentsIndex() >= 0 && file->usingHelpIndex() >= 0);
    QSet<int> numbers;
    QSet<QString> ids;
    const QList<HelpTopic>& topics = file->topics();
    for (int i = 0; i < topics.size(); ++i) {
        const HelpTopic& t = topics.at(i);
        FUZZ_CHECK(t.number > 0 || !t.id.isEmpty());
        FUZZ_CHECK(!t.title.isEmpty());
        // A topic that was taken keeps within the bounds of what is shown.
        FUZZ_CHECK(t.body.size() <= kMaxTopicSize);
        FUZZ_CHECK(checkBodyShape(t.body).isEmpty());
        if (t.number > 0) {
            FUZZ_CHECK(!numbers.contains(t.number));
            numbers.insert(t.number);
            FUZZ_CHECK(file->indexOfNumber(t.number) == i);
            FUZZ_CHECK(file->indexOfLink(QStringLiteral("topic:%1").arg(t.number)) == i);
        }
        if (!t.id.isEmpty()) {
            FUZZ_CHECK(isValidIdentifier(t.id));
            FUZZ_CHECK(!ids.contains(t.id));
            ids.insert(t.id);
            FUZZ_CHECK(file->indexOfId(t.id) == i);
            FUZZ_CHECK(file->indexOfLink(QStringLiteral("topic:") + t.id) == i);
            const std::optional<QString> back =
                parseJumpIdMacro(QStringLiteral("JumpID(\"\",\"") + t.id + QStringLiteral("\")"));
            FUZZ_CHECK(back && *back == t.id);
        }
        FUZZ_CHECK(file->search(t.title).contains(i));
        for (const QString& k : t.keywords)
            if (!k.trimmed().isEmpty())
                FUZZ_CHECK(file->search(k).contains(i));

        // Every link in the body resolves to a topic or to nothing.
        qsizetype at = 0;
        while ((at = t.body.indexOf(QLatin1String("href=\""), at)) >= 0) {
            at += 6;
            const qsizetype end = t.body.indexOf(QLatin1Char('"'), at);
            if (end < 0)
                break;
            const int target = file->indexOfLink(t.body.mid(at, end - at));
            FUZZ_CHECK(target >= -1 && target < topics.size());
            at = end;
        }
    }
    FUZZ_CHECK(file->search(QString()).size() == topics.size());
    return 0;
}
