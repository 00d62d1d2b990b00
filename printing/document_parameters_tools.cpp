// The working parts of the document parameters form beyond its fields: the caption search, the help
// panel, the tools of the extra-data and e-invoice grids with their clipboard files, the print
// modules' buttons, the column pages and the mail tools.

#include "masterdata/masterdata_commands.h"
#include "printing/document_parameters_form.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/file_dialogs.h"
#include "archive/role_accessors.h"
#include "archive/table_window.h"
#include "core/file_io.h"
#include "core/format_code_chooser.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/manual_document_form.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "documents/document_kinds.h"
#include "edocs/einvoice_choice_lists.h"
#include "documents/document_parameters.h"
#include "printing/layout_editor_form.h"
#include "documents/layout_extra_data.h"
#include "printing/layout_model_list_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolTip>
#include <QVBoxLayout>

namespace zel {

namespace {

// Line that separates the header from the cells in the clipboard files. The reader looks for
// exactly this text, so files written with another marker yield no cells.
const QString kClipboardMarker = QStringLiteral("ScNfilVx9Ukj");
const QString kDefaultColumnOrder = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
// The columns of page 14 that its clipboard file carries (its flag lies beyond them).
constexpr int kEInvoiceClipboardColumns = 3;
// Column 3 comes right after columns 0 to 2, which are the ones copied, so the flag stays out of
// the file.
constexpr int kEInvoiceFlagColumn = 3;

}  // namespace

// Translates a page number into the tag under which its help is filed. The two numberings are
// unrelated: page 12 has tag 200 and page 20 has 400. A page not listed, such as 65, gets 0.
// ManualHelpPage also chooses its file by the ranges of these tags.
int GetParameterPageTag(int page)
{
    switch (page) {
    case 10: return 100;
    case 11: return 607;
    case 12: return 200;
    case 13: return 99;
    case 20: return 400;
    case 21: return 604;
    case 30: return 300;
    case 31: return 606;
    case 32: return 605;
    case 60: return 600;
    case 61: return 601;
    case 62: return 602;
    case 63: return 603;
    case 64: return 83;
    default: return 0;
    }
}

namespace {

// The column settings kept by page 64 until the program ends.
struct KeptColumnSettings {
    // Tells a stored set from an empty record, since empty names and a false custom flag are valid
    // settings too.
    bool kept = false;
    QString names;
    QString codes;
    QString order;
    bool custom = false;
};

KeptColumnSettings& keptColumns()
{
    // Static, so the settings outlive the form and can be put back in the form of another document
    // kind. Being local to the function, it is constructed on first use, whatever the
    // initialisation order of the globals.
    static KeptColumnSettings kept;
    return kept;
}

// The reset replaces the whole record, so the kept flag also falls back to false and a later paste
// does nothing.
StateResetRegistration resetKeptColumns([] { keptColumns() = KeptColumnSettings{}; });

QString cellText(const QTableWidget* grid, int row, int column)
{
    // A cell that was never written has no item and reads as empty.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, column);
    // Creates the missing item and gives it to the grid. Both this and setText make the grid emit
    // itemChanged, which is why writers to StringGrid_ColAgg raise filling_ first.
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

QString headerText(const QTableWidget* grid, int column)
{
    const QTableWidgetItem* item = grid->horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

// The grid as the clipboard file holds it: row 0 the titles, then the rows.
QString fileCell(const QTableWidget* grid, int row, int column)
{
    // File row r stands for grid row r - 1: file row 1 is grid row 0. ReadExtraDataClipboard
    // undoes the same shift.
    return row == 0 ? headerText(grid, column) : cellText(grid, row - 1, column);
}

QPushButton* toolButton(const QString& caption)
{
    auto* b = new QPushButton(caption);
    // Push buttons in a QDialog are auto-default, so without this Enter in a field could press one
    // of these tools.
    b->setAutoDefault(false);
    return b;
}

RecArchivio* partyArchive()
{
    // Suppliers for purchase kinds, customers for the others, following the current document kind
    // at each call. The pointer stays owned by the global and can be null, so the callers test it.
    return (IsPurchaseDocumentKind(CurrentDocumentKind) ? SuppliersArchive : CustomersArchive).get();
}

}  // namespace

// --- Construction of the tools --------------------------------------------------------------------

void TFormSysFat::buildTools()
{
    // The search tab.
    auto* search = new QWidget;
    Edit_Cerca = new QLineEdit;
    ListBox_Cerca = new QListWidget;
    auto* sv = new QVBoxLayout(search);
    sv->addWidget(Edit_Cerca);
    sv->addWidget(ListBox_Cerca, 1);
    PageControl2->addTab(search, QStringLiteral("Cerca"));

    // Page 12.
    {
        // The page and its vertical layout must exist before buildTools runs; the tools are
        // appended below what the layout already holds.
        auto* v = qobject_cast<QVBoxLayout*>(ParameterPage(12)->layout());
        Label_Avv = new QLabel(QStringLiteral("Avvisare se vuoto:"));
        RadioButton1_si_Dt = new QRadioButton(QStringLiteral("Si"));
        RadioButton2_no_Dt = new QRadioButton(QStringLiteral("No"));
        Button_def_Dt = toolButton(QStringLiteral("Risposte"));
        Button_cp_Dt = toolButton(QStringLiteral("Campi"));
        Button_Tab_Dt = toolButton(QStringLiteral("Tabella"));
        Button_Ricv = toolButton(QStringLiteral("Ricava Risposte"));
        Button_Copy_Dt = toolButton(QStringLiteral("Copia"));
        Button_Inc_Dt = toolButton(QStringLiteral("Incolla"));
        Button_Merge_Dt = toolButton(QStringLiteral("Unisci"));
        // Radio buttons exclude one another within the same parent widget. A widget of their own
        // keeps this pair apart from any other radio buttons on the page.
        auto* flags = new QWidget;
        auto* fl = new QHBoxLayout(flags);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->addWidget(Label_Avv);
        fl->addWidget(RadioButton1_si_Dt);
        fl->addWidget(RadioButton2_no_Dt);
        auto* h = new QHBoxLayout;
        h->addWidget(flags);
        for (QPushButton* b : {Button_def_Dt, Button_cp_Dt, Button_Tab_Dt, Button_Ricv, Button_Copy_Dt, Button_Inc_Dt,
                               Button_Merge_Dt})
            h->addWidget(b);
        h->addStretch(1);
        v->addLayout(h);
        // Hidden until StringGrid1Click finds a current row with a question, because the flag
        // belongs to a row.
        Label_Avv->setVisible(false);
        RadioButton1_si_Dt->setVisible(false);
        RadioButton2_no_Dt->setVisible(false);
    }
    // Page 14.
    {
        auto* v = qobject_cast<QVBoxLayout*>(ParameterPage(14)->layout());
        Label_Avv_FE = new QLabel(QStringLiteral("Avvisare se vuoto:"));
        RadioButton1_Si_FE = new QRadioButton(QStringLiteral("Si"));
        RadioButton2_No_FE = new QRadioButton(QStringLiteral("No"));
        Button_def_FE = toolButton(QStringLiteral("Risposte"));
        Button_cp_FE = toolButton(QStringLiteral("Campi"));
        Button_Tab_FE = toolButton(QStringLiteral("Tabella"));
        Button_Copy_FE = toolButton(QStringLiteral("Copia"));
        Button_Inc_FE = toolButton(QStringLiteral("Incolla"));
        Button_Merge_FE = toolButton(QStringLiteral("Unisci"));
        auto* h = new QHBoxLayout;
        h->addWidget(Label_Avv_FE);
        h->addWidget(RadioButton1_Si_FE);
        h->addWidget(RadioButton2_No_FE);
        for (QPushButton* b :
             {Button_def_FE, Button_cp_FE, Button_Tab_FE, Button_Copy_FE, Button_Inc_FE, Button_Merge_FE})
            h->addWidget(b);
        h->addStretch(1);
        v->addLayout(h);
        // Hidden until a row is current. The list type is spelled out because a label and radio
        // buttons have no common type to deduce.
        for (QWidget* w : std::initializer_list<QWidget*>{Label_Avv_FE, RadioButton1_Si_FE, RadioButton2_No_FE})
            w->setVisible(false);
    }
    // Page 21: each module's "Modifica" and "Sfoglia ...".
    {
        auto* g = qobject_cast<QGridLayout*>(ParameterPage(21)->layout());
        // The arrays and the layout rows count from 0 but the module numbers from 1, hence i + 1
        // in the handlers. The lambdas capture i by value, so each button keeps its own module.
        for (int i = 0; i < 6; ++i) {
            Button_Mod[i] = toolButton(QStringLiteral("Modifica"));
            Button_Sfg[i] = toolButton(QStringLiteral("Sfoglia ..."));
            g->addWidget(Button_Mod[i], i, 3);
            g->addWidget(Button_Sfg[i], i, 4);
            connect(Button_Mod[i], &QPushButton::clicked, this, [this, i] { EditPrintModuleLayout(i + 1); });
            connect(Button_Sfg[i], &QPushButton::clicked, this, [this, i] { BrowsePrintModuleLayout(i + 1); });
        }
    }
    // Page 64: keep and put back the column settings.
    {
        auto* v = qobject_cast<QVBoxLayout*>(ParameterPage(64)->layout());
        BitBtn8 = toolButton(QStringLiteral("Memorizza impostazioni colonne"));
        BitBtn9 = toolButton(QStringLiteral("Ripristina impostazioni colonne"));
        auto* h = new QHBoxLayout;
        h->addWidget(BitBtn8);
        h->addWidget(BitBtn9);
        h->addStretch(1);
        v->addLayout(h);
    }
    // Page 13: the subject from the table.
    {
        auto* g = qobject_cast<QGridLayout*>(ParameterPage(13)->layout());
        SpeedButton2 = toolButton(QStringLiteral("..."));
        SpeedButton2->setMaximumWidth(32);
        g->addWidget(SpeedButton2, 0, 4);
    }
}

void TFormSysFat::connectTools()
{
    // Needs the widgets made by buildTools, so it must run after it.
    connect(Edit_Cerca, &QLineEdit::textChanged, this, [this] { Edit_CercaChange(); });
    connect(ListBox_Cerca, &QListWidget::itemClicked, this, [this] { ListBox_CercaClick(); });
    // Index 1 is taken to be the search tab. That holds as long as exactly one tab comes before it
    // when buildTools appends it.
    connect(PageControl2, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            Edit_Cerca->setFocus();
    });
    connect(CheckBox27, &QCheckBox::clicked, this, [this] { CheckBox27Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    connect(BitBtn_Help, &QPushButton::clicked, this, [] { ShowCurrentHelpText(); });
    // Keeps the help panel in step with the page shown, however the page was changed.
    connect(PageControl1, &QStackedWidget::currentChanged, this,
            [this] { SetParameterHelpPage(GetParameterPageTag(CurrentParameterPage())); });

    // Follows the current cell rather than mouse clicks, so moving with the arrow keys refreshes
    // the flag buttons as well. It also fires when the column changes within the same row.
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { StringGrid1Click(); });
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid1DblClick(); });
    connect(RadioButton1_si_Dt, &QRadioButton::clicked, this, [this] { RadioButton1_si_DtClick(); });
    connect(RadioButton2_no_Dt, &QRadioButton::clicked, this, [this] { RadioButton2_no_DtClick(); });
    connect(Button_def_Dt, &QPushButton::clicked, this, [this] { Button_def_DtClick(); });
    connect(Button_cp_Dt, &QPushButton::clicked, this, [this] { Button_cp_DtClick(); });
    connect(Button_Tab_Dt, &QPushButton::clicked, this, [this] { Button_Tab_DtClick(); });
    connect(Button_Ricv, &QPushButton::clicked, this, [this] { Button_RicvClick(); });
    connect(Button_Copy_Dt, &QPushButton::clicked, this, [this] { Button_Copy_DtClick(); });
    connect(Button_Inc_Dt, &QPushButton::clicked, this, [this] { Button_Inc_DtClick(); });
    connect(Button_Merge_Dt, &QPushButton::clicked, this, [this] { Button_Merge_DtClick(); });
    connect(CheckBox_Bloc, &QCheckBox::clicked, this, [this] { CheckBox_BlocClick(); });

