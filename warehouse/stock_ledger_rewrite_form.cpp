/*
 * Runs the dialog that rewrites or deletes one year's stock ledger or quantity file, together with
 * the functions that start a rewrite from elsewhere. One shared dialog doubles as the store of the
 * options: RewriteStockLedger reads the year and the ticks back from its widgets. A rewrite for a
 * single document therefore first calls PresetDocumentStockLedgerRewrite and then
 * RewriteStockLedgerBoth, while RewriteStockLedgerOfYear bypasses the dialog. Prepare selects
 * rewriting or deleting and has to run before the form is shown. The movements dropped add up in
 * one counter across passes, so a new count starts with setting it to 0.
 */
#include "warehouse/stock_ledger_rewrite_form.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/workspace.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/dialog_parts.h"
#include "core/form_holder.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/posting_file_guard.h"
#include "core/posting_handed.h"
#include "core/program_logs.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/window_colours.h"
#include "masterdata/archive_search.h"
#include "warehouse/stock_ledger_files.h"
#include "warehouse/warehouse_forms.h"
#include "warehouse/warehouse_services.h"

#include <QDir>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

namespace {

// State that outlives a single showing of the form. It is kept apart from the form so that the
// counter can be reached without the form.
struct RewriteFormState {
    int DroppedStockMovementCount = 0;
    bool initialised = false;  // the year and dates were set once
};

RewriteFormState rewriteState;
FormHolder<TFormCanPnM> rewriteForm;

// Form and state go back together. If only the form were renewed, initialised would stay true and
// the next showing would leave the new date fields at the widget's own default instead of 1
// January of the working year.
const StateResetRegistration resetRewriteForm([] {
    rewriteForm.Reset();
    // Assigned in place, not replaced by another object, so the reference
    // DroppedStockMovementCount stays bound to the live counter, which reads 0 again.
    rewriteState = RewriteFormState();
});

QCheckBox* checkBox(const QString& caption)
{
    return new QCheckBox(caption);
}

QToolButton* pickButton()
{
    auto* button = new QToolButton;
    button->setText(QStringLiteral("..."));
    return button;
}

QDateEdit* dateEdit()
{
    auto* edit = new QDateEdit;
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return edit;
}

// The code of the article the user picks in the articles archive; empty when none.
QString pickArticleCode(const QString& caption)
{
    // A null archive and a search that returns false both give an empty code, which the callers
    // take as "leave the field as it is".
    RecArchivio* articles = ArticlesArchive.get();
    if (!articles
        || !SearchArchiveElements(articles, caption, true, false, false, false, false, false))
        return {};
    // The search leaves its outcome as marks on the archive's elements, so the choice is read back
    // by scanning them. The first marked element wins, even if several are marked.
    for (const ELEM& element : articles->Elements) {
        if (element.ValidoSel)
            return GetElementPredefinedValue(articles, &element, FieldRole::ArticleCode).trimmed();
    }
    return {};
}

// Builds a date for the pickers from separate parts. Parts that form no date give 1 January of the
// current year: default options carry year 0, which QDate does not accept, and 31/02 falls back
// the same way.
QDate fromParts(int day, int month, int year)
{
    const QDate date(year, month, day);
    return date.isValid() ? date : QDate(CurrentDate().year(), 1, 1);
}

// The Italian name of the file for the window title, worded to follow "Riscrivi " or "Cancella ".
QString fileWord(bool quantityFile)
{
    return quantityFile ? QStringLiteral("i Movimenti relativi alla Quantità Attuale") : QStringLiteral("Prima Nota Magazzino");
}

}  // namespace

// A name for the counter inside rewriteState. RewriteStockLedger only adds to it, so whoever wants
// the count of one run sets it to 0 first, as BitBtn1Click does.
int& DroppedStockMovementCount = rewriteState.DroppedStockMovementCount;

