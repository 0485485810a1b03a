#include "ui/program_look.h"

#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>

namespace cko {

QPalette programPalette()
{
    // Qt derives the roles from the face colour: white fields, black text,
    // the bevel shades around the face.
    const QColor face(0xEF, 0xEF, 0xEF);
    QPalette derived(face);
    derived.setColor(QPalette::All, QPalette::Window, face);
    derived.setColor(QPalette::All, QPalette::Highlight, QColor(0x30, 0x8C, 0xC6));
    derived.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
    derived.setColor(QPalette::All, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xDC));
    derived.setColor(QPalette::All, QPalette::ToolTipText, Qt::black);
    derived.setColor(QPalette::All, QPalette::Link, QColor(0x00, 0x00, 0xFF));
    derived.setColor(QPalette::All, QPalette::LinkVisited, QColor(0x80, 0x00, 0x80));
    derived.setColor(QPalette::All, QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
    derived.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x91, 0x91, 0x91));

    // Each role set explicitly, so that the palette resolves fully and a
    // theme change at run time leaves it alone.
    QPalette palette;
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        const auto group = static_cast<QPalette::ColorGroup>(g);
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            if (role == QPalette::NoRole)
                continue;
            palette.setBrush(group, role, derived.brush(group, role));
        }
    }
    return palette;
}

namespace {

bool firstPaintDone = false;

// Fusion, but without the menu bar's extension picture until the main
// window has been painted; everything else is Fusion's own.
class ProgramStyle final : public QProxyStyle {
public:
    explicit ProgramStyle(QStyle* fusion) : QProxyStyle(fusion) {}

    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override
    {
        if (!firstPaintDone && picture == SP_ToolBarHorizontalExtensionButton && qobject_cast<const QMenuBar*>(widget))
            return QIcon();
        return QProxyStyle::standardIcon(picture, option, widget);
    }
};

} // namespace

void useProgramLook()
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new ProgramStyle(fusion));
    QApplication::setPalette(programPalette());
}

void givePicturesAfterFirstPaint(QWidget* bar)
{
    firstPaintDone = true;
    if (!bar)
        return;
    if (auto* extension = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"), Qt::FindDirectChildrenOnly))
        if (extension->icon().isNull())
            extension->setIcon(bar->style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, bar));
}

} // namespace cko