    connect(StringGrid_FE, &QTableWidget::currentCellChanged, this, [this] { StringGrid_FEClick(); });
    connect(StringGrid_FE, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid_FEDblClick(); });
    connect(RadioButton1_Si_FE, &QRadioButton::clicked, this, [this] { RadioButton1_Si_FEClick(); });
    connect(RadioButton2_No_FE, &QRadioButton::clicked, this, [this] { RadioButton2_No_FEClick(); });
    connect(Button_def_FE, &QPushButton::clicked, this, [this] { Button_def_FEClick(); });
    connect(Button_cp_FE, &QPushButton::clicked, this, [this] { Button_cp_FEClick(); });
    connect(Button_Tab_FE, &QPushButton::clicked, this, [this] { Button_Tab_FEClick(); });
    connect(Button_Copy_FE, &QPushButton::clicked, this, [this] { Button_Copy_FEClick(); });
    connect(Button_Inc_FE, &QPushButton::clicked, this, [this] { Button_Inc_FEClick(); });
    connect(Button_Merge_FE, &QPushButton::clicked, this, [this] { Button_Merge_FEClick(); });

    connect(StringGrid_ColAgg, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid_ColAggDblClick(); });
    // itemChanged is emitted for writes by the program too. filling_ holds it back while cells are
    // filled, so that half-filled names are not stored.
    connect(StringGrid_ColAgg, &QTableWidget::itemChanged, this, [this] {
        if (!filling_)
            StoreExtraColumnNames();
    });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { CopyColumnSettings(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { PasteColumnSettings(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });

    // A click on a group shows its hint again, without the number.
    for (RadioGroupBox* g : findChildren<RadioGroupBox*>())
        if (g != RadioGroup_Filt1)
            connect(g, &RadioGroupBox::itemClicked, this, [this, g] { InizHint(g, false); });
    // This signal also comes when the program sets the index, so it is ignored while the form is
    // being filled.
    connect(ComboBox_CodFonte, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            InizHint(ComboBox_CodFonte, false);
    });
    // Lets eventFilter see a double click on the title, which opens the current help text.
    Label_Titolo->installEventFilter(this);

    // Typing into a copy address ticks its box.
    for (QLineEdit* e : {Edit_Cc, Edit_Ccn, Edit_Ccp, Edit_Ccnp})
        e->installEventFilter(this);
    // The filter sees the grid lose focus, and the column order is stored then.
    StringGrid_ClOrd->installEventFilter(this);
}

