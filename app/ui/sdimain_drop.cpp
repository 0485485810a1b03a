// Files dropped on the main window: their recipes join the list.
#include "ui/sdimain.h"

#include "import.h"
#include "settings/settings_file.h"
#include "ui/progress.h"
#include "ui/seam.h"

#include <QDragEnterEvent>
#include <QApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace cko {
namespace {

// The local files a drop carries, or none when it carries anything else
// (a web address, text, a file of another machine): such a drop is refused.
QStringList localFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

QString counted(qsizetype n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// What was dropped: "2 files", "1 folder", "2 files and 1 folder".
QString droppedText(const QStringList& files)
{
    qsizetype folders = 0;
    for (const QString& f : files)
        folders += QFileInfo(f).isDir() ? 1 : 0;
    const qsizetype plain = files.size() - folders;
    if (folders == 0)
        return counted(plain, "file", "files");
    if (plain == 0)
        return counted(folders, "folder", "folders");
    return counted(plain, "file", "files") + QStringLiteral(" and ") + counted(folders, "folder", "folders");
}

// The box's text: what came in, what was cut by kind, what was skipped.
QString dropSummary(const convert::Importer& importer, const QStringList& files)
{
    QString text =
        QStringLiteral("%1 came in from %2.").arg(counted(importer.read(), "recipe", "recipes"), droppedText(files));
    if (importer.cuts() > 0) {
        text += QStringLiteral("\n\n%1 to fit:").arg(counted(importer.cuts(), "cut", "cuts"));
        const auto& byKind = importer.cutsByKind();
        for (std::size_t k = 0; k < byKind.size(); ++k)
            if (byKind[k])
                text += QStringLiteral("\n%1 %2").arg(byKind[k]).arg(convert::cutKindText(convert::CutKind(k)));
    }
    if (importer.skipped() > 0)
        text += QStringLiteral("\n\n%1 not read: a recipe or a file that could not be read.").arg(importer.skipped());
    return text;
}

// Offers the report's lines as a text file, named beside the first file.
void offerReport(const QStringList& lines, const QString& firstFile)
{
    FileDialogOptions options;
    options.save = true;
    options.title = QStringLiteral("Save the Report");
    options.filter = QStringLiteral("Text File (*.txt)");
    options.defaultSuffix = QStringLiteral("txt");
    options.fileName = QFileInfo(firstFile).absoluteDir().filePath(QStringLiteral("cookorum-report.txt"));
    options.promptCreate = false;
    options.promptReplace = true;
    const std::optional<QString> name = seam().fileDialog(options);
    if (!name)
        return;
    QSaveFile file(*name);
    const QByteArray bytes = lines.join(u'\n').toUtf8() + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        showMessage(MsgKind::Error, QStringLiteral("The report could not be written to %1.").arg(*name));
}

// Whether the window takes a drop now: once started, and not while one of
// its dialogs or boxes waits for an answer.
bool takesDrops(const TRecipeForm& window)
{
    return window.started() && !QApplication::activeModalWidget();
}

} // namespace

void TRecipeForm::dragEnterEvent(QDragEnterEvent* e)
{
    if (takesDrops(*this) && !localFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TRecipeForm::dragMoveEvent(QDragMoveEvent* e)
{
    if (takesDrops(*this) && !localFiles(e->mimeData()).isEmpty())
        e->acceptProposedAction();
    else
        e->ignore();
}

void TRecipeForm::dropEvent(QDropEvent* e)
{
    const QStringList files = takesDrops(*this) ? localFiles(e->mimeData()) : QStringList();
    if (files.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    // The drag ends first: the file manager waits for its answer while the
    // files are read and the box shows.
    QTimer::singleShot(0, this, [this, files] { runCommand([&] { addDroppedFiles(files); }); });
}

void TRecipeForm::addDroppedFiles(const QStringList& files)
{
    RecipeState& s = state();
    convert::Importer importer(convert::WordLists::standard(settingsFile.get()));
    QStringList report;
    importer.onLine = [&](const QString& line) { report << line; };
    std::vector<RecordPtr> records;
    const QString shown = files.size() == 1 ? files.front() : droppedText(files);
    ProgressScope(this, shown).run([&](const FileProgress& progress) {
        importer.onProgress = [&](const convert::ImportProgress& p) { progress(p.done, p.total); };
        for (const QString& file : files)
            importer.readInput(file);
        records = importer.takeRecords();
        return true;
    });
    if (!records.empty()) {
        // The list changes as an Add changes it.
        recipesAdded();
        // Each recipe takes its place by the insert rule; a name already
        // there is kept, and the new recipe is added beside it.
        for (RecordPtr& r : records)
            InsertRecipe(s.RecipeList, std::move(r), [] { return NameTaken::AddNew; });
        updateNumberEdit();
    }
    const QString summary = dropSummary(importer, files);
    if (report.isEmpty()) {
        showMessage(MsgKind::Information, summary);
        return;
    }
    if (showMessage(MsgKind::Confirm, summary + QStringLiteral("\n\nSave the full report to a file?"),
                    MsgButtons::YesNo)
        == MsgResult::Yes)
        offerReport(report, files.front());
}

} // namespace cko
