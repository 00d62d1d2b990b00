/*
 * Shows the record files of the viewer's folder as rows of a grid, narrows them by search and
 * opens the chosen one. The first show event runs FormShow, which settles the folder, picks sales
 * or purchases and has RefreshCdxRecordList read the names into RecordNames. Searches and radio
 * clicks then refill the grid through FillCdxRecordGrid, which works from that list and not from
 * the disk. Grid row 0 holds the captions, and column 7 the file name by which BitBtn1_VisClick
 * opens a record in one of two forms.
 */
#include "viewer/viewer_main_window.h"

#include "core/dates.h"
#include "core/einvoice_record.h"
#include "core/grid_helpers.h"
#include "core/text_utils.h"
#include "viewer/viewer_files.h"
#include "viewer/viewer_record_forms.h"
#include "viewer/viewer_records.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QValidator>
#include <QVBoxLayout>

#include <cmath>

namespace zel::viewer {

namespace {

// The search fields take upper case only.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // QLineEdit takes over the text as validate leaves it, so typed or pasted lower case is turned
    // into capitals instead of being refused.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

QLineEdit* SearchField(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new UpperCaseValidator(edit));
    return edit;
}

}  // namespace

// For a width of 1000, columns 0 and 1 get 100 and 150, and column 2 gets the rest: 1000 - 2 - 101
// - 151 = 746. Columns 3 to 7 become 70, 40, 180, 270 and 930 and are reached by scrolling.
std::array<int, 8> ViewerGridColumnWidths(int clientWidth)
{
    const auto part = [&](double fraction) { return static_cast<int>(std::lround(fraction * clientWidth)); };
    std::array<int, 8> w{};
    w[0] = part(0.10);
    w[1] = part(0.15);
    w[2] = clientWidth - 2 - (w[0] + 1) - (w[1] + 1);
    w[3] = part(0.07);
    w[4] = part(0.04);
    w[5] = part(0.18);
    w[6] = part(0.27);
    w[7] = part(0.93);
    return w;
}

