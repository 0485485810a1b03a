#include "ui/About.h"

namespace cko {

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
}

} // namespace cko