// --- Search and help ------------------------------------------------------------------------------

int TFormSysFat::tagOf(const QWidget* control) const
{
    // Climbs from the control to its ancestors and takes the first "helpTag" property found, so a
    // control without a tag inherits that of its group.
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        const QVariant tag = w->property("helpTag");
        if (tag.isValid())
            return tag.toInt();
        // A direct child of the page stack is the page itself. Its index in the stack looks up the
        // page number, so kParameterPages must list the pages in the order in which they were
        // added.
        if (w->parentWidget() == PageControl1) {
            const int index = PageControl1->indexOf(const_cast<QWidget*>(w));
            return index < 0 ? 0 : GetParameterPageTag(kParameterPages[std::size_t(index)]);
        }
    }
    // Reached when the control is null or lies outside the page stack and no ancestor carries a
    // tag.
    return GetParameterPageTag(CurrentParameterPage());
}

void TFormSysFat::BuildParameterSearchIndex(bool includeHidden)
{
    // Collects the captions of check boxes, groups and labels from each page, one line per
    // caption. With includeHidden, controls that are not shown are listed too, as the search file
    // needs; the search tab asks for the shown ones only.
    searchLines_.clear();
    for (int page : kParameterPages) {
        QWidget* root = ParameterPage(page);
        // The page number travels at the end of the line: "Sconti" on page 61 becomes "Sconti
        // |61". Readers cut the page after the last "|".
        const QString suffix = QStringLiteral("  |") + QString::number(page);
        // Starts anew on each page, so the end of one page does not decide about the labels of the
        // next.
        bool lastListed = true;
        for (QWidget* w : root->findChildren<QWidget*>()) {
            QString caption;
            bool dependent = false;
            if (auto* b = qobject_cast<QCheckBox*>(w))
                caption = b->text();
            else if (auto* g = qobject_cast<QGroupBox*>(w))
                caption = g->title();
            else if (auto* l = qobject_cast<QLabel*>(w)) {
                caption = l->text();
                // A label placed directly on the page stands on its own; one inside another widget
                // depends on the caption before it.
                dependent = l->parentWidget() != root;
            }
            caption = caption.trimmed();
            if (caption.isEmpty())
                continue;
            // A label inside a group is listed only when what was listed before it was.
            const bool shown = includeHidden || Shows(w);
            // Suppose a hidden check box is followed by two labels inside a group. The box is not
            // listed, so the first label is not, and through it neither is the second. The chain
            // ends at the next shown caption that is not such a label.
            const bool listed = shown && (!dependent || lastListed || includeHidden);
            if (listed)
                searchLines_ << caption + suffix;
            // Widgets without a caption leave the loop earlier and so do not break the chain.
            lastListed = listed;
        }
    }
    searchStale_ = false;
}

void TFormSysFat::Edit_CercaChange()
{
    // Built at the first search and then reused for each keystroke. It is rebuilt when
    // WriteParameterSearchFile has left the list with the hidden controls in it.
    if (searchLines_.size() < 2 || searchStale_)
        BuildParameterSearchIndex(false);
    const QString text = Edit_Cerca->text().trimmed().toUpper();
    // Leaves before the list is cleared, so emptying the field keeps the last results on view.
    if (text.isEmpty())
        return;
    ListBox_Cerca->clear();
    for (const QString& line : searchLines_) {
        if (!line.toUpper().contains(text))
            continue;
        // The caption is cut at the first "|" and the page read after the last one, so the page
        // stays right even if the caption contains a "|". Given the list as parent, the item is
        // appended to it and owned by it.
        auto* item = new QListWidgetItem(line.section(QLatin1Char('|'), 0, 0).trimmed(), ListBox_Cerca);
        item->setData(Qt::UserRole, line.section(QLatin1Char('|'), -1).toInt());
    }
}