TForm1::TForm1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Visualizza i dati dei documenti elettronici conservati"));
    setWindowFlags(Qt::Window);
    resize(1100, 680);
    // Noted at creation: dates typed without a year take today's.
    InitTodayAndFormatGeneration();

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    Label_Cartella = new QLabel(this);
    Label_Cartella->setObjectName(QStringLiteral("Label_Cartella"));
    Label_Cartella->setMinimumWidth(100);
    // The captions are written into row 0 as ordinary cells, so Qt's own headers are hidden and
    // records start at row 1. Code that clears or opens rows has to leave row 0 out.
    JvStringGrid1 = new QTableWidget(2, 8, this);
    JvStringGrid1->setObjectName(QStringLiteral("JvStringGrid1"));
    JvStringGrid1->horizontalHeader()->hide();
    JvStringGrid1->verticalHeader()->hide();
    JvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    JvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    JvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    left->addWidget(Label_Cartella);
    left->addWidget(JvStringGrid1, 1);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout();
    BitBtn1_Vis = new QPushButton(QStringLiteral("Visualizza"), this);
    BitBtn1_Vis->setObjectName(QStringLiteral("BitBtn1_Vis"));
    BitBtn1_Vis->setToolTip(QStringLiteral("Visualizza i dati relativi al documento selezionato nella tabella sulla sinistra"));
    right->addWidget(BitBtn1_Vis);

    auto* group = new QGroupBox(QStringLiteral(" Ricerca ... "), this);
    group->setObjectName(QStringLiteral("GroupBox_Ric"));
    auto* search = new QGridLayout(group);
    RadioButton_Vend = new QRadioButton(QStringLiteral("Vendite"), group);
    RadioButton_Vend->setObjectName(QStringLiteral("RadioButton_Vend"));
    RadioButton_Acqu = new QRadioButton(QStringLiteral("Acquisti"), group);
    RadioButton_Acqu->setObjectName(QStringLiteral("RadioButton_Acqu"));
    RadioButton_Vend->setChecked(true);
    search->addWidget(RadioButton_Vend, 0, 0);
    search->addWidget(RadioButton_Acqu, 0, 1);
    // Row 0 holds the radio buttons. Each addField call uses two rows, label above field, so the
    // six fields fill rows 1 to 12, the check boxes land in 13 and the button in 14.
    int row = 1;
    const auto addField = [&](QLineEdit* edit, QLabel* label) {
        search->addWidget(label, row++, 0, 1, 2);
        search->addWidget(edit, row++, 0, 1, 2);
    };
    Ed_Ric_RagSoc = SearchField(group, QStringLiteral("Ed_Ric_RagSoc"));
    // Kept in a member, unlike the other field labels, because SetViewerPartyCaption switches it
    // between "Cliente" and "Fornitore".
    Label_RagSoc = new QLabel(QStringLiteral("Cliente"), group);
    addField(Ed_Ric_RagSoc, Label_RagSoc);
    Ed_Ric_NumDoc = SearchField(group, QStringLiteral("Ed_Ric_NumDoc"));
    addField(Ed_Ric_NumDoc, new QLabel(QStringLiteral("Numero doc."), group));
    Ed_Ric_DatDoc = SearchField(group, QStringLiteral("Ed_Ric_DatDoc"));
    addField(Ed_Ric_DatDoc, new QLabel(QStringLiteral("Data doc."), group));
    Ed_Ric_Bollet = SearchField(group, QStringLiteral("Ed_Ric_Bollet"));
    addField(Ed_Ric_Bollet, new QLabel(QStringLiteral("Bollettario"), group));
    Ed_Ric_ParIva = SearchField(group, QStringLiteral("Ed_Ric_ParIva"));
    addField(Ed_Ric_ParIva, new QLabel(QStringLiteral("Partita IVA"), group));
    Ed_Ric_CodFis = SearchField(group, QStringLiteral("Ed_Ric_CodFis"));
    addField(Ed_Ric_CodFis, new QLabel(QStringLiteral("Codice Fiscale"), group));
    CheckBox_Iniz = new QCheckBox(QStringLiteral("inizia"), group);
    CheckBox_Iniz->setObjectName(QStringLiteral("CheckBox_Iniz"));
    CheckBox_Cont = new QCheckBox(QStringLiteral("contiene"), group);
    CheckBox_Cont->setObjectName(QStringLiteral("CheckBox_Cont"));
    CheckBox_Cont->setChecked(true);
    search->addWidget(CheckBox_Iniz, row, 0);
    search->addWidget(CheckBox_Cont, row++, 1);
    BitBtn_Ric = new QPushButton(QStringLiteral("Ricerca"), group);
    BitBtn_Ric->setObjectName(QStringLiteral("BitBtn_Ric"));
    BitBtn_Ric->setToolTip(QStringLiteral("Effettua la ricerca dei documenti presenti nella cartella attiva"));
    search->addWidget(BitBtn_Ric, row++, 0, 1, 2);
    group->setFixedWidth(240);
    right->addWidget(group);
    right->addStretch(1);
    BitBtn1_Close = new QPushButton(QStringLiteral("Chiudi"), this);
    BitBtn1_Close->setObjectName(QStringLiteral("BitBtn1_Close"));
    right->addWidget(BitBtn1_Close);
    layout->addLayout(right);

    // Created once here and used again for each record that BitBtn1_VisClick opens.
    FormConXml = new TFormConXml(this);
    FormAcqXml = new TFormAcqXml(this);

    connect(BitBtn_Ric, &QPushButton::clicked, this, &TForm1::BitBtn_RicClick);
    // Both buttons share one slot, which reads the new kind from RadioButton_Vend. With clicked a
    // user's choice runs it once; toggled would fire for the button switched off as well as for
    // the one switched on.
    connect(RadioButton_Vend, &QRadioButton::clicked, this, &TForm1::RadioButton_VendClick);
    connect(RadioButton_Acqu, &QRadioButton::clicked, this, &TForm1::RadioButton_VendClick);
    connect(BitBtn1_Vis, &QPushButton::clicked, this, &TForm1::BitBtn1_VisClick);
    // A double click has already made its cell the current one, so the slot can rely on currentRow
    // and the arguments go unused.
    connect(JvStringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { BitBtn1_VisClick(); });
    connect(BitBtn1_Close, &QPushButton::clicked, this, &TForm1::BitBtn1_CloseClick);
}

