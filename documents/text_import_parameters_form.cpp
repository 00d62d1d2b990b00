/*
 * Builds and runs the modal dialog that edits the settings for importing document rows from a text
 * file. The constructor creates the widgets without values, LoadSettings fills them from a
 * DetailImportSettings, and ReadSettings collects them into a new one. ShowDetailImportParameters
 * ties this together: it loads the stored settings, shows the form and leaves storing to the OK
 * handler. Edits live in the widgets alone until then, so closing the dialog another way changes
 * nothing.
 */
#include "documents/text_import_parameters_form.h"

#include "archive/file_dialogs.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/layout_builder.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/window_colours.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

const QString kImportFilter = QStringLiteral("File Dati|*.txt;*.csv|File testo|*.txt|File csv|*.csv|Tutti i file|*.*");

}  // namespace

// Widgets are created without a parent and get one when their layout is placed in the window, so
// Qt deletes them with the form. No radio button is checked here; call LoadSettings before showing
// the form.
TFormpImpDat::TFormpImpDat()
{
    setObjectName(QStringLiteral("FormpImpDat"));
    setWindowTitle(QStringLiteral("Parametri per l'importazione del dettaglio documento da file di testo"));
    auto* outer = new QVBoxLayout(this);

    auto* fileBox = new QGroupBox(QStringLiteral(" Nome file di testo da importare "));
    auto* fileLayout = new QGridLayout(fileBox);
    Edit1 = new QLineEdit;
    Button1 = new QPushButton(QStringLiteral("Scegli ..."));
    CheckBox1 = new QCheckBox(QStringLiteral("Richiedere ogni volta il nome del file"));
    fileLayout->addWidget(Edit1, 0, 0);
    fileLayout->addWidget(Button1, 0, 1);
    fileLayout->addWidget(CheckBox1, 1, 0, 1, 2);
    outer->addWidget(fileBox);

    auto* middle = new QHBoxLayout;
    auto* formatBox = new QGroupBox(QStringLiteral(" Tipo codifica dei dati da importare "));
    auto* formatLayout = new QVBoxLayout(formatBox);
    RadioGroup1[0] = new QRadioButton(QStringLiteral("CR    (un campo su ogni riga)"));
    RadioGroup1[1] = new QRadioButton(QStringLiteral("CSV  (tutti i campi sulla stessa riga con separatore)"));
    // Radio buttons exclude each other within one parent. Each set has its own group box, so
    // choosing a format does not clear the choice about deleting the file.
    for (QRadioButton* b : RadioGroup1) {
        formatLayout->addWidget(b);
        connect(b, &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });
    }
    // Label and edit share this panel so that RadioGroup1Click can show or hide both at once.
    Panel_Sep = new QWidget;
    auto* sepLayout = new QHBoxLayout(Panel_Sep);
    sepLayout->setContentsMargins(0, 0, 0, 0);
    Ed_Sep = new QLineEdit;
    SetFieldCharacters(Ed_Sep, 6);
    Ed_Sep->setToolTip(QStringLiteral("Indica il carattere separatore dei campi nel file CSV da importare (spazio per Tab)"));
    sepLayout->addWidget(new QLabel(QStringLiteral("Separatore")));
    sepLayout->addWidget(Ed_Sep);
    sepLayout->addStretch(1);
    formatLayout->addWidget(Panel_Sep);
    middle->addWidget(formatBox);

    auto* deleteBox = new QGroupBox(QStringLiteral(" Cancellare il file dopo l’importazione "));
    auto* deleteLayout = new QVBoxLayout(deleteBox);
    const char* const deleteCaptions[3] = {"No", "Si ", "Si, chiedi prima conferma"};
    // The index is the stored deleteAfter value: 0 keeps the file, 1 deletes it, 2 asks first.
    // Reordering the captions would change what saved settings mean.
    for (int i = 0; i < 3; ++i) {
        RadioGroup3[i] = new QRadioButton(QString::fromUtf8(deleteCaptions[i]));
        deleteLayout->addWidget(RadioGroup3[i]);
    }
    middle->addWidget(deleteBox);
    outer->addLayout(middle);

    CheckBox2 = new QCheckBox(QStringLiteral("Inizializzare i campi vuoti con quelli di default"));
    outer->addWidget(CheckBox2);
    auto* skip = new QHBoxLayout;
    JvSpinEdit1 = new QSpinBox;
    // The spin box limits what it is given: a stored 12000 would appear as 9999, and OK would then
    // store 9999.
    JvSpinEdit1->setRange(0, 9999);
    skip->addWidget(new QLabel(QStringLiteral("Salta le prime")));
    skip->addWidget(JvSpinEdit1);
    skip->addWidget(new QLabel(QStringLiteral("righe iniziali")));
    skip->addStretch(1);
    outer->addLayout(skip);

    auto* orderBox = new QGroupBox(QStringLiteral(" Ordine d’importazione dei campi  (0 esclude l’importazione del campo) "));
    auto* orderLayout = new QVBoxLayout(orderBox);
    // Row 0 holds the field captions, row 1 the column number typed for each field.
    JvSg_Pos = new QTableWidget(2, kTextImportFieldCount);
    JvSg_Pos->horizontalHeader()->hide();
    JvSg_Pos->verticalHeader()->hide();
    JvSg_Pos->setFixedHeight(2 * JvSg_Pos->verticalHeader()->defaultSectionSize() + 6);
    // The captions must keep the order of the indexes in DetailImportSettings::columns, because
    // LoadSettings and ReadSettings match cell c with columns[c].
    const char* const fields[kTextImportFieldCount] = {"Codice", "Descrizione", "Quantità", "Prezzo", "IVA", "UM"};
    for (int c = 0; c < kTextImportFieldCount; ++c) {
        SetGridCellText(JvSg_Pos, 0, c, QString::fromUtf8(fields[c]));
        // Locks the captions while the numbers in row 1 stay editable.
        if (QTableWidgetItem* item = JvSg_Pos->item(0, c))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        JvSg_Pos->setColumnWidth(c, 80);
    }
    orderLayout->addWidget(JvSg_Pos);
    outer->addWidget(orderBox);

    Panel1 = new GradientWidget;
    auto* buttons = new QHBoxLayout(Panel1);
    BitBtn1 = new QPushButton(QStringLiteral("OK"));
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn3 = new QPushButton(QStringLiteral("Help"));
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        // Takes these three out of Qt's automatic choice of a default button, so Enter in an edit
        // field does not press OK by accident.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // Inserted at index 0, before the buttons already added, the stretch pushes them to the right
    // edge.
    buttons->insertStretch(0, 1);
    outer->addWidget(Panel1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    resize(620, 420);
}

