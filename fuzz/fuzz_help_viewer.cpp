// The help file through the viewer: arbitrary bytes as the help file, the
// viewer asked for its contents, then every topic shown and painted
// offscreen. A file the reader takes shows each topic; one it refuses gets
// the viewer's one report and nothing on the screen. A topic that names an
// image, a style sheet or a file is shown without fetching it, and no
// showing takes long (libFuzzer's -timeout), much memory (-rss_limit_mb) or
// much stack.
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "fuzz_ui_support.h"
#include "help/help_file.h"
#include "ui/help_access.h"
#include "ui/helpviewer.h"

#include <QDir>
#include <QImage>
#include <QTextBrowser>
#include <unistd.h>

using namespace cko;

namespace {

// Two names in turn, so that the viewer reads every file anew.
QString scratchFile(int run)
{
    return QDir::tempPath() + QStringLiteral("/cookorum-fuzz-help-%1-%2.hlp").arg(::getpid()).arg(run % 2);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startApplication("fuzz_help_viewer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::QuietSeam& seam = fuzz::startApplication("fuzz_help_viewer");
    static int run = 0;
    const QString path = scratchFile(run++);
    fuzz::writeFile(path, QByteArrayView(data, static_cast<qsizetype>(size)));
    const help::LoadResult loaded = help::loadHelpFile(path);
    setHelpFile(path);
    seam.boxes.clear();
    const bool shown = HelpViewer::request(HelpContents, 0, QString());
    FUZZ_CHECK(shown == (loaded.status == help::LoadResult::Status::Ok));
    HelpViewer* v = HelpViewer::current();
    FUZZ_CHECK(v);
    if (!shown) {
        FUZZ_CHECK(seam.boxes.size() == 1);
        FUZZ_CHECK(v->file() == nullptr);
        return 0;
    }
    FUZZ_CHECK(seam.boxes.isEmpty());
    const int topics = static_cast<int>(v->file()->topics().size());
    static QImage canvas(400, 300, QImage::Format_ARGB32);
    for (int i = 0; i < topics; ++i) {
        v->showTopic(i);
        FUZZ_CHECK(v->topicIndex() == i);
        // Laid out whole and painted, which is where images are asked for.
        v->Browser->document()->size();
        v->Browser->viewport()->render(&canvas);
    }
    return 0;
}