TForm1::~TForm1() = default;

void TForm1::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!listed_) {
        // Set before the call, so that a show event arriving while FormShow is still at work does
        // not start it a second time. Later shows keep the grid as it stands.
        listed_ = true;
        FormShow();
    }
}

void TForm1::FormShow()
{
    // Has to come first: the listing below needs ViewerWorkingFolder, and the system's date order
    // is taken here before the grid's dates are normalised.
    InitViewerWorkingFolder();
    // Opened on the list that holds documents: the purchases when the folder keeps no sale.
    bool sales = false, purchases = false;
    for (const QString& name : ListCdxRecordFiles(ViewerWorkingFolder)) {
        const QString kind = UpperCaseText(SplitCdxRecordName(name).Kind.trimmed());
        sales = sales || kind == QLatin1String("FT");
        purchases = purchases || kind == QLatin1String("FF");
    }
    // Sales stay selected when the folder holds both kinds or neither. setChecked sends no clicked
    // signal, so the calls that follow must bring the grid and the caption up to date.
    if (!sales && purchases)
        RadioButton_Acqu->setChecked(true);
    // Runs after the button is chosen, since FillCdxRecordGrid reads it, and before
    // SetViewerPartyCaption, since the header written here says "Cliente" and has to be changed
    // for purchases.
    RefreshCdxRecordList();
    SetViewerPartyCaption();
    setWindowTitle(QStringLiteral("Visualizza i dati dei documenti elettronici conservati") + QStringLiteral(" v.1 del ")
                   + GetViewerFileDateText());
}

void TForm1::RefreshCdxRecordList()
{
    RecordNames = ListCdxRecordFiles(ViewerWorkingFolder);
    JvStringGrid1->setColumnCount(8);
    // One row for the captions plus one per record, but at least two: an empty folder gives 2
    // rows, the second blank, and five records give 6. FillCdxRecordGrid depends on this, as it
    // writes rows without checking their number.
    JvStringGrid1->setRowCount(std::max(static_cast<int>(RecordNames.size()) + 1, 2));
    // The count covers the whole list, whatever the kind, and does not shrink with a search.
    Label_Cartella->setText(QString::number(RecordNames.size())
                            + QStringLiteral("  Documenti elettronici conservati nella cartella: ") + ViewerWorkingFolder);
    const QStringList headers{QStringLiteral("N. Doc."),     QStringLiteral("Data"),      QStringLiteral("Cliente"),
                              QStringLiteral("Anno"),        QStringLiteral("B."),        QStringLiteral("Partita IVA"),
                              QStringLiteral("Codice Fiscale"), QStringLiteral("Nome File")};
    for (int c = 0; c < 8; ++c)
        SetGridCellText(JvStringGrid1, 0, c, headers[c]);
    FillCdxRecordGrid(false);
    SetViewerGridColumnWidths();
}