void TFormSysFat::ListBox_CercaClick()
{
    const QListWidgetItem* item = ListBox_Cerca->currentItem();
    if (!item)
        return;
    const int page = item->data(Qt::UserRole).toInt();
    // The title changes only when the page could really be shown; otherwise it goes on naming the
    // present page.
    if (ShowParameterPage(page))
        Label_Titolo->setText(GetParameterPageTitle(page));
}

void TFormSysFat::SetParameterHelpPage(int tag)
{
    // The check box decides whether the panel is to display help, and objectName() together with
    // the tag tells which text is meant.
    LoadFormHelpPage(RichEdit_Help, CheckBox27->isChecked(), objectName(), tag);
}

QString TFormSysFat::ManualHelpPage() const
{
    const int kind = CurrentDocumentKind;
    QString page;
    // Kinds 5, 6 and 7 have one manual page each, whatever page of the form is open. For the other
    // kinds the name is put together from the tag range and a letter.
    if (kind == 5) {
        page = QStringLiteral("par_fatture_ac.html");
    } else if (kind == 6) {
        page = QStringLiteral("par_ddt_ac.html");
    } else if (kind == 7) {
        page = QStringLiteral("par_ordini_ac.html");
    } else {
        const int tag = GetParameterPageTag(CurrentParameterPage());
        // Page 12 has tag 200, so kind 2 gives "cartella_dati_D.html". Tags outside 100 to 399
        // take the last stem, among them 99 of page 13 and 607 of page 11.
        const QString stem = tag >= 100 && tag <= 199   ? QStringLiteral("cartella_vari_")
                             : tag >= 200 && tag <= 299 ? QStringLiteral("cartella_dati_")
                             : tag >= 300 && tag <= 399 ? QStringLiteral("cartella_inizializzare_")
                                                        : QStringLiteral("cartella_stampa_");
        const QString letter = kind == 2 ? QStringLiteral("D")
                               : kind == 3 ? QStringLiteral("O")
                               : kind == 4 ? QStringLiteral("P")
                                           : QStringLiteral("F");
        page = stem + letter + QStringLiteral(".html");
    }
    return QStringLiteral("utilita\\") + page;
}

void TFormSysFat::BitBtn5Click()
{
    OpenHelpPage(ManualHelpPage());
}

void TFormSysFat::CheckBox27Click()
{
    // The flag is stored and the panel shown or hidden before the reload, so the help for the
    // current page is there as soon as the panel appears.
    FormHelpDisplayOn = CheckBox27->isChecked();
    RichEdit_Help->setVisible(FormHelpDisplayOn);
    SetParameterHelpPage(GetParameterPageTag(CurrentParameterPage()));
}

void TFormSysFat::InizHint(QWidget* control, bool withNumber)
{
    const int tag = tagOf(control);
    // A temporary text widget that is never shown, used to load the help and read its plain text.
    // The visible panel is left alone.
    QTextEdit page;
    // Passes true instead of the check box state, so hints are available even with the help panel
    // switched off.
    LoadFormHelpPage(&page, true, objectName(), tag);
    const QStringList lines = page.toPlainText().split(QLatin1Char('\n'));
    // Only the first line becomes the hint, and only when the text has more than one; otherwise an
    // old hint is removed. With withNumber, " §" and the tag are added, which the ToolTip branch
    // of eventFilter reads back to choose the help page.
    if (lines.size() > 1)
        control->setToolTip(lines.first() + (withNumber ? QStringLiteral(" §") + QString::number(tag) : QString()));
    else
        control->setToolTip(QString());
}

void TFormSysFat::WriteParameterSearchFile()
{
    const QString path = GetSearchMemoFileName(1);
    // The file is only refreshed, never created: when it does not exist, nothing is done.
    if (!FileExists(path))
        return;
    // Takes the hidden controls as well, so the file does not depend on which options are visible
    // at the moment.
    BuildParameterSearchIndex(true);
    QStringList lines;
    for (const QString& line : searchLines_) {
        const int page = line.section(QLatin1Char('|'), -1).toInt();
        lines << line.section(QLatin1Char('|'), 0, 0).trimmed() + QStringLiteral("   |   ") + GetParameterPageTitle(page) +
                     QStringLiteral("   |   2");
    }
    // The list now holds hidden captions, so it is marked for rebuilding before the search tab
    // uses it again. This comes before the file is opened, so it also holds when the writing
    // fails.
    searchStale_ = true;
    TextFile file;
    if (!file.OpenRewrite(path))
        return;
    try {
        for (const QString& line : lines)
            file.WriteLine(line);
        file.Close();
    } catch (const IoError&) {
    }
}

