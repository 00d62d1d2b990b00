/*
 * Builds and runs a modal dialog that edits the shared settings for printing a grid as text.
 * ShowTextPrintParameters creates the form, Prepare copies the settings and the grid's columns
 * into the controls, and after OK StoreSettings copies the controls back while ColumnMask turns
 * the check marks into a string. Edits stay in the form until then, so closing without OK drops
 * them, apart from the next-print choice. The orientation has no control of its own: it sits in
 * landscape_, and UpdateVisibleControls turns it into what the user sees.
 */
#include "output/text_print_parameters.h"

#include "core/modal_forms.h"
#include "core/system_settings.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "output/grid_print_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

// setValue on the returned box pulls a number outside the range to the nearest bound: a stored
// 12000 loaded into a 0 to 9999 box becomes 9999, and OK would store that.
QSpinBox* NumberBox(QWidget* parent, int minimum, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    return box;
}

}  // namespace

// Only builds, places and connects the controls; Prepare must run before the dialog is shown to
// give them values. The widgets belong to their Qt parents, so nothing here needs deleting.
TFormAnStParametri::TFormAnStParametri(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Parametri di Stampa"));
    ColumnList = new QListWidget(this);
    SheetWidthLabel = new QLabel(QStringLiteral("Larghezza foglio mm"), this);
    PortraitWidthBox = NumberBox(this, 0, 9999);
    LandscapeWidthBox = NumberBox(this, 0, 9999);
    SheetButton = new QPushButton(QStringLiteral("Foglio Verticale"), this);
    PrinterSetupButton = new QPushButton(QStringLiteral("Imposta stampante"), this);
    CharSizeBox = NumberBox(this, 0, 999);
    LineSpacingBox = NumberBox(this, 0, 999);
    SplitBox = new QCheckBox(QStringLiteral("Dividere i dati lunghi su più righe"), this);
    SplitGroup = new QGroupBox(this);
    ExtraLinesLabel = new QLabel(QStringLiteral("Righe aggiuntive"), SplitGroup);
    ExtraLinesBox = NumberBox(SplitGroup, 0, 99);
    TruncateBox = new QCheckBox(QStringLiteral("Troncare le parole"), SplitGroup);
    HorizontalRuleBox = new QCheckBox(QStringLiteral("Riga separatrice orizzontale"), this);
    VerticalRuleBox = new QCheckBox(QStringLiteral("Riga separatrice verticale"), this);
    MultiLineBox = new QCheckBox(QStringLiteral("Stampare i dati su più righe"), this);
    NextPrintGroup = new QGroupBox(QStringLiteral(" Prossima stampa "), this);
    TextChoice = new QRadioButton(QStringLiteral("Testo -> Word"), NextPrintGroup);
    TabularChoice = new QRadioButton(QStringLiteral("Tabellare"), NextPrintGroup);
    SelectAllButton = new QPushButton(QStringLiteral("Seleziona tutti"), this);
    DeselectAllButton = new QPushButton(QStringLiteral("Deseleziona tutti"), this);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Annulla"), this);

    auto* splitLayout = new QGridLayout(SplitGroup);
    splitLayout->addWidget(ExtraLinesLabel, 0, 0);
    splitLayout->addWidget(ExtraLinesBox, 0, 1);
    splitLayout->addWidget(TruncateBox, 1, 0, 1, 2);

    auto* nextLayout = new QHBoxLayout(NextPrintGroup);
    nextLayout->addWidget(TextChoice);
    nextLayout->addWidget(TabularChoice);

    auto* values = new QGridLayout;
    values->addWidget(SheetWidthLabel, 0, 0);
    values->addWidget(PortraitWidthBox, 0, 1);
    // Shares its grid cell with PortraitWidthBox. UpdateVisibleControls keeps exactly one of the
    // two visible; without that call they would overlap.
    values->addWidget(LandscapeWidthBox, 0, 1);
    values->addWidget(SheetButton, 1, 0);
    values->addWidget(PrinterSetupButton, 1, 1);
    values->addWidget(new QLabel(QStringLiteral("Dimensione carattere"), this), 2, 0);
    values->addWidget(CharSizeBox, 2, 1);
    values->addWidget(new QLabel(QStringLiteral("Interlinea"), this), 3, 0);
    values->addWidget(LineSpacingBox, 3, 1);
    values->addWidget(SplitBox, 4, 0, 1, 2);
    values->addWidget(SplitGroup, 5, 0, 1, 2);
    values->addWidget(HorizontalRuleBox, 6, 0, 1, 2);
    values->addWidget(VerticalRuleBox, 7, 0, 1, 2);
    values->addWidget(MultiLineBox, 8, 0, 1, 2);
    values->addWidget(NextPrintGroup, 9, 0, 1, 2);
    // Row 10 is empty and takes the spare height, which keeps the controls above it packed at the
    // top.
    values->setRowStretch(10, 1);

    auto* columns = new QVBoxLayout;
    columns->addWidget(ColumnList);
    auto* selection = new QHBoxLayout;
    selection->addWidget(SelectAllButton);
    selection->addWidget(DeselectAllButton);
    columns->addLayout(selection);

    auto* body = new QHBoxLayout;
    body->addLayout(columns, 1);
    body->addLayout(values);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(SelectAllButton, &QPushButton::clicked, this, &TFormAnStParametri::SelectAllClick);
    connect(DeselectAllButton, &QPushButton::clicked, this, &TFormAnStParametri::DeselectAllClick);
    connect(SheetButton, &QPushButton::clicked, this, &TFormAnStParametri::PrinterSetupClick);
    connect(PrinterSetupButton, &QPushButton::clicked, this, &TFormAnStParametri::PrinterSetupClick);
    // These connections use clicked, which setChecked does not emit. Prepare can therefore set the
    // boxes and radio buttons without running the handlers; with toggled, loading the next-print
    // choice could close the dialog.
    connect(SplitBox, &QCheckBox::clicked, this, &TFormAnStParametri::UpdateVisibleControls);
    connect(MultiLineBox, &QCheckBox::clicked, this, &TFormAnStParametri::UpdateVisibleControls);
    connect(TextChoice, &QRadioButton::clicked, this, &TFormAnStParametri::NextPrintClick);
    connect(TabularChoice, &QRadioButton::clicked, this, &TFormAnStParametri::NextPrintClick);
}