// Copies the settings into the widgets, forcing the values used as array indexes into range: a
// format other than 0 selects CSV, and deleteAfter is held between 0 and 2.
void TFormpImpDat::LoadSettings(const DetailImportSettings& s)
{
    Edit1->setText(s.fileName);
    CheckBox1->setChecked(s.askEachTime);
    RadioGroup1[s.format == 0 ? 0 : 1]->setChecked(true);
    Ed_Sep->setText(s.separator);
    CheckBox2->setChecked(s.fillEmpty);
    RadioGroup3[std::clamp(s.deleteAfter, 0, 2)]->setChecked(true);
    JvSpinEdit1->setValue(s.skipLines);
    for (int c = 0; c < kTextImportFieldCount; ++c)
        SetGridCellText(JvSg_Pos, 1, c, QString::number(s.columns[size_t(c)]));
    // Setting a radio button from code does not emit clicked, so the separator panel has to be
    // brought into line by hand.
    RadioGroup1Click();
}

// The reverse of LoadSettings. It reads the separator even while its panel is hidden, so switching
// to CR and back does not lose it.
DetailImportSettings TFormpImpDat::ReadSettings() const
{
    DetailImportSettings s;
    s.fileName = Edit1->text().trimmed();
    s.askEachTime = CheckBox1->isChecked();
    s.format = RadioGroup1[1]->isChecked() ? 1 : 0;
    s.separator = Ed_Sep->text();
    s.fillEmpty = CheckBox2->isChecked();
    for (int i = 0; i < 3; ++i) {
        if (RadioGroup3[i]->isChecked())
            s.deleteAfter = i;
    }
    s.skipLines = JvSpinEdit1->value();
    QString list;
    // Joins the cells into the same piped text that is used for storage, so typed numbers pass
    // through the same parser. Cells 1, 2, blank, 4, 0, 3 give "1|2||4|0|3|", which becomes 1, 2,
    // 0, 4, 0, 3; the blank excludes its field.
    for (int c = 0; c < kTextImportFieldCount; ++c)
        list += GridCellText(JvSg_Pos, 1, c).trimmed() + QLatin1Char('|');
    s.columns = ParseImportColumnList(list);
    return s;
}

void TFormpImpDat::BitBtn1Click()
{
    // Stores before closing, so the new settings are already in place when the modal call returns.
    StoreDetailImportSettings(ReadSettings());
    accept();
}

void TFormpImpDat::BitBtn2Click()
{
    reject();
}

void TFormpImpDat::BitBtn3Click()
{
    OpenHelpPage(QString());
}

// Opens the file dialog at the path now typed: "C:/dati/righe.csv" proposes folder "C:/dati" and
// name "righe.csv". If the user cancels, no name comes back and the edit keeps its text.
void TFormpImpDat::Button1Click()
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.title = QStringLiteral("Nome file di testo da importare");
    request.filter = kImportFilter;
    const QFileInfo current(Edit1->text().trimmed());
    request.folder = Edit1->text().trimmed().isEmpty() ? QString() : current.path();
    request.fileName = current.fileName();
    if (const std::optional<QString> chosen = RunFileDialog(request))
        Edit1->setText(*chosen);
}

// The separator has a meaning just for CSV, so its panel follows that radio button. Hiding it
// leaves the text untouched.
void TFormpImpDat::RadioGroup1Click()
{
    Panel_Sep->setVisible(RadioGroup1[1]->isChecked());
}

// Applies the window colours each time the form is shown, before the base class handles the event.
void TFormpImpDat::showEvent(QShowEvent* event)
{
    ApplyWindowColours(this, Panel1);
    QDialog::showEvent(event);
}

void ShowDetailImportParameters()
{
    // The form lives on the stack for the length of the modal call. Nothing is read back
    // afterwards, because BitBtn1Click has already stored the settings if OK was pressed.
    TFormpImpDat form;
    form.LoadSettings(LoadDetailImportSettings());
    ShowFormModal(form);
}

}  // namespace zel