bool TFormSysFat::eventFilter(QObject* watched, QEvent* event)
{
    // Serves several widgets at once, so each branch tests the event type and then the widget
    // watched. Nothing is swallowed here: after its work each branch goes on to the base class.
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Codes 48 to 122 run from "0" to "z", so digits and unaccented letters count, along with
        // the few signs between them. Tab, Backspace and the arrow keys do not, so passing through
        // the field leaves the box as it is. Deleting the address does not untick it.
        if (text.size() == 1 && text.at(0).unicode() >= 48 && text.at(0).unicode() <= 122) {
            if (watched == Edit_Cc)
                CheckBox_Cc->setChecked(true);
            else if (watched == Edit_Ccn)
                CheckBox_Ccn->setChecked(true);
            else if (watched == Edit_Ccp)
                CheckBox_Ccp->setChecked(true);
            else if (watched == Edit_Ccnp)
                CheckBox_Ccnp->setChecked(true);
        }
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (watched == RichEdit_Help->viewport() || watched == Label_Titolo)) {
        // Mouse events of a text edit arrive at its viewport, which is why that is compared and
        // not RichEdit_Help itself.
        ShowCurrentHelpText();
    } else if (event->type() == QEvent::FocusOut && watched == StringGrid_ClOrd) {
        StringGrid_ClOrdExit();
    } else if (event->type() == QEvent::ToolTip) {
        // While the form exists every hint comes here: one with "§" names the help page to show.
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            const QString hint = w->toolTip();
            const int at = hint.indexOf(QStringLiteral("§"));
            // From "Moduli §604" the text after the sign is read as tag 604. Text that is not a
            // number gives 0.
            if (hint.size() > 2 && at >= 0)
                SetParameterHelpPage(hint.mid(at + 1, 10).trimmed().toInt());
        }
    } else if (event->type() == QEvent::Enter) {
        // Moving the mouse over a control of the pages shows its help. The window test leaves out
        // popups such as a combo's drop-down list, which are windows of their own.
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != this && w->window() == this && PageControl1->isAncestorOf(w))
            SetParameterHelpPage(tagOf(w));
    }
    return QDialog::eventFilter(watched, event);
}

// --- The extra-data grid (page 12) ------------------------------------------------------------------

int TFormSysFat::extraDataRow() const
{
    // -1 when no cell is current; the callers check for it.
    return StringGrid1->currentRow();
}

int TFormSysFat::eInvoiceRow() const
{
    return StringGrid_FE->currentRow();
}

void TFormSysFat::setRowFlag(QTableWidget* grid, int row, int column, bool on)
{
    // "Off" is written as a space and not as empty text. The readers look only for a leading "S",
    // so both count as off.
    if (row >= 0)
        setCellText(grid, row, column, on ? QStringLiteral("S") : QStringLiteral(" "));
}

void TFormSysFat::StringGrid1Click()
{
    const int row = extraDataRow();
    // The flag concerns an unanswered question, so the buttons are offered only where column 1
    // holds one.
    const bool question = row >= 0 && !cellText(StringGrid1, row, 1).trimmed().isEmpty();
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Avv, RadioButton1_si_Dt, RadioButton2_no_Dt})
        w->setVisible(question);
    if (!question)
        return;
    // Raised while the buttons are set to the row's state, so that the handlers do not write that
    // state back to the grid.
    settingFlags_ = true;
    const bool on = cellText(StringGrid1, row, 4).startsWith(QLatin1Char('S'));
    (on ? RadioButton1_si_Dt : RadioButton2_no_Dt)->setChecked(true);
    settingFlags_ = false;
    // Until a row with a question has been displayed, the flag buttons write nothing.
    rowChosen_ = true;
}

void TFormSysFat::RadioButton1_si_DtClick()
{
    if (!settingFlags_ && rowChosen_)
        setRowFlag(StringGrid1, extraDataRow(), 4, true);
}

void TFormSysFat::RadioButton2_no_DtClick()
{
    if (!settingFlags_ && rowChosen_)
        setRowFlag(StringGrid1, extraDataRow(), 4, false);
}

void TFormSysFat::StringGrid1DblClick()
{
    // Column 3 holds the archive field number, so a double click there chooses a field; in the
    // other columns it opens the table of answers.
    if (StringGrid1->currentColumn() == 3)
        Button_cp_DtClick();
    else
        Button_def_DtClick();
}

void TFormSysFat::Button_def_DtClick()
{
    const int row = extraDataRow();
    if (row < 0)
        return;
    QString answer = cellText(StringGrid1, row, 2);
    // The last argument is a separate copy and keeps the old answer even while the variable itself
    // is being changed.
    PickValueFromTable(headerText(StringGrid1, 2), QString(), QStringLiteral("RispDefDoc"), answer, -1, true, true,
                       false, QString(answer));
    setCellText(StringGrid1, row, 2, answer);
}

void TFormSysFat::Button_cp_DtClick()
{
    const int row = extraDataRow();
    RecArchivio* archive = partyArchive();
    if (row < 0 || !archive)
        return;
    // Field numbers start at 1; a result of 0 or less means that nothing was chosen and the row
    // stays as it was.
    const int field = ChooseArchiveField(archive);
    if (field <= 0)
        return;
    // The current column decides what is stored. In column 3 it is the field number. Elsewhere the
    // bracketed field name becomes the answer and column 3 is emptied, so the row does not refer
    // to a field in two ways.
    if (StringGrid1->currentColumn() == 3) {
        setCellText(StringGrid1, row, 3, QString::number(field));
    } else {
        setCellText(StringGrid1, row, 2, BracketText(archive->DatiCampi[std::size_t(field)].NomeCampo));
        setCellText(StringGrid1, row, 3, QString());
    }
}

void TFormSysFat::Button_Tab_DtClick()
{
    const int row = extraDataRow();
    if (row < 0)
        return;
    RecArchivio* archive = partyArchive();
    const QString question = cellText(StringGrid1, row, 1).trimmed();
    QString answer = cellText(StringGrid1, row, 2);
    bool fieldError = false;
    const int field = ParseIntegerFlag(cellText(StringGrid1, row, 3).trimmed(), fieldError);
    // The range test decides, not the error flag. With a valid field number the answers come from
    // that field's own table, otherwise from the table kept for this question.
    if (archive && field >= 1 && field <= archive->Arita) {
        const auto& info = archive->DatiCampi[std::size_t(field)];
        const QString title = question.isEmpty() ? info.NomeCampo : question;
        ShowTablePicker(title, QString(), info.NFTAB + QStringLiteral(".tab"), answer, -1, true, true,
                        IsPaymentTermsField(archive, field), QString(answer));
    } else {
        // Grid rows count from 0 and questions from 1, so row 0 uses the title and the answers
        // table of question 1.
        const QString title = question.isEmpty() ? QStringLiteral("Domanda ") + FormatTwoDigitNumber(row + 1) : question;
        ShowTablePicker(title, QString(), GetAnswersTableFile(row + 1), answer, -1, true, true, false, QString(answer));
    }
    setCellText(StringGrid1, row, 2, answer);
}