void TForm1::FillCdxRecordGrid(bool withFilter)
{
    // Rows are blanked, not removed, so a search with fewer hits leaves empty rows at the bottom
    // in place of old records.
    for (int r = 1; r < JvStringGrid1->rowCount(); ++r)
        for (int c = 0; c < JvStringGrid1->columnCount(); ++c)
            SetGridCellText(JvStringGrid1, r, c, QString());
    const QString kind = RadioButton_Vend->isChecked() ? QStringLiteral("FT") : QStringLiteral("FF");
    const bool begins = CheckBox_Iniz->isChecked();
    const bool contains = CheckBox_Cont->isChecked();
    int row = 1;
    for (const QString& name : RecordNames) {
        const CdxNameParts p = SplitCdxRecordName(name);
        if (UpperCaseText(p.Kind.trimmed()) != kind)
            continue;
        // A blank date stays blank: the record names none.
        const QString date = IsBlank(p.Date) ? QString() : NormaliseDateTextOrWarn(p.Date);
        // The typed date is compared with the normalised text, the same one the grid shows, and
        // not with the date as the file name spells it.
        if (withFilter) {
            // A number is sought as the record's name holds it: "3/24" as "3_24".
            const std::pair<QString, const QString*> fields[] = {
                {Ed_Ric_RagSoc->text(), &p.Party},
                {EInvoiceRecordNumberPart(Ed_Ric_NumDoc->text()), &p.Number},
                {Ed_Ric_DatDoc->text(), &date},
                {Ed_Ric_Bollet->text(), &p.Series},
                {Ed_Ric_ParIva->text(), &p.VatNumber},
                {Ed_Ric_CodFis->text(), &p.TaxCode}};
            bool kept = true;
            // All six fields have to match, and the first that does not ends the comparison. The
            // two check boxes apply to each field alike.
            for (const auto& [field, part] : fields)
                if (!MatchCdxSearchField(field, *part, begins, contains)) {
                    kept = false;
                    break;
                }
            if (!kept)
                continue;
        }
        // This order is shared with the headers in RefreshCdxRecordList, the widths in
        // ViewerGridColumnWidths and BitBtn1_VisClick, which reads cells 0, 2 and 7. A column
        // moved here has to move there too.
        const QString cells[] = {p.Number, date, p.Party, p.Year, p.Series, p.VatNumber, p.TaxCode, name};
        for (int c = 0; c < 8; ++c)
            SetGridCellText(JvStringGrid1, row, c, cells[c]);
        // Advances only for a kept record, so the hits stand together from row 1 on.
        ++row;
    }
}

void TForm1::SetViewerPartyCaption()
{
    const QString caption = RadioButton_Vend->isChecked() ? QStringLiteral("Cliente") : QStringLiteral("Fornitore");
    Label_RagSoc->setText(caption);
    SetGridCellText(JvStringGrid1, 0, 2, caption);
}

void TForm1::SetViewerGridColumnWidths()
{
    // Measured on the viewport, so the grid's frame and a vertical scroll bar are already left
    // out.
    const std::array<int, 8> widths = ViewerGridColumnWidths(JvStringGrid1->viewport()->width());
    for (int c = 0; c < 8; ++c)
        JvStringGrid1->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

void TForm1::BitBtn_RicClick()
{
    FillCdxRecordGrid(true);
}

void TForm1::RadioButton_VendClick()
{
    SetViewerPartyCaption();
    // The texts in the search fields stay in force when the kind changes, because this refill
    // filters by them.
    FillCdxRecordGrid(true);
}

void TForm1::BitBtn1_VisClick()
{
    // currentRow is -1 when nothing is selected and 0 on the captions, so the test for a row below
    // 1 turns both away.
    const int row = JvStringGrid1->currentRow();
    // Any listed record opens, an invoice without a series letter too; an empty row does nothing.
    if (row < 1 || IsBlank(GridCellText(JvStringGrid1, row, 7)))
        return;
    const QString number = GridCellText(JvStringGrid1, row, 0);
    const QString party = GridCellText(JvStringGrid1, row, 2);
    const QString file = GridCellText(JvStringGrid1, row, 7);
    // The button also tells the kind of the rows on show, because a click on it refills the grid
    // at once. A sale is opened with its number and party as well as its file, a purchase by the
    // file alone.
    if (RadioButton_Vend->isChecked())
        FormConXml->ViewerOpenIssuedRecord(number, party, file);
    else
        FormAcqXml->ViewerOpenPurchaseRecord(file);
}

void TForm1::BitBtn1_CloseClick()
{
    close();
}

}  // namespace zel::viewer
