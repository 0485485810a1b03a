#include "ui/Worldcp.h"

namespace cko {

TWorldCup* WorldCup = nullptr;

TWorldCup::TWorldCup(QWidget* parent) : QDialog(parent)
{
}

} // namespace cko