void TFormSysFat::Button_RicvClick()
{
    // The module number counts from 1, hence module - 1 for its edit field.
    const int module = GetDefaultPrintModuleNumber();
    // The lock is tested first, so with locked data the layout is not even loaded and the user is
    // told that nothing was derived.
    const bool changed = !CheckBox_Bloc->isChecked() &&
                         LoadLayoutExtraDataCaptions(Edit_Mod[module - 1]->text().trimmed(), QStringLiteral("Pdp"), true);
    if (!changed) {
        ShowInfo(QStringLiteral("Nessuna Risposta predefinita è stata ricavata"));
        return;
    }
    // The grid is refilled from the parameter record. Column 4, the flag, is not touched here.
    const DocumentParameterRecord& p = DocumentParameters;
    for (int i = 0; i < kExtraDataCount; ++i) {
        setCellText(StringGrid1, i, 1, p.ExtraDataQuestion[i]);
        setCellText(StringGrid1, i, 2, p.ExtraDataDefaultAnswer[i]);
        // Field 0 means no field and is shown as an empty cell, not as "0".
        setCellText(StringGrid1, i, 3, p.ExtraDataPartyField[i] == 0 ? QString() : QString::number(p.ExtraDataPartyField[i]));
    }
    ShowInfo(QStringLiteral("Ricavate ed inserite alcune Risposte predefinite"));
}

void TFormSysFat::CheckBox_BlocClick()
{
    // Stored at once and not when the form is saved, so code that consults the record meanwhile
    // sees the present lock.
    DocumentParameters.LockExtraData = CheckBox_Bloc->isChecked();
}

bool TFormSysFat::WriteExtraDataClipboard(const QString& path, bool eInvoicePage) const
{
    const QTableWidget* grid = eInvoicePage ? StringGrid_FE : StringGrid1;
    // One row more than the grid, for the titles that fileCell supplies as row 0.
    const int rows = grid->rowCount() + 1;
    const int columns = eInvoicePage ? kEInvoiceClipboardColumns : grid->columnCount();
    TextFile file;
    if (!file.OpenRewrite(path))
        return false;
    try {
        // Only the page 12 file starts with this number, so the reader must be told the same page
        // as the writer. A zero is written as an empty line.
        if (!eInvoicePage)
            file.WriteLine(SpinEdit_Pag->value() == 0 ? QString() : QString::number(SpinEdit_Pag->value()));
        // Filler before the marker. The reader skips whatever precedes the marker, so the number
        // of lines here does not matter to it.
        for (int i = 0; i < 10; ++i)
            file.WriteLine(QString());
        file.WriteLine(kClipboardMarker);
        file.WriteLine(QString::number(rows));
        file.WriteLine(QString::number(columns));
        // Row by row, one cell per line, which is why control characters are removed: a line break
        // inside a cell would shift all the cells after it.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                file.WriteLine(TrimAndRemoveControlChars(fileCell(grid, r, c)));
        // The reader stops after the counted cells, so neither these lines nor the closing marker
        // are read back.
        for (int i = 0; i < 30; ++i)
            file.WriteLine(QString());
        file.WriteLine(kClipboardMarker);
        return file.Close();
    } catch (const IoError&) {
        return false;
    }
}

bool TFormSysFat::ReadExtraDataClipboard(const QString& path, bool merge, bool eInvoicePage)
{
    QTableWidget* grid = eInvoicePage ? StringGrid_FE : StringGrid1;
    TextFile file;
    if (!file.OpenRead(path))
        return false;
    try {
        if (!eInvoicePage) {
            bool error = false;
            // A plain paste takes over the number even when it is 0, while a merge takes it only
            // when positive and so keeps the present one.
            const int payments = ParseIntegerFlag(file.ReadLine().trimmed(), error);
            if (!merge || payments > 0)
                SpinEdit_Pag->setValue(payments);
        }
        // Looks for the marker through at most 1001 lines, so a foreign file cannot keep the loop
        // running to its end.
        for (int i = 0; i < 1001 && !file.AtEnd(); ++i)
            if (file.ReadLine() == kClipboardMarker)
                break;
        bool error = false;
        // The sizes come from the file and may differ from the grid's. They govern how much is
        // read, while the grid's own sizes govern what is stored.
        const int rows = ParseIntegerFlag(file.ReadLine().trimmed(), error);
        const int columns = ParseIntegerFlag(file.ReadLine().trimmed(), error);
        // Cells beyond the grid are read and dropped: the parameters hold no more rows.
        const int gridColumns = eInvoicePage ? kEInvoiceClipboardColumns : grid->columnCount();
        for (int r = 0; r < rows && !file.AtEnd(); ++r) {
            for (int c = 0; c < columns; ++c) {
                // Read before the tests below, because a skipped cell still takes up a line.
                // Skipping it unread would put the next cells into the wrong columns.
                const QString text = file.ReadLine();
                // The numbers, and on page 14 the row names, are the grid's own.
                if (r == 0 || r > grid->rowCount() || c >= gridColumns || c == 0 || (eInvoicePage && c == 1))
                    continue;
                // In a merge a blank cell leaves the present one alone. A flag that is off was
                // written as an empty line, so a merge can switch a flag on but not off.
                if (merge && text.trimmed().isEmpty())
                    continue;
                // With a grid of 3 rows, file rows 1 to 3 go to grid rows 0 to 2. Row 0 holds the
                // titles and was skipped above.
                setCellText(grid, r - 1, c, text);
            }
        }
        file.Close();
    } catch (const IoError&) {
        // Cells set before the failure stay in the grid; the result only tells the caller not to
        // go on.
        return false;
    }
    return true;
}

void TFormSysFat::UpdateClipboardButtons()
{
    // Pasting and merging are offered only when there is a file to read. The pages use separate
    // files, so a copy from one does not enable the other.
    const bool page12 = FileExists(BuildFilePath(TempFolder, QStringLiteral("AppSysFat.tmp")));
    const bool page14 = FileExists(BuildFilePath(TempFolder, QStringLiteral("AppSysFat_E.tmp")));
    Button_Inc_Dt->setVisible(page12);
    Button_Merge_Dt->setVisible(page12);
    Button_Inc_FE->setVisible(page14);
    Button_Merge_FE->setVisible(page14);
}

