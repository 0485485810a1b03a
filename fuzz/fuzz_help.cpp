// The help file parser, the help macro parser and the markup the viewer is
// given, on arbitrary bytes. A file is taken whole or refused with a reason;
// what it gives is found again by number, identifier, link and search, and a
// macro built from a topic's identifier leads back to it. The markup written
// for any text, a help file or not, is well formed and within its bounds.
#include "fuzz_check.h"
#include "help/help_file.h"
#include "help/topic_markup.h"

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

// Markup as the viewer's writer writes it: every "<" starts one of its own
// tags (text has "&lt;"), every element is closed in order, and nothing
// nests deeper than the bounds.
void checkWritten(const QString& m)
{
    QList<QStringView> open;
    int tables = 0;
    for (qsizetype i = m.indexOf(QLatin1Char('<')); i >= 0; i = m.indexOf(QLatin1Char('<'), i + 1)) {
        const qsizetype end = m.indexOf(QLatin1Char('>'), i);
        FUZZ_CHECK(end > i);
        const QStringView tag = QStringView(m).mid(i + 1, end - i - 1);
        FUZZ_CHECK(!tag.isEmpty() && !tag.contains(QLatin1Char('<')));
        if (tag.endsWith(QLatin1String(" /"))) {
            FUZZ_CHECK(tag == QLatin1String("br /") || tag == QLatin1String("hr /"));
        } else if (tag.startsWith(QLatin1Char('/'))) {
            FUZZ_CHECK(!open.isEmpty() && open.last() == tag.mid(1));
            if (open.takeLast() == QLatin1String("table"))
                --tables;
        } else {
            const QStringView name = tag.left(tag.indexOf(QLatin1Char(' ')));
            open << name;
            FUZZ_CHECK(open.size() <= kMaxNesting);
            if (name == QLatin1String("table"))
                FUZZ_CHECK(++tables <= kMaxTableNesting);
        }
        i = end;
    }
    FUZZ_CHECK(open.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkMacro(QString::fromUtf8(bytes));
    checkMacro(fuzz::utf16Text(data, size));
    checkWritten(topicMarkup(QString::fromUtf8(bytes)));
    checkWritten(topicMarkup(fuzz::utf16Text(data, size)));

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
        checkWritten(topicMarkup(t.body));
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