// Builds the controls, lays them out, connects them and ends with Prepare, so that the form can
// hold and return options even if it is never shown.
TFormCanPnM::TFormCanPnM(QWidget* parent) : QDialog(parent)
{
    // The controls are created without a parent and get one when their layout is installed on the
    // form or on Panel3. A control added here but left out of the layouts would neither appear in
    // the form nor be deleted with it.
    Label1 = new QLabel;
    Label2 = new QLabel(QStringLiteral("Anno"));
    Label3 = new QLabel;
    Label3->setWordWrap(true);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    SpinEdit1 = new QSpinBox;
    // The range has to come before the value: a spin box starts with a maximum of 99 and would cut
    // a year such as 2024 down to it. Years outside 1980-2099 are brought to the nearer bound,
    // also when set from code.
    SpinEdit1->setRange(1980, 2099);
    SpinEdit1->setValue(WorkingYear > 0 ? WorkingYear : CurrentDate().year());

    CheckBox4 = checkBox(QStringLiteral("Elimina anche le registrazioni (utilizzando AND)"));
    CheckBox1 = checkBox(QStringLiteral("con tipo movimento:"));
    RadioGroup2 = new RadioGroupBox;
    RadioGroup2->setColumns(2);
    CheckBox2 = checkBox(QStringLiteral("da data"));
    DateTimePicker1 = dateEdit();
    Label5 = new QLabel(QStringLiteral("a data"));
    DateTimePicker2 = dateEdit();
    Button_ug = new QPushButton(QStringLiteral("="));
    Button_ug->setToolTip(QStringLiteral("Rende uguale la seconda data"));
    CheckBox11 = checkBox(QStringLiteral("da numero"));
    SpinEdit2 = new QSpinBox;
    SpinEdit2->setRange(0, 99999999);
    Label4 = new QLabel(QStringLiteral("a numero"));
    SpinEdit3 = new QSpinBox;
    SpinEdit3->setRange(0, 99999999);
    // Created without a caption, like CheckBox5, CheckBox10 and CheckBox1av, because their texts
    // contain the configured name for articles; Prepare fills them in.
    CheckBox3 = checkBox(QString());
    Edit1 = new QLineEdit;
    SpeedButton3 = pickButton();
    CheckBox6 = checkBox(QStringLiteral("con N. doc."));
    Edit4 = new QLineEdit;
    CheckBox5 = checkBox(QString());
    Edit2 = new QLineEdit;
    Label6 = new QLabel(QStringLiteral("a "));
    Edit3 = new QLineEdit;
    SpeedButton1 = pickButton();
    SpeedButton2 = pickButton();
    CheckBox9 = checkBox(QStringLiteral("Aggiorna anche la descrizione"));
    CheckBox10 = checkBox(QString());
    CheckBox_AggCst = checkBox(QStringLiteral("Aggiorna i costi di acquisto"));
    CheckBox_CstZero = checkBox(QStringLiteral("solo delle registrazioni con costo = 0"));
    CheckBox_Iva = checkBox(QStringLiteral("Aggiorna campo IVA"));
    CheckBox7 = checkBox(QStringLiteral("Aggiorna Dati Analisi Vendite/Acquisti"));
    CheckBox1av = checkBox(QString());
    CheckBox2av = checkBox(QStringLiteral("Clienti/Fornitori"));
    CheckBox8 = checkBox(QStringLiteral("Converti in ") + QStringLiteral("Lire"));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->hide();
    BitBtn1 = new QPushButton(QStringLiteral("Riscrivi"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Annulla"));
    BitBtn3 = new QPushButton(QStringLiteral("Help"));

    // Holds the criteria and corrections in one widget, so Prepare can hide them together.
    Panel3 = new QWidget;
    auto* options = new QGridLayout(Panel3);
    options->setContentsMargins(0, 0, 0, 0);
    // The row number advances inside the call that places the last control of each row. A control
    // appended to a row has to take over the row++ from the one before it, or it lands on the next
    // row.
    int row = 0;
    options->addWidget(CheckBox4, row++, 0, 1, 5);
    options->addWidget(CheckBox1, row, 0);
    options->addWidget(RadioGroup2, row++, 1, 1, 4);
    options->addWidget(CheckBox2, row, 0);
    options->addWidget(DateTimePicker1, row, 1);
    options->addWidget(Label5, row, 2);
    options->addWidget(DateTimePicker2, row, 3);
    options->addWidget(Button_ug, row++, 4);
    options->addWidget(CheckBox11, row, 0);
    options->addWidget(SpinEdit2, row, 1);
    options->addWidget(Label4, row, 2);
    options->addWidget(SpinEdit3, row++, 3);
    options->addWidget(CheckBox3, row, 0);
    options->addWidget(Edit1, row, 1, 1, 3);
    options->addWidget(SpeedButton3, row++, 4);
    options->addWidget(CheckBox6, row, 0);
    options->addWidget(Edit4, row++, 1, 1, 3);
    options->addWidget(CheckBox5, row, 0);
    options->addWidget(Edit2, row, 1);
    options->addWidget(SpeedButton1, row, 2);
    options->addWidget(Label6, row, 3);
    options->addWidget(Edit3, row, 4);
    options->addWidget(SpeedButton2, row++, 5);
    options->addWidget(CheckBox9, row++, 1, 1, 4);
    options->addWidget(CheckBox10, row++, 0, 1, 5);
    options->addWidget(CheckBox_AggCst, row, 0);
    options->addWidget(CheckBox_CstZero, row++, 1, 1, 4);
    options->addWidget(CheckBox_Iva, row++, 0, 1, 5);
    options->addWidget(CheckBox7, row, 0);
    options->addWidget(CheckBox1av, row, 1, 1, 2);
    options->addWidget(CheckBox2av, row++, 3, 1, 2);
    options->addWidget(CheckBox8, row++, 0, 1, 5);

    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(Label2);
    yearRow->addWidget(SpinEdit1);
    yearRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(yearRow);
    layout->addWidget(Label3);
    layout->addWidget(Panel3);
    layout->addWidget(ProgressBar1);
    layout->addStretch();
    GradientWidget* buttons = ButtonPanel(this, {BitBtn3}, {BitBtn1, BitBtn2});
    layout->addWidget(buttons);
    ApplyWindowColours(this, buttons);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(Button_ug, &QPushButton::clicked, this, [this] { Button_ugClick(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Edit2DblClick(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { Edit3DblClick(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    // valueChanged also fires when code sets the year, so the texts naming the year follow
    // PresetDocumentStockLedgerRewrite and ShowStockLedgerRewrite too, without a call of their
    // own.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { SpinEdit1Change(); });
    // clicked fires for the user's clicks but not for setChecked. Code that sets the boxes
    // therefore has to call CheckBox4Click itself afterwards, as SetOptions and ClearOptions do.
    for (QCheckBox* box : {CheckBox4, CheckBox1, CheckBox2, CheckBox11, CheckBox3, CheckBox6, CheckBox5, CheckBox9,
                           CheckBox10, CheckBox_AggCst, CheckBox_CstZero, CheckBox_Iva, CheckBox7, CheckBox1av,
                           CheckBox2av, CheckBox8})
        connect(box, &QCheckBox::clicked, this, [this] { CheckBox4Click(); });
    connect(RadioGroup2, &RadioGroupBox::itemClicked, this, [this] { CheckBox4Click(); });
    Edit2->installEventFilter(this);
    Edit3->installEventFilter(this);
    // Fills the movement types and the captions and selects a type. Without it SetOptions would
    // find an empty type list on a form never shown, and would pass over the requested type.
    Prepare(true, false);
}

// A double click in either code field opens the same article search as the button beside it.
// Returning true consumes the event, so the line edit does not also select the word under the
// mouse.
bool TFormCanPnM::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Edit2) {
            Edit2DblClick();
            return true;
        }
        if (watched == Edit3) {
            Edit3DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Sets the form up for one of four uses: rewriting or deleting, for the ledger or the quantity
// file. The two flags are kept for the button, help and label code, and ticks from an earlier use
// survive except where they are cleared below.
void TFormCanPnM::Prepare(bool rewrite, bool quantityFile)
{
    rewrite_ = rewrite;
    quantityFile_ = quantityFile;
    setWindowTitle((rewrite ? QStringLiteral("Riscrivi ") : QStringLiteral("Cancella ")) + fileWord(quantityFile));
    BitBtn1->setText(rewrite ? QStringLiteral("Riscrivi") : QStringLiteral("Cancella"));
    // A button's position in the group is the movement type's number: Options stores the index as
    // type, and SetOptions selects by it. The names must therefore stay in type order, 0 to 5, or
    // 0 to 7 with the production module on.
    QStringList types;
    const int typeCount = IsProductionModuleOn() ? 8 : 6;
    for (int t = 0; t < typeCount; ++t)
        types.append(GetMovementTypeLongName(t));
    // The list is rebuilt only when the names differ, so the usual repeat call does not touch the
    // user's selection.
    if (RadioGroup2->items() != types)
        RadioGroup2->setItems(types);
    // Makes sure one type is selected, since an index below 0 means none.
    if (RadioGroup2->itemIndex() < 0)
        RadioGroup2->setItemIndex(0);
    const QString singular = GetArticleNameSingular();
    CheckBox3->setText(QStringLiteral("con codice ") + singular);
    // Only the first 12 characters of the article name go into this caption; a name such as
    // "Articolo", with 8, appears whole.
    CheckBox5->setText(QStringLiteral("Modifica il codice ") + singular.left(12) + QStringLiteral(" delle registrazioni da"));
    CheckBox10->setText(QStringLiteral("Aggiorna le descrizioni ") + singular + QStringLiteral(" vuote"));
    CheckBox1av->setText(GetArticleNamePlural());
    CheckBox8->setVisible(ShowCurrencyConversionCommands);
    // The options panel is hidden for the quantity file, yet Options still reads its boxes.
    // Without this, a criterion ticked earlier for the ledger would drop movements with nothing on
    // screen to show it.
    if (rewrite && quantityFile)
        ClearOptions();
    Panel3->setVisible(rewrite && !quantityFile);
    ProgressBar1->hide();
    refreshLabels();
    // Brings the enabled and visible states in line with the ticks before adjustSize measures the
    // form, because the controls shown for changing a code alter its height.
    CheckBox4Click();
    adjustSize();
}

// Rewrites the texts that name the year. It depends on rewrite_ and quantityFile_, so Prepare
// calls it after setting both, and every change of the year calls it again.
void TFormCanPnM::refreshLabels()
{
    const QString year = QString::number(SpinEdit1->value());
    if (rewrite_) {
        Label1->clear();
        Label3->setText(QStringLiteral("Consente la riscrittura di ")
                        + (quantityFile_ ? QStringLiteral("tutti i movimenti relativi alla Quantità Attuale")
                                         : QStringLiteral("tutta la Prima Nota Magazzino"))
                        + QStringLiteral(" del ") + year + QStringLiteral(" eliminando le righe vuote"));
    } else {
        Label1->setText(QStringLiteral("Cancella ")
                        + (quantityFile_ ? QStringLiteral("tutti i Movimenti") : QStringLiteral("tutta la Prima Nota"))
                        + QStringLiteral(" del ") + year);
        Label3->setText(QStringLiteral("ATTENZIONE! Cancella ")
                        + (quantityFile_ ? QStringLiteral("tutti i movimenti relativi alla Quantità Attuale")
                                         : QStringLiteral("tutte le registrazioni di Prima Nota"))
                        + QStringLiteral(" del ") + year);
    }
}

// Reads the widgets into a plain options value. Every control is read, also when disabled or
// hidden, so a criterion ticked under an unticked CheckBox4 arrives as true and dropMatching
// decides whether it counts. posting stays null, for RewriteStockLedger to fill in.
StockLedgerRewriteOptions TFormCanPnM::Options() const
{
    StockLedgerRewriteOptions o;
    o.dropMatching = CheckBox4->isChecked();
    o.byType = CheckBox1->isChecked();
    // With no type selected the index is -1, which becomes type 0.
    o.type = std::max(0, RadioGroup2->itemIndex());
    o.byDate = CheckBox2->isChecked();
    // The dates are split into day, month and year because the options hold them as separate
    // numbers. They are filled in even when the date criterion is off.
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    o.fromDay = from.day();
    o.fromMonth = from.month();
    o.fromYear = from.year();
    o.toDay = to.day();
    o.toMonth = to.month();
    o.toYear = to.year();
    o.byNumber = CheckBox11->isChecked();
    o.fromNumber = SpinEdit2->value();
    o.toNumber = SpinEdit3->value();
    o.byCode = CheckBox3->isChecked();
    // Codes and the document reference are trimmed here, so blanks typed around them do not take
    // part in the comparison.
    o.code = Edit1->text().trimmed();
    o.byReference = CheckBox6->isChecked();
    o.reference = Edit4->text().trimmed();
    o.changeCode = CheckBox5->isChecked();
    o.codeFrom = Edit2->text().trimmed();
    o.codeTo = Edit3->text().trimmed();
    o.changeDescription = CheckBox9->isChecked();
    o.fillUnknownDescriptions = CheckBox10->isChecked();
    o.updateCosts = CheckBox_AggCst->isChecked();
    o.onlyZeroCosts = CheckBox_CstZero->isChecked();
    o.updateVat = CheckBox_Iva->isChecked();
    o.updateAnalysis = CheckBox7->isChecked();
    o.analysisArticles = CheckBox1av->isChecked();
    o.analysisParties = CheckBox2av->isChecked();
    o.convertToLire = CheckBox8->isChecked();
    return o;
}

// The reverse of Options, apart from posting, which has no control. The pair allows a caller to
// read the form, change a few values and write all of them back.
void TFormCanPnM::SetOptions(const StockLedgerRewriteOptions& o)
{
    CheckBox4->setChecked(o.dropMatching);
    CheckBox1->setChecked(o.byType);
    // The bounds are those of the list as last filled by Prepare. A type outside it leaves the
    // selection where it was.
    if (o.type >= 0 && o.type < RadioGroup2->count())
        RadioGroup2->setItemIndex(o.type);
    CheckBox2->setChecked(o.byDate);
    // Unlike the numbers, dates may change on the way in: parts that make no valid date come back
    // from Options as 1 January of the current year.
    DateTimePicker1->setDate(fromParts(o.fromDay, o.fromMonth, o.fromYear));
    DateTimePicker2->setDate(fromParts(o.toDay, o.toMonth, o.toYear));
    CheckBox11->setChecked(o.byNumber);
    SpinEdit2->setValue(o.fromNumber);
    SpinEdit3->setValue(o.toNumber);
    CheckBox3->setChecked(o.byCode);
    Edit1->setText(o.code);
    CheckBox6->setChecked(o.byReference);
    Edit4->setText(o.reference);
    CheckBox5->setChecked(o.changeCode);
    Edit2->setText(o.codeFrom);
    Edit3->setText(o.codeTo);
    CheckBox9->setChecked(o.changeDescription);
    CheckBox10->setChecked(o.fillUnknownDescriptions);
    CheckBox_AggCst->setChecked(o.updateCosts);
    CheckBox_CstZero->setChecked(o.onlyZeroCosts);
    CheckBox_Iva->setChecked(o.updateVat);
    CheckBox7->setChecked(o.updateAnalysis);
    CheckBox1av->setChecked(o.analysisArticles);
    CheckBox2av->setChecked(o.analysisParties);
    CheckBox8->setChecked(o.convertToLire);
    // setChecked sends no clicked signal, so the dependent controls are brought up to date by
    // hand.
    CheckBox4Click();
}

// Clears ticks only. Codes, dates, numbers and the selected type keep their values, which have no
// effect while their boxes are off.
void TFormCanPnM::ClearOptions()
{
    for (QCheckBox* box : {CheckBox4, CheckBox1, CheckBox2, CheckBox11, CheckBox3, CheckBox6, CheckBox5, CheckBox9,
                           CheckBox10, CheckBox_AggCst, CheckBox_CstZero, CheckBox_Iva, CheckBox7, CheckBox1av,
                           CheckBox2av, CheckBox8})
        box->setChecked(false);
    CheckBox4Click();
}

// Derives the state of all dependent controls from the ticks alone, whichever box was clicked, so
// it can be called at any time and repeatedly. A criterion's fields need both CheckBox4 and their
// own box: with CheckBox2 ticked and CheckBox4 not, the dates stay disabled but the tick is kept.
void TFormCanPnM::CheckBox4Click()
{
    const bool criteria = CheckBox4->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, CheckBox11, CheckBox3, CheckBox6})
        w->setEnabled(criteria);
    RadioGroup2->setEnabled(criteria && CheckBox1->isChecked());
    // The element type is written out because the pointers are to different widget classes, and a
    // plain braced list could not be given a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{DateTimePicker1, Label5, DateTimePicker2, Button_ug})
        w->setEnabled(criteria && CheckBox2->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{SpinEdit2, Label4, SpinEdit3})
        w->setEnabled(criteria && CheckBox11->isChecked());
    Edit1->setEnabled(criteria && CheckBox3->isChecked());
    SpeedButton3->setEnabled(criteria && CheckBox3->isChecked());
    Edit4->setEnabled(criteria && CheckBox6->isChecked());
    // Changing a code and filling empty descriptions exclude each other.
    CheckBox5->setVisible(!CheckBox10->isChecked());
    CheckBox10->setVisible(!CheckBox5->isChecked());
    // The fields for the old and new code take up space only while a code is being changed.
    // CheckBox9 belongs with them, as it applies to the new article's description.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit2, Label6, Edit3, SpeedButton1, SpeedButton2, CheckBox9})
        w->setVisible(CheckBox5->isChecked());
    CheckBox_CstZero->setEnabled(CheckBox_AggCst->isChecked());
    CheckBox1av->setEnabled(CheckBox7->isChecked());
    CheckBox2av->setEnabled(CheckBox7->isChecked());
}

void TFormCanPnM::BitBtn1Click()
{
    const int year = SpinEdit1->value();
    if (rewrite_) {
        // RewriteStockLedger adds each file's drops to this counter. Starting from 0, a run that
        // drops 3 movements from the quantity file and 2 from the ledger reports 5.
        DroppedStockMovementCount = 0;
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        // The rewrite takes both files, whichever of them the form was opened for; quantityFile_
        // affects only the texts, the help page and the options offered.
        RewriteStockLedgerBoth(false, true, QString());
        ProgressBar1->hide();
        if (DroppedStockMovementCount > 0)
            ShowInfoAround(QStringLiteral("Riscrittura terminata (eliminate "), QString::number(DroppedStockMovementCount),
                           QStringLiteral(" reg.)"));
        else
            ShowInfo(QStringLiteral("Riscrittura terminata"));
    } else if (AskYesNo(QStringLiteral("Confermi la cancellazione ")
                        + (quantityFile_ ? QStringLiteral("dei Movimenti") : QStringLiteral("della Prima Nota")))) {
        bool deleted = false;
        {
            // The block limits this object to the deletion itself, so it is gone before a message
            // box waits for the user.
            const PostingFileWritesOutsideTransaction deletion("a year's ledger deleted by its maintenance form");
            deleted = DeleteStockLedgerFile(year, quantityFile_);
        }
        QString path;
        // The name is needed only for the error text, which tells the user which file could not be
        // deleted.
        BuildStockLedgerFileName(year, quantityFile_, path);
        if (deleted)
            ShowInfo(QStringLiteral("Cancellazione effettuata"));
        else
            ShowError(QStringLiteral("Cancellazione non eseguita: archivio ") + QDir::toNativeSeparators(path)
                      + QStringLiteral(" in uso o non eliminabile"));
    }
    // The title distinguishes rewriting from deleting and names the file, so the log entry needs
    // only the year added.
    LogSessionEvent(4, windowTitle() + QStringLiteral(" Anno") + QString::number(year), 17);
    accept();
}

void TFormCanPnM::BitBtn2Click()
{
    reject();
}

void TFormCanPnM::BitBtn3Click()
{
    if (rewrite_)
        OpenHelpPage(quantityFile_ ? QStringLiteral("magazzino\\riscrivi_movimenti_Qta_attuale.html")
                                   : QStringLiteral("magazzino\\riscrivi_prima_nota.html"));
    else
        OpenHelpPage(quantityFile_ ? QStringLiteral("magazzino\\cancella_movimenti_Qta_attuale.html")
                                   : QStringLiteral("magazzino\\cancella_prima_nota.html"));
}

// Copies the first date into the second, turning the range into a single day.
void TFormCanPnM::Button_ugClick()
{
    DateTimePicker2->setDate(DateTimePicker1->date());
}

// The caption of the box serves as the title of the search. An empty result, as after a cancelled
// search, leaves the typed code alone.
void TFormCanPnM::Edit2DblClick()
{
    const QString code = pickArticleCode(CheckBox5->text());
    if (!code.isEmpty())
        Edit2->setText(code);
}

void TFormCanPnM::Edit3DblClick()
{
    const QString code = pickArticleCode(CheckBox5->text());
    if (!code.isEmpty())
        Edit3->setText(code);
}

void TFormCanPnM::SpeedButton3Click()
{
    const QString code = pickArticleCode(CheckBox3->text());
    if (!code.isEmpty())
        Edit1->setText(code);
}

void TFormCanPnM::SpinEdit1Change()
{
    refreshLabels();
}

// The single way to the form for the functions below. They rely on getting the same object each
// time, since the options set by one are read by another.
TFormCanPnM& StockLedgerRewriteForm()
{
    return rewriteForm.Get();
}

void CreateStockLedgerRewriteForm()
{
    StockLedgerRewriteForm();
}

// Both parameters are numbers used as flags: any value other than 0 means yes.
void ShowStockLedgerRewrite(int rewrite, int quantityFile)
{
    TFormCanPnM& form = StockLedgerRewriteForm();
    // The year and dates are set at the first showing only, so later showings keep what the user
    // chose. A year preset before the first showing is replaced here by the working year.
    if (!rewriteState.initialised) {
        rewriteState.initialised = true;
        const int year = WorkingYear > 0 ? WorkingYear : CurrentDate().year();
        form.SpinEdit1->setValue(year);
        form.DateTimePicker1->setDate(QDate(year, 1, 1));
        form.DateTimePicker2->setDate(QDate(year, 1, 1));
    }
    // Comes after the year is set and before the form opens, since the mode, texts and visible
    // options may be left from another use.
    form.Prepare(rewrite != 0, quantityFile != 0);
    ShowFormModal(form);
}

// Prepares the form, without showing it, to drop the movements of one document. It changes nothing
// on disk: the rewrite follows with RewriteStockLedgerBoth or RewriteStockLedger in document mode,
// where the party, which has no field here, is passed as an argument.
void PresetDocumentStockLedgerRewrite(int year, int movementType, const QString& documentReference)
{
    TFormCanPnM& form = StockLedgerRewriteForm();
    // Starts from what the form holds, so options not assigned below keep their present setting.
    StockLedgerRewriteOptions o = form.Options();
    o.dropMatching = true;
    o.byType = true;
    o.type = movementType;
    o.byDate = false;
    o.byCode = false;
    o.byReference = true;
    o.reference = documentReference;
    o.updateAnalysis = false;
    o.convertToLire = false;
    o.changeCode = false;
    o.codeFrom.clear();
    o.codeTo.clear();
    form.SpinEdit1->setValue(year);
    form.SetOptions(o);
}

// Rewrites one file with the year and options now on the form, and reports failures to the user.
// True means the file was rewritten, not that something was dropped: in document mode a rewrite
// without a match shows a message and still returns true.
bool RewriteStockLedger(bool documentMode, bool quantityFile, const QString& party, PostingTransaction* posting)
{
    TFormCanPnM& form = StockLedgerRewriteForm();
    const int year = form.SpinEdit1->value();
    QProgressBar* bar = form.ProgressBar1;
    // Within an undo the rewrite is its posting's, handed on below.
    CheckPostingHanded("RewriteStockLedger", posting);
    const PostingFileWritesOutsideTransaction rewrite("the ledger rewritten by its maintenance form");
    StockLedgerRewriteOptions options = form.Options();
    // The form cannot supply the transaction, so it is added to the options here; null means the
    // rewrite belongs to no posting.
    options.posting = posting;
    const StockLedgerRewriteResult result = RewriteStockLedgerFile(
        year, quantityFile, options, documentMode, party, [bar](int done, int total) {
            // At least 1, because a progress bar with minimum and maximum both 0 shows a busy
            // animation. For an empty file, 0 of 0 becomes 0 of 1.
            bar->setMaximum(std::max(1, total));
            // Capped at the total, as the bar ignores a value beyond its maximum and would stop
            // short of full.
            bar->setValue(std::min(done, total));
        });
    DroppedStockMovementCount += result.dropped;
    QString path;
    BuildStockLedgerFileName(year, quantityFile, path);
    switch (result.status) {
    // Returns without a message of its own; the rewrite itself tells the user that another station
    // holds the year.
    case StockLedgerRewriteStatus::SlotRefused:
        return false;
    // Leaves the switch instead of returning, so that document mode, which skips the message here,
    // reaches the "not found" message below: with no file nothing was dropped. The function still
    // returns false at the end.
    case StockLedgerRewriteStatus::NoFile:
        if (!documentMode)
            ShowError(QStringLiteral("Riscrittura non eseguita: archivio ") + path + QStringLiteral(" non trovato"));
        break;
    case StockLedgerRewriteStatus::BackupFailed:
        ShowError(QStringLiteral("Riscrittura non eseguita: impossibile creare la copia ") + GetStockLedgerBackupFileName());
        return false;
    case StockLedgerRewriteStatus::WriteFailed:
        ShowError(QStringLiteral("Riscrittura non eseguita: impossibile scrivere ") + path);
        return false;
    case StockLedgerRewriteStatus::Damaged:
        ShowError(QStringLiteral("Riscrittura non eseguita: ") + result.damage);
        return false;
    case StockLedgerRewriteStatus::Done: break;
    }
    if (documentMode && result.dropped == 0)
        ShowError(quantityFile ? QStringLiteral("Movimenti non trovati")
                               : QStringLiteral("Registrazioni di prima nota magazzino non trovate"));
    // A cost or VAT that does not read as a number is reported after the event and does not alter
    // the return value, because the file has been rewritten by then.
    ReportNumericError(result.parseError, QStringLiteral("nel Costo di Acquisto dell\u2019anagrafica Articolo"));
    return result.status == StockLedgerRewriteStatus::Done;
}

// Runs the quantity file first, if asked for, and then the ledger, with the same options, party
// and transaction. It neither returns a result nor clears the counter, so a caller that needs the
// number dropped sets DroppedStockMovementCount to 0 before and reads it after.
void RewriteStockLedgerBoth(bool documentMode, bool alsoQuantityFile, const QString& party,
                            PostingTransaction* posting)
{
    if (alsoQuantityFile)
        RewriteStockLedger(documentMode, true, party, posting);
    RewriteStockLedger(documentMode, false, party, posting);
}

// Rewrites only the ledger with default options: it is sorted and renumbered and loses the lines
// without an article code, but no criteria or corrections apply. Neither the form nor the shared
// counter is touched. A missing file and a year held by another station return false with no
// message from here.
bool RewriteStockLedgerOfYear(int year)
{
    const StockLedgerRewriteResult result = RewriteStockLedgerFile(year, false, StockLedgerRewriteOptions{}, false, {});
    if (result.status == StockLedgerRewriteStatus::BackupFailed)
        ShowError(QStringLiteral("Riscrittura non eseguita: impossibile creare la copia ") + GetStockLedgerBackupFileName());
    else if (result.status == StockLedgerRewriteStatus::WriteFailed)
        ShowError(QStringLiteral("Riscrittura non eseguita: impossibile scrivere la Prima Nota Magazzino del ")
                  + QString::number(year));
    else if (result.status == StockLedgerRewriteStatus::Damaged)
        ShowError(QStringLiteral("Riscrittura non eseguita: ") + result.damage);
    return result.status == StockLedgerRewriteStatus::Done;
}

}  // namespace zel
