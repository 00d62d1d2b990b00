#include "documents/document_choice_dialog.h"

#include "core/radio_group.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "printing/document_parameters.h"

#include <QSpinBox>

#include <algorithm>

namespace zel {

DocumentChoiceDialog::DocumentChoiceDialog(int kind, QWidget* parent) : QDialog(parent), kind_(kind) {}

int DocumentChoiceDialog::chosenSeries() const
{
    return HasSingleSeries() ? 0 : std::max(0, RadioGroup1->itemIndex());
}

void DocumentChoiceDialog::Preset(int number, int year, int series)
{
    filling_ = true;
    if (series >= 0 && series < RadioGroup1->count())
        RadioGroup1->setItemIndex(series);
    SpinEdit5->setValue(year);
    SpinEdit4->setValue(number);
    filling_ = false;
}

void DocumentChoiceDialog::ApplyChoice()
{
    CurrentDocumentKind = kind_;
    CurrentDocumentYear = SpinEdit5->value();
    SetCurrentSeriesIndex(chosenSeries());
    CurrentDocumentNumber = SpinEdit4->value();
}

void DocumentChoiceDialog::Reload(bool preset)
{
    CurrentDocumentYear = SpinEdit5->value();
    SetCurrentSeriesIndex(chosenSeries());
    LoadCurrentDocumentParameters();
    if (!preset) {
        GetNextDocumentNumber();
        filling_ = true;
        SpinEdit4->setValue(std::max(0, CurrentDocumentNumber - 1));
        filling_ = false;
    }
    LoadDocument();
}

}  // namespace zel