void TFormSysFat::Button_Copy_DtClick()
{
    const QString path = BuildFilePath(TempFolder, QStringLiteral("AppSysFat.tmp"));
    if (!WriteExtraDataClipboard(path, false))
        ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
    // Called after a failed copy too, since the buttons depend on whether the file exists and not
    // on the result of this attempt.
    UpdateClipboardButtons();
}

void TFormSysFat::Button_Inc_DtClick()
{
    // When the reading fails the lock is left as it was.
    if (!ReadExtraDataClipboard(BuildFilePath(TempFolder, QStringLiteral("AppSysFat.tmp")), false, false))
        return;
    // Pasted captions are the user's: the layouts must not replace them.
    CheckBox_Bloc->setChecked(true);
    // setChecked does not emit clicked, so the handler is called by hand to store the lock in the
    // parameters.
    CheckBox_BlocClick();
}

void TFormSysFat::Button_Merge_DtClick()
{
    const QString path = BuildFilePath(TempFolder, QStringLiteral("AppSysFat.tmp"));
    // After a merge the combined grid is written back to the file. Merging in one document after
    // another therefore gathers their entries. The file is not rewritten when the reading failed.
    if (ReadExtraDataClipboard(path, true, false) && !WriteExtraDataClipboard(path, false))
        ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
}

// --- The e-invoice data grid (page 14) ---------------------------------------------------------------

void TFormSysFat::StringGrid_FEClick()
{
    const int row = eInvoiceRow();
    // Unlike page 12, no question text is needed: each row of this grid has a flag.
    const bool chosen = row >= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{Label_Avv_FE, RadioButton1_Si_FE, RadioButton2_No_FE})
        w->setVisible(chosen);
    if (!chosen)
        return;
    // Same guard as on page 12: setting the buttons must not write to the row just shown.
    settingFlags_ = true;
    const bool on = cellText(StringGrid_FE, row, kEInvoiceFlagColumn).startsWith(QLatin1Char('S'));
    (on ? RadioButton1_Si_FE : RadioButton2_No_FE)->setChecked(true);
    settingFlags_ = false;
    rowChosenFE_ = true;
}

void TFormSysFat::RadioButton1_Si_FEClick()
{
    if (!settingFlags_ && rowChosenFE_)
        setRowFlag(StringGrid_FE, eInvoiceRow(), kEInvoiceFlagColumn, true);
}

void TFormSysFat::RadioButton2_No_FEClick()
{
    if (!settingFlags_ && rowChosenFE_)
        setRowFlag(StringGrid_FE, eInvoiceRow(), kEInvoiceFlagColumn, false);
}

void TFormSysFat::StringGrid_FEDblClick()
{
    // Opens the choice of fields whatever the column, since this grid has no separate column for a
    // field number.
    Button_cp_FEClick();
}

void TFormSysFat::Button_def_FEClick()
{
    const int row = eInvoiceRow();
    if (row < 0)
        return;
    QString answer = cellText(StringGrid_FE, row, 2);
    PickValueFromTable(headerText(StringGrid_FE, 2), QString(), QStringLiteral("RispDefDoc"), answer, -1, true, true,
                       false, QString(answer));
    setCellText(StringGrid_FE, row, 2, answer);
}

void TFormSysFat::Button_cp_FEClick()
{
    const int row = eInvoiceRow();
    RecArchivio* archive = partyArchive();
    if (row < 0 || !archive)
        return;
    // The chosen field is stored by its bracketed name in the answer column. A result of 0 or less
    // leaves the answer unchanged.
    const int field = ChooseArchiveField(archive);
    if (field > 0)
        setCellText(StringGrid_FE, row, 2, BracketText(archive->DatiCampi[std::size_t(field)].NomeCampo));
}

void TFormSysFat::Button_Tab_FEClick()
{
    const int row = eInvoiceRow();
    if (row < 0)
        return;
    QString answer = cellText(StringGrid_FE, row, 2);
    // Coded rows pick from the lists of the e-invoice form, the others from the shared table.
    const QStringList* codes = nullptr;
    // The cases are the row numbers of kEInvoiceRowNames, counted from 1: grid row 6 is number 7,
    // "Pagamento Condizioni", and takes the payment conditions. Moving a row there means changing
    // the number here.
    switch (row + 1) {
    case 7: codes = &PaymentConditionChoices(); break;
    case 8: codes = &PaymentModeChoices(); break;
    case 23: codes = &DocumentTypeChoices(); break;
    case 24: codes = &WithholdingTypeChoices(); break;
    case 25: codes = &WithholdingReasonChoices(); break;
    case 26: codes = &PensionFundChoices(); break;
    case 27: codes = &NaturaChoices(); break;
    case 29: codes = &VatChargeabilityChoices(); break;
    default: break;
    }
    if (codes) {
        // Never shown itself: it only carries the choices to the picker and ends with this block.
        QComboBox list;
        list.addItems(*codes);
        // A copy of its own, so the old answer is still available while the variable receives the
        // new one.
        const QString initial = answer;
        Scegli_CbInTab(&list, initial, answer);
    } else {
        ShowTablePicker(QStringLiteral("Dati Aggiuntivi Documento Elettronico"), QString(), QStringLiteral("DtAgg_FE"),
                        answer, -1, true, true, false, QString(answer));
    }
    setCellText(StringGrid_FE, row, 2, answer);
}

void TFormSysFat::Button_Copy_FEClick()
{
    const QString path = BuildFilePath(TempFolder, QStringLiteral("AppSysFat_E.tmp"));
    if (!WriteExtraDataClipboard(path, true))
        ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
    UpdateClipboardButtons();
}

void TFormSysFat::Button_Inc_FEClick()
{
    // Unlike the paste on page 12 this sets no lock, because CheckBox_Bloc concerns the extra data
    // only.
    ReadExtraDataClipboard(BuildFilePath(TempFolder, QStringLiteral("AppSysFat_E.tmp")), false, true);
}