void TFormAnStParametri::Prepare(const QTableWidget* grid, int firstColumn, int lastColumn, const QString& mask,
                                 bool showNextPrintChoice)
{
    // Changes the shared settings themselves, so the clamped values remain even when the dialog is
    // cancelled.
    ClampTextPrintSettings();
    landscape_ = PrinterLandscape;
    PortraitWidthBox->setValue(TextPrintSheetWidth);
    LandscapeWidthBox->setValue(TextPrintSheetHeight);
    CharSizeBox->setValue(GridPrintFontSize);
    LineSpacingBox->setValue(TextPrintLineSpacing);
    // One setting feeds two controls: 0 means no splitting, while 3 ticks the box and shows 3
    // extra lines.
    SplitBox->setChecked(TextPrintWrapLines > 0);
    ExtraLinesBox->setValue(TextPrintWrapLines);
    TruncateBox->setChecked(TextPrintCutWords);
    HorizontalRuleBox->setChecked(TextPrintRowSeparator);
    VerticalRuleBox->setChecked(TextPrintColumnSeparator);
    MultiLineBox->setChecked(TextPrintStackedColumns);
    NextPrintGroup->setVisible(showNextPrintChoice);
    (TabularPrintSelected ? TabularChoice : TextChoice)->setChecked(true);

    ColumnList->clear();
    // Without a grid the list stays empty, and ColumnMask then returns an empty string.
    const int count = grid ? grid->columnCount() : 0;
    for (int i = 0; i < count; ++i) {
        // Titles come from the cells of row 0, not from the table's header. item() returns null
        // for a cell that was never set, hence the test before reading its text.
        const QTableWidgetItem* cell = grid->rowCount() > 0 ? grid->item(0, i) : nullptr;
        QString title = TrimControlChars(cell ? cell->text() : QString());
        // The number counts from 0, so an untitled third column is listed as "Colonna 2".
        if (title.isEmpty())
            title = QStringLiteral("Colonna ") + QString::number(i);
        // Passing the list as parent appends the item, so list row i stands for grid column i.
        // ColumnMask relies on this order.
        auto* item = new QListWidgetItem(title, ColumnList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The mask decides for as many columns as it has characters, and the range decides for the
        // rest. With mask "SN", range 1 to 3 and five columns, column 0 is checked, 1 is not, 2
        // and 3 are checked by the range, and 4 is not.
        const bool checked = i < mask.size() ? mask.at(i) == u'S' : firstColumn <= i && i <= lastColumn;
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    // Comes last because it reads landscape_ and the boxes filled above.
    UpdateVisibleControls();
}

// Derives visibility and captions from landscape_ and the check boxes, so it can be repeated
// freely and must follow a change to landscape_.
void TFormAnStParametri::UpdateVisibleControls()
{
    PortraitWidthBox->setVisible(!landscape_);
    LandscapeWidthBox->setVisible(landscape_);
    // A count of 0 would be stored as "no splitting" and undo the tick, so ticking the box raises
    // it to 1.
    if (SplitBox->isChecked() && ExtraLinesBox->value() <= 0)
        ExtraLinesBox->setValue(1);
    ExtraLinesLabel->setVisible(SplitBox->isChecked());
    ExtraLinesBox->setVisible(SplitBox->isChecked());
    TruncateBox->setVisible(SplitBox->isChecked());
    SheetButton->setText(landscape_ ? QStringLiteral("Foglio Orizzontale") : QStringLiteral("Foglio Verticale"));
    const bool stacked = MultiLineBox->isChecked();
    // Printing on stacked lines hides the splitting controls but keeps their values, and
    // StoreSettings still saves them.
    SplitBox->setVisible(!stacked);
    SplitGroup->setVisible(!stacked);
}

void TFormAnStParametri::SetAllChecked(bool checked)
{
    for (int i = 0; i < ColumnList->count(); ++i)
        ColumnList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TFormAnStParametri::SelectAllClick()
{
    SetAllChecked(true);
}

void TFormAnStParametri::DeselectAllClick()
{
    SetAllChecked(false);
}

// The local printer just carries the orientation into the page setup dialog and back. No other
// page setting is copied out of it, and landscape_ reaches the shared setting only through
// StoreSettings.
void TFormAnStParametri::PrinterSetupClick()
{
    QPrinter printer;
    printer.setPageOrientation(landscape_ ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPageSetupDialog dialog(&printer, this);
    ShowFormModal(dialog);
    landscape_ = printer.pageLayout().orientation() == QPageLayout::Landscape;
    UpdateVisibleControls();
}

void TFormAnStParametri::NextPrintClick()
{
    // Choosing the next print closes the dialog without confirming.
    reject();
}

void TFormAnStParametri::StoreSettings()
{
    PrinterLandscape = landscape_;
    TextPrintSheetWidth = PortraitWidthBox->value();
    TextPrintSheetHeight = LandscapeWidthBox->value();
    GridPrintFontSize = CharSizeBox->value();
    TextPrintLineSpacing = LineSpacingBox->value();
    // An unticked box stores 0 whatever count the hidden spin box still holds.
    TextPrintWrapLines = SplitBox->isChecked() ? ExtraLinesBox->value() : 0;
    TextPrintCutWords = TruncateBox->isChecked();
    TextPrintRowSeparator = HorizontalRuleBox->isChecked();
    TextPrintColumnSeparator = VerticalRuleBox->isChecked();
    TextPrintStackedColumns = MultiLineBox->isChecked();
    // The spin boxes enforce just their own ranges; this clamp, the same one Prepare runs, has the
    // last word on what is kept.
    ClampTextPrintSettings();
}

// Character i belongs to grid column i: three columns with the middle one unchecked give "SNS".
// Prepare accepts the same format as its mask.
QString TFormAnStParametri::ColumnMask() const
{
    QString mask;
    for (int i = 0; i < ColumnList->count(); ++i)
        mask += ColumnList->item(i)->checkState() == Qt::Checked ? u'S' : u'N';
    return mask;
}

void TFormAnStParametri::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this);
    QDialog::showEvent(event);
}

bool ShowTextPrintParameters(QTableWidget* grid, int firstColumn, int lastColumn, bool showNextPrintChoice,
                             QString& mask)
{
    TFormAnStParametri form;
    form.Prepare(grid, firstColumn, lastColumn, mask, showNextPrintChoice);
    const bool confirmed = ShowFormModal(form) == QDialog::Accepted;
    // Read before the result is tested, because NextPrintClick closes the dialog through reject():
    // a new choice comes back together with false. With the group hidden, the shared choice is
    // left alone.
    if (showNextPrintChoice)
        TabularPrintSelected = form.TabularChoice->isChecked();
    if (!confirmed)
        return false;
    form.StoreSettings();
    mask = form.ColumnMask();
    return true;
}

}  // namespace zel
