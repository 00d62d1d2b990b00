#include "masterdata/search_window_furniture.h"

#include "archive/archive_model.h"
#include "archive/role_accessors.h"
#include "masterdata/search_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QCheckBox>

namespace zel {

// pending: the hints, the grid hint and the translation of the captions.
void SetSearchCaptions(TFormRicer& form, const QString& caption, bool allowNew)
{
    form.setWindowTitle(caption);
    form.LabelSeleziona->setText(QStringLiteral("Seleziona ") + caption);
    form.GroupConfirm->setTitle(QStringLiteral(" ") + caption + QStringLiteral(" "));
    form.CheckSingleSelection->setText(QStringLiteral("Seleziona un solo ") + GetElementNameSingular(form.Engine.archive));
    form.ButtonNew->setVisible(allowNew);
}

// pending: "Gruppi", "Rapida", "D. Base", "Catalogo", the photo buttons and the option check box.
void SetupSearchOptionButtons(TFormRicer&) {}

// pending: the caption variants by count, the marked counter and the menu items.
void UpdateSearchCounters(TFormRicer& form)
{
    const SearchEngine& e = form.Engine;
    form.LabelShown->setText((e.shownCount > 0 ? QString::number(e.shownCount) : QString()) + QStringLiteral(" / ") +
                             QString::number(e.totalCount));
    form.ButtonSearchTable->setText(QStringLiteral("Ricerca sui ") + QString::number(e.shownCount));
    form.ButtonSearchTable->setVisible(e.shownCount > 0);
    form.ButtonShowAll->setVisible(e.shownCount != e.totalCount);
    form.ButtonAllShown->setVisible(e.allowAll && e.shownCount > 1);
    form.ButtonWholeArchive->setVisible(e.allowAll);
    form.ButtonConfirm->setVisible(e.ConfirmButtonVisible());
}

// pending: the value history of the archive kind.
void LoadSearchValueHistory(TFormRicer& form)
{
    form.HistoryArchive = form.Engine.archive;
}

// pending: the value history of slot 1.
void AddSearchValueToHistory(TFormRicer&) {}

// pending: the column-width file of the archive.
void SaveSearchColumnWidths(TFormRicer&) {}

// pending: fitting the grid's columns to their texts.
void FitSearchColumnWidths(TFormRicer&) {}

// pending: the value history, the archive's search options and the window position.
void StoreSearchWindowOnClose(TFormRicer& form)
{
    if (form.Engine.archive)
        form.Engine.archive->DAT.RicSoloLettNumAttOk = form.Engine.lettersAndDigitsOnly;
}

// pending: the group search file of the archive.
bool GroupSearchButtonShown(const TFormRicer&)
{
    return false;
}

// pending: the quick search option of the archive.
bool QuickSearchButtonShown(const TFormRicer&)
{
    return false;
}

// pending: the production module's bill-of-materials button.
bool BomButtonShown(const TFormRicer&)
{
    return false;
}

// pending: the option check box.
bool SearchOptionCheckedAndShown(const TFormRicer&)
{
    return false;
}

}  // namespace zel
