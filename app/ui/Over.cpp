#include "ui/Over.h"

namespace cko {

Toverwt* overwt = nullptr;

Toverwt::Toverwt(QWidget* parent) : QDialog(parent)
{
}

} // namespace cko