void TFormSysFat::Button_Merge_FEClick()
{
    const QString path = BuildFilePath(TempFolder, QStringLiteral("AppSysFat_E.tmp"));
    // Writes the combined grid back, so the entries of several documents can be gathered one after
    // another.
    if (ReadExtraDataClipboard(path, true, true) && !WriteExtraDataClipboard(path, true))
        ShowError(QStringLiteral("Impossibile scrivere il file ") + path);
}

// --- Print modules (page 21) --------------------------------------------------------------------------

void TFormSysFat::EditPrintModuleLayout(int n)
{
    // n counts from 1 while the edit fields count from 0.
    const QString name = Edit_Mod[n - 1]->text().trimmed();
    // The state of the lock goes along with the call. When the editor returns false, the grid
    // stays as it is.
    if (!EditLayoutModel(name, QStringLiteral("Pdp"), 0, 0, 0, CheckBox_Bloc->isChecked()))
        return;
    // Page 12 follows the default module alone, so editing the layout of another one does not
    // touch its grid.
    if (n != GetDefaultPrintModuleNumber())
        return;
    // The edited default layout brings its extra-data captions.
    for (int i = 0; i < kExtraDataCount; ++i) {
        // Rows that still have a question keep their answer, field and flag. Where the question is
        // now empty, all three are cleared, so no answer is left without a question.
        setCellText(StringGrid1, i, 1, DocumentParameters.ExtraDataQuestion[i]);
        if (DocumentParameters.ExtraDataQuestion[i].trimmed().isEmpty())
            for (int c = 2; c <= 4; ++c)
                setCellText(StringGrid1, i, c, c == 4 ? QStringLiteral(" ") : QString());
    }
}

void TFormSysFat::BrowsePrintModuleLayout(int n)
{
    // Stays empty when no file is chosen, and then the present name is kept.
    QString chosen;
    ChooseLayoutModelFile(true, false, Edit_Mod[n - 1]->text().trimmed(), chosen, GetDocumentKindTitle());
    if (!chosen.isEmpty())
        Edit_Mod[n - 1]->setText(chosen);
}

// --- Columns (page 64) ----------------------------------------------------------------------------

void TFormSysFat::StringGrid_ClOrdExit()
{
    // Called by eventFilter when the grid loses focus, so the parameters take the order once the
    // user leaves it and not at each change.
    DocumentParameters.ColumnOrder = GetColumnOrder();
}

void TFormSysFat::StringGrid_ColAggDblClick()
{
    const int row = StringGrid_ColAgg->currentRow();
    // There are six extra columns, and the row is also the index into extraColumnCodes_, so any
    // other row is refused.
    if (row < 0 || row >= 6)
        return;
    const int code = ShowNumberFormatDialog(QStringLiteral("Colonna Aggiuntiva N.") + QString::number(row + 1),
                                            extraColumnCodes_[std::size_t(row)]);
    // The code itself lives in this array; the cell shows only its description and is not read
    // back.
    extraColumnCodes_[std::size_t(row)] = code;
    // The write below would otherwise set off itemChanged and store all the names again, though
    // only the format has changed.
    filling_ = true;
    setCellText(StringGrid_ColAgg, row, 1, code == 0 ? QString() : DescribeNumberFormatType(code));
    filling_ = false;
}

void TFormSysFat::StoreExtraColumnNames()
{
    // All six names are read again, whichever cell changed. The combos are refilled afterwards
    // because they have to offer the new names.
    for (int i = 0; i < 6; ++i)
        DocumentParameters.ExtraColumnName[std::size_t(i)] = TrimAndRemoveControlChars(cellText(StringGrid_ColAgg, i, 0));
    FillExtraColumnCombos();
}

void TFormSysFat::CopyColumnSettings()
{
    KeptColumnSettings& kept = keptColumns();
    QStringList names, codes;
    for (int i = 0; i < 6; ++i) {
        // Empty names are kept as well, so the position in the joined text remains the column's
        // number: names only in columns 1 and 3 give "A||C|||".
        names << TrimAndRemoveControlChars(cellText(StringGrid_ColAgg, i, 0));
        codes << QString::number(extraColumnCodes_[std::size_t(i)]);
    }
    kept.names = names.join(QLatin1Char('|'));
    kept.codes = codes.join(QLatin1Char('|'));
    kept.order = GetColumnOrder();
    kept.custom = CheckBox_ClPers->isChecked();
    // Set last, when the record is complete. A second copy replaces the first.
    kept.kept = true;
}

void TFormSysFat::PasteColumnSettings()
{
    const KeptColumnSettings& kept = keptColumns();
    // Without an earlier copy nothing is changed, so the present settings are not overwritten with
    // blanks.
    if (!kept.kept)
        return;
    const QStringList names = kept.names.split(QLatin1Char('|'));
    const QStringList codes = kept.codes.split(QLatin1Char('|'));
    // Twelve cells are written below. Without the guard each write would store the names and
    // refill the combos while part of the grid still held the old values.
    filling_ = true;
    for (int i = 0; i < 6; ++i) {
        // value(i) gives an empty string for a missing part, which becomes code 0 and an empty
        // format cell.
        const int code = codes.value(i).toInt();
        extraColumnCodes_[std::size_t(i)] = code;
        setCellText(StringGrid_ColAgg, i, 0, names.value(i));
        setCellText(StringGrid_ColAgg, i, 1, code == 0 ? QString() : DescribeNumberFormatType(code));
    }
    filling_ = false;
    CheckBox_ClPers->setChecked(kept.custom);
    ShowColumnOrder(kept.order);
    // Does once, for the finished grid, what the held-back itemChanged signals would have done.
    StoreExtraColumnNames();
}

// --- Mail (page 13) -----------------------------------------------------------------------------------

void TFormSysFat::SpeedButton2Click()
{
    // Starts as the present text, so if the picker leaves it alone the field gets its own subject
    // back.
    QString subject = Edit_Ogg->text();
    PickMailSubject(Edit_Ogg->text(), subject);
    Edit_Ogg->setText(subject);
}

}  // namespace zel
