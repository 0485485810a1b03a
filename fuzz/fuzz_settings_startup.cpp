// The settings file through the program's start-up: arbitrary bytes as the
// settings file, then the start-up's reading of the user's words, which
// fills the combo boxes of the Add and Edit dialogs. The windows are made
// and started once, as a user starts the program; each run puts the boxes
// back to their built-in items and reads the words again. Each box
// holds its built-in items and the file's words, each word put in, one after
// the other, before the first item that sorts after it (case ignored). Then
// Customize adds a word through its command: the word stands under the
// number after the section's keys, or the command ended with "Unable to
// write to" and the file is as it was.
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "fuzz_no_sync.h"
#include "fuzz_ui_support.h"
#include "settings/choice_lists.h"
#include "ui/R_add.h"
#include "ui/Edit_rec.h"
#include "ui/sdimain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <unistd.h>

using namespace cko;

namespace {

const QString& configFolder()
{
    static const QString path = QDir::tempPath() + QStringLiteral("/cookorum-fuzz-config-%1").arg(::getpid());
    return path;
}

QStringList itemsOf(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList oneAfterTheOther(QStringList items, const QStringList& words)
{
    for (const QString& word : words) {
        qsizetype at = 0;
        while (at < items.size() && QString::compare(items.at(at), word, Qt::CaseInsensitive) <= 0)
            ++at;
        items.insert(at, word);
    }
    return items;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QDir().mkpath(configFolder());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder()));
    fuzz::startApplication("fuzz_settings_startup");
    if (defaultSettingsPath() != configFolder() + QStringLiteral("/Cookorum.ini"))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietSeam& seam = fuzz::startApplication("fuzz_settings_startup");
    const QString path = defaultSettingsPath();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const bool started = [] {
        createWindows();
        RecipeForm->show();
        while (!RecipeForm->started())
            QCoreApplication::processEvents();
        return true;
    }();
    (void)started;
    fuzz::writeFile(path, bytes);
    seam.boxes.clear();
    for (const Choice list : {Choice::Course, Choice::Effort, Choice::Group, Choice::Cuisine, Choice::Temp})
        for (QComboBox* box : {RecipeForm->findChild<TAddRecipeDlg*>()->choiceBox(list),
                               RecipeForm->findChild<TEditRecipeDlg*>()->choiceBox(list)}) {
            box->clear();
            box->addItems(entryChoices(list).items);
        }
    RecipeForm->LoadChoiceLists();
    FUZZ_CHECK(seam.boxes.isEmpty());

    const std::array<QStringList, 5> words = loadAllChoiceWords(SettingsFile(path));
    for (const Choice list : {Choice::Course, Choice::Effort, Choice::Group, Choice::Cuisine, Choice::Temp}) {
        const QStringList expected =
            oneAfterTheOther(entryChoices(list).items, words[static_cast<std::size_t>(list)]);
        FUZZ_CHECK(itemsOf(RecipeForm->findChild<TAddRecipeDlg*>()->choiceBox(list)) == expected);
        FUZZ_CHECK(itemsOf(RecipeForm->findChild<TEditRecipeDlg*>()->choiceBox(list)) == expected);
    }

    // Customize, Add Cuisine.
    const QString cuisine = QStringLiteral("Cuisine");
    const std::size_t keys = SettingsFile(path).sectionValues(cuisine).size();
    seam.answer = QStringLiteral("Fuzzberry");
    RecipeForm->findChild<QAction*>(QStringLiteral("AddCuisine"))->trigger();
    if (seam.boxes.isEmpty()) {
        FUZZ_CHECK(SettingsFile(path).readValue(cuisine, cuisine + QString::number(keys + 1)) == seam.answer);
    } else {
        FUZZ_CHECK(seam.boxes.size() == 1);
        FUZZ_CHECK(seam.boxes.front().startsWith(QStringLiteral("Unable to write to ")));
        FUZZ_CHECK(fuzz::readFile(path) == bytes);
    }
    return 0;
}
