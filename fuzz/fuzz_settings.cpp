// The settings file: arbitrary bytes read by the choice-list loader, then a
// word added. Reading never fails on damage, and a write that succeeds reads
// back as written while every other key keeps its value.
#include "data/ansi_text.h"
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "fuzz_no_sync.h"
#include "settings/choice_lists.h"

#include <QDir>
#include <unistd.h>

using namespace cko;

namespace {

const QString& scratchFile()
{
    static const QString path = QDir::tempPath() + QStringLiteral("/cookorum-fuzz-%1.ini").arg(::getpid());
    return path;
}

// What reading gives back for a written value: one line, code page
// characters only, blanks at the ends kept by the quotes.
QString expectedBack(QString value)
{
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return ansi::toUnicode(ansi::fromUnicode(value, '?'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first bytes choose the section and the word; the rest is the file.
    if (size < 2)
        return 0;
    const QString section = choiceSections()[data[0] % 5];
    const std::size_t wordLength = data[1] % 24;
    if (size < 2 + wordLength)
        return 0;
    const QString word = ansi::toUnicode(std::string_view(reinterpret_cast<const char*>(data + 2), wordLength))
                             .left(kChoiceWordLength);
    const char* file = reinterpret_cast<const char*>(data + 2 + wordLength);
    const qint64 fileSize = static_cast<qint64>(size - 2 - wordLength);
    fuzz::writeFile(scratchFile(), QByteArrayView(file, fileSize));
    const SettingsFile settings(scratchFile());

    for (const QString& s : choiceSections()) {
        const QStringList words = loadChoiceWords(settings, s);
        for (const QString& w : words)
            FUZZ_CHECK(w.size() <= kChoiceWordLength);
        const QStringList keys = settings.keyNames(s);
        const auto values = settings.sectionValues(s);
        FUZZ_CHECK(static_cast<std::size_t>(keys.size()) == values.size());
        FUZZ_CHECK(words.size() <= keys.size());
        for (std::size_t i = 0; i < values.size() && i < 16; ++i) {
            FUZZ_CHECK(values[i].first == keys.at(static_cast<qsizetype>(i)));
            FUZZ_CHECK(settings.readValue(s, values[i].first) == values[i].second);
        }
    }

    // Adding the word: the section's old words stay under their numbers and
    // the new one follows them; the other sections are untouched.
    std::vector<std::vector<std::pair<QString, QString>>> before;
    for (const QString& s : choiceSections())
        before.push_back(settings.sectionValues(s));
    QStringList oldWords;
    for (const auto& e : settings.sectionValues(section))
        oldWords << e.second;
    if (!addChoiceWord(settings, section, word))
        return 0;
    oldWords << word;
    // A value that is already in the file as it stands is not rewritten.
    for (qsizetype i = 0; i < oldWords.size(); ++i) {
        const QString back = settings.readValue(section, section + QString::number(i + 1));
        FUZZ_CHECK(back == oldWords.at(i) || back == expectedBack(oldWords.at(i)));
    }
    for (std::size_t k = 0; k < choiceSections().size(); ++k) {
        const QString& s = choiceSections()[k];
        if (s == section)
            continue;
        const auto after = settings.sectionValues(s);
        FUZZ_CHECK(after == before[k]);
    }
    return 0;
}
