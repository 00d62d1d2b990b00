/*
 * Builds the sort dialog, fills it from the archive and turns the chosen list items back into
 * field numbers. Filling goes from active position to field number to name, and the item text
 * itself carries the position, which is parsed again when the sort button is clicked. The form
 * must be filled before it is shown, since showing it only applies colours and translations. The
 * sort itself runs outside this class, which lends it the case box and the progress bar.
 */
#include "archive/archive_sort_form.h"

#include "archive/archive_sort.h"
#include "archive/role_accessors.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/number_parsing.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

// Only the pointer to the archive is kept, so the archive must outlive the dialog. The widgets are
// children of the dialog or of Panel1, and Qt deletes them with their parent.
TFormArOrdi::TFormArOrdi(RecArchivio* archive, QWidget* parent) : QDialog(parent), archive_(archive)
{
    setWindowTitle(QStringLiteral("Ordina Archivio"));
    Label1 = new QLabel(this);
    Label2 = new QLabel(QStringLiteral("Primo campo rispetto a cui ordinare:"), this);
    ComboBox1 = new QComboBox(this);
    Label3 = new QLabel(QStringLiteral("Eventuale secondo campo rispetto a cui ordinare:"), this);
    ComboBox2 = new QComboBox(this);
    CheckBox1 = new QCheckBox(QStringLiteral("Ordinamento crescente"), this);
    CheckBox1->setToolTip(QStringLiteral("Ondina con valore crescente dei campi l'archivio"));
    CheckBox2 = new QCheckBox(QStringLiteral("Maiuscole/minuscole (velocizza l'ordinamento)"), this);
    CheckBox2->setToolTip(QStringLiteral("Mette prima le lettere maiuscole e poi quelle minuscole dei campi da "
                                         "ordinare velocizzando l'ordinamento"));
    Label4 = new QLabel(this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setVisible(false);
    Panel1 = new GradientWidget(this);
    BitBtn1 = new QPushButton(QStringLiteral("Ordina"), Panel1);
    BitBtn2 = new QPushButton(QStringLiteral("Chiudi"), Panel1);
    BitBtn3 = new QPushButton(QStringLiteral("Help"), Panel1);

    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    // The casts give the braced list one element type, which the loop needs to deduce it.
    for (QWidget* widget : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label2),
                            static_cast<QWidget*>(ComboBox1), static_cast<QWidget*>(Label3),
                            static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(CheckBox1),
                            static_cast<QWidget*>(CheckBox2), static_cast<QWidget*>(Label4),
                            static_cast<QWidget*>(ProgressBar1)})
        layout->addWidget(widget);
    layout->addWidget(Panel1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void TFormArOrdi::FillFromArchive()
{
    // Clearing first lets the form be filled again without doubling the items. With a null archive
    // the lists stay empty.
    ComboBox1->clear();
    ComboBox2->clear();
    if (!archive_)
        return;
    const QString title = GetArchiveTitle(archive_);
    Label1->setText(QStringLiteral("Ordina archivio ") + title);
    Label4->setText(title + QStringLiteral(" N. ") + FormatIntegerBlankZero(archive_->NUM_EL_ARCH));
    const int active = std::clamp(archive_->AritaAtt2_0Ana1Ric[kRecordWindowMode], 0, kMaxArchiveFields);
    // Two maps are used here: CorrDaAttANum21 leads from active position to field number,
    // CorrDaNumAAtt12 back from field number to position. If position 3 holds field 7, the item
    // reads "03", two spaces and the name of field 7. Values are clamped before they serve as an
    // index.
    for (int position = 1; position <= active; ++position) {
        const int field = std::clamp(archive_->DatiCampi[position].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode], 0,
                                     kMaxArchiveFields);
        const QString item = FormatTwoDigits(position) + QStringLiteral("  ") + archive_->DatiCampi[field].NomeCampo;
        ComboBox1->addItem(item);
        ComboBox2->addItem(item);
    }
    // List indexes start at 0 and positions at 1, so a saved field 7 at position 3 selects index
    // 2. A field that is unset, out of range or not among the listed positions selects the first
    // item.
    auto initialIndex = [this](int field) {
        if (field < 1 || field > kMaxArchiveFields)
            return 0;
        const int position = archive_->DatiCampi[field].CorrDaNumAAtt12_0Ana1Ric[kRecordWindowMode];
        return position >= 1 && position <= ComboBox1->count() ? position - 1 : 0;
    };
    ComboBox1->setCurrentIndex(initialIndex(archive_->DAT.N1CAMPO_ORDINA));
    ComboBox2->setCurrentIndex(initialIndex(archive_->DAT.N2CAMPO_ORDINA));
    // CheckBox2 is not set from the options, so it starts unchecked and case is ignored unless the
    // user ticks it.
    CheckBox1->setChecked(archive_->DAT.ORDINA_CRESCENTE_OK);
}

int TFormArOrdi::FieldOfItem(const QComboBox* combo) const
{
    if (!archive_)
        return 0;
    // Relies on the item format made in FillFromArchive: "03  " gives "03 " and so position 3.
    // Changing the prefix there means changing this cut too. The result is a field number, not a
    // position, as SortArchiveList expects.
    int position = ParseIntegerOrWarn(combo->currentText().left(3));
    if (position < 1 || position > archive_->AritaAtt2_0Ana1Ric[kRecordWindowMode] || position > kMaxArchiveFields)
        position = 1;
    return archive_->DatiCampi[position].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode];
}

// Label1 and Label4 contain the archive's title and are left out of the translation.
void TFormArOrdi::FormShow()
{
    ApplyWindowColours(this, Panel1);
    setWindowTitle(TranslateText(windowTitle()));
    for (QLabel* label : {Label2, Label3})
        label->setText(TranslateText(label->text()));
    TranslateCheckBox(CheckBox1);
    TranslateCheckBox(CheckBox2);
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3})
        TranslateBitBtn(button);
}

void TFormArOrdi::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormArOrdi::BitBtn2Click()
{
    close();
}

void TFormArOrdi::BitBtn3Click()
{
    // The page is read from the variable at each click, so a changed value takes effect in a
    // dialog already open.
    OpenHelpPage(SortArchiveHelpPage);
}

}  // namespace zel
