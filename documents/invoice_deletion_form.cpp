/*
 * Lets the user pick one stored invoice, shows which areas its posting updated, and passes the
 * areas and journal lines to undo on to ReverseInvoicePostings. ShowInvoiceDeletionDialog drives
 * the sequence: it enters the document context, runs the form, copies the form's Choice() and
 * starts the reversal once the form is gone. Inside the form, LoadDocument sets the boxes and
 * journal lines from CurrentDocumentHeader and the posting settings, and RefreshControls then
 * derives visibility and enabling from those boxes. The flag filling_ mutes RefreshControls during
 * bulk changes, so it must be cleared before the final refresh.
 */
#include "documents/invoice_deletion_form.h"

#include "accounting/journal_accounts.h"
#include "accounting/journal_line_controls.h"
#include "accounting/journal_movement_codes.h"
#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "documents/document_kinds.h"
#include "documents/document_posting.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/document_texts.h"
#include "documents/posting_reversal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace zel {

namespace {

// The "Prima Nota" entry of the menus switched off in the settings: no journal is kept.
constexpr std::size_t kJournalArea = 5;

}  // namespace

TFormFtCanc::TFormFtCanc(int kind, bool updatesOnly, QWidget* parent)
    : DocumentChoiceDialog(kind, parent), updatesOnly_(updatesOnly)
{
    // Makes RefreshControls return at once while the widgets it reads are still being created and
    // set.
    filling_ = true;
    BuildChoiceControls(QStringLiteral("FormFtCanc"));

    GroupBox1 = new QGroupBox(QStringLiteral(" Aggiornamenti già effettuati da cancellare "));
    CheckBox2_mg = new QCheckBox(QStringLiteral("Magazzino"));
    CheckBox1_ec = new QCheckBox(QStringLiteral("Estratto Conto"));
    CheckBox5_pn = new QCheckBox(QStringLiteral("Prima Nota Contabile"));
    CheckBox4_sc = new QCheckBox(QStringLiteral("Scadenzario"));
    CheckBox1 = new QCheckBox(QStringLiteral("Modifica"));
    CheckBox6 = new QCheckBox(QStringLiteral("Cancella solo aggiornamento"));
    // This box only mirrors the mode and stays hidden; RefreshControls and Choice read
    // updatesOnly_ instead.
    CheckBox6->setChecked(updatesOnly);
    CheckBox6->hide();
    auto* areas = new QGridLayout(GroupBox1);
    areas->addWidget(CheckBox2_mg, 0, 0);
    areas->addWidget(CheckBox1_ec, 0, 1);
    areas->addWidget(CheckBox5_pn, 1, 0);
    areas->addWidget(CheckBox4_sc, 1, 1);
    areas->addWidget(CheckBox1, 0, 2);
    areas->addWidget(CheckBox6, 1, 2);

    GroupBox2 = new QGroupBox(
        QStringLiteral(" Prima nota contabile che è stata aggiornata dal documento che si vuole cancellare "));
    auto* lines = new QGridLayout(GroupBox2);
    const char* const captions[3] = {"Imponibile", "Imposta", "Totale"};
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        CheckBoxLine[i] = new QCheckBox(QString::fromLatin1(captions[l]));
        ComboBoxLine[i] = new QComboBox;
        ComboBoxLine[i]->setMinimumContentsLength(18);
        EditLine[i] = new QLineEdit;
        EditLine[i]->setMaximumWidth(80);
        QFont bold = EditLine[i]->font();
        bold.setBold(true);
        EditLine[i]->setFont(bold);
        // QLineEdit has no double-click signal, so the form filters the field's events to catch
        // one.
        EditLine[i]->installEventFilter(this);
        SpeedButtonLine[i] = new QToolButton;
        SpeedButtonLine[i]->setText(QStringLiteral("..."));
        LabelLine[i] = new QLabel;
        LabelLine[i]->setMinimumWidth(140);
        lines->addWidget(CheckBoxLine[i], l, 0);
        lines->addWidget(ComboBoxLine[i], l, 1);
        lines->addWidget(EditLine[i], l, 2);
        lines->addWidget(SpeedButtonLine[i], l, 3);
        lines->addWidget(LabelLine[i], l, 4);
    }
    lines->setColumnStretch(4, 1);
    Button5 = new QPushButton(QStringLiteral("Default"));
    Button5->setToolTip(QStringLiteral("Impostazioni di default"));
    lines->addWidget(Button5, 3, 0);

    LayOutChoice(NumberRow({}), {GroupBox1, GroupBox2});

    // The combo boxes start empty and need their accounts before ApplyDefaultJournalLines can
    // select one by prefix.
    FillJournalLineAccounts(ComboBoxLine);
    StartChoice();
    // For another kind the four area boxes are hidden, and shownAndChecked then reports them as
    // not chosen whatever their tick.
    const bool invoice = kind == 1 || kind == 5;
    for (QCheckBox* box : {CheckBox2_mg, CheckBox1_ec, CheckBox5_pn, CheckBox4_sc})
        box->setVisible(invoice);
    ApplyDefaultJournalLines();

    // The signals connected below, clicked and activated, fire on user action and not on
    // setChecked or a selection made in code, so loading a document does not run these handlers.
    ConnectChoice();
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
    for (QCheckBox* box : {CheckBox2_mg, CheckBox1_ec, CheckBox5_pn, CheckBox4_sc, CheckBox1, CheckBox6})
        connect(box, &QCheckBox::clicked, this, [this] { CheckBox6Click(); });
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        connect(CheckBoxLine[i], &QCheckBox::clicked, this, [this] { CheckBoxAClick(); });
        connect(ComboBoxLine[i], &QComboBox::activated, this, [this, l] { ComboBoxChange(l); });
        connect(EditLine[i], &QLineEdit::editingFinished, this, [this, l] { EditExit(l); });
        connect(SpeedButtonLine[i], &QToolButton::clicked, this, [this, l] { EditDblClick(l); });
    }
    filling_ = false;
    RefreshControls();
}

bool TFormFtCanc::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true consumes the double click, so the field does not also select the word under
    // the pointer; other events go on to the base class.
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int l = 0; l < 3; ++l) {
            if (watched == EditLine[std::size_t(l)]) {
                EditDblClick(l);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TFormFtCanc::helpPage() const
{
    return kind_ == 1 ? QStringLiteral("vendite\\cancella_fatture.html") : QStringLiteral("acquisti\\cancella_fat_ac.html");
}

bool TFormFtCanc::shownAndChecked(const QCheckBox* box) const
{
    // isHidden tells the box's own state, which the constructor sets with setVisible. isVisible
    // would also depend on the dialog being on screen, and this is called before it is shown and
    // again, through Choice, after ShowDocumentChoice has returned.
    return !box->isHidden() && box->isChecked();
}

void TFormFtCanc::LoadDocument()
{
    filling_ = true;
    Label17->clear();
    Label1->clear();
    ClearDocumentHeader();
    // With number 0 nothing is read and the header stays cleared. A failed read or a document that
    // is not stored clears it again, so the rest of the method does not show leftovers of a
    // partial read.
    if (SpinEdit4->value() > 0) {
        ApplyChoice();
        if (!ReadCurrentDocument() || !IsDocumentStored())
            ClearDocumentHeader();
    }
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The name and the posted notice appear only if the header has a name and the ownership check
    // passes; the area boxes below are set either way.
    if (!h.DestFattNom1.isEmpty() && IsDocumentOwnerSilent()) {
        Label17->setText(DoubledFirstAmpersand(h.DestFattNom1));
        if (h.ScaricatoMag != 0)
            Label1->setText(QStringLiteral("Documento già SCARICATO"));
    }
    // A sales invoice takes its journal lines from the general posting defaults, a purchase
    // invoice from the settings kept in its own header.
    ApplyJournalSettings(kind_ == 1 ? DocumentPostingDefaults : h.sRegPnotaDoc);
    // ScaricatoMag is a set of bits, one for each posted area; any nonzero value already gave the
    // notice above.
    const std::pair<QCheckBox*, int> areas[] = {
        {CheckBox2_mg, kPostedStock}, {CheckBox1_ec, kPostedStatement},
        {CheckBox5_pn, kPostedJournal}, {CheckBox4_sc, kPostedDueDates}};
    for (const auto& [box, bit] : areas) {
        if (!box->isHidden())
            box->setChecked((h.ScaricatoMag & bit) != 0);
    }
    // Must come before RefreshControls, which would otherwise do nothing and leave the previous
    // document's visibility.
    filling_ = false;
    RefreshControls();
    for (int l = 0; l < 3; ++l)
        refreshLineLabel(l);
}

void TFormFtCanc::ApplyJournalSettings(const QString& text)
{
    // A text made only of separators, such as "||||||||", counts as blank too and gives the
    // defaults.
    if (IsBlank(RemoveAllOfChar(text, u'|'))) {
        ApplyDefaultJournalLines();
        return;
    }
    // Each TakePipeFieldTrimmed call takes the next field off this copy, so the three calls per
    // line must keep their order. For sales "S|EIF01|04|..." ticks the first line with code EIF01
    // and account 04; for purchases the same line reads "S|04|UPF01|...". A flag other than "S" or
    // "s" unticks the line.
    QString rest = text;
    const bool sales = kind_ == 1;
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        const QString flag = TakePipeFieldTrimmed(rest);
        const QString first = TakePipeFieldTrimmed(rest);
        const QString second = TakePipeFieldTrimmed(rest);
        const QString& code = sales ? first : second;
        const QString& account = sales ? second : first;
        CheckBoxLine[i]->setChecked(flag.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0);
        EditLine[i]->setText(code);
        SelectComboItemByAccountPrefix(account, ComboBoxLine[i]);
    }
}

void TFormFtCanc::ApplyDefaultJournalLines()
{
    // All three lines share one code, and only the account of the third differs: 06 for sales, 07
    // for purchases. Visibility and descriptions are not updated here, so a caller on a live form
    // refreshes them afterwards.
    const bool sales = kind_ == 1;
    const QString code = sales ? QStringLiteral("EIF01") : QStringLiteral("UPF01");
    const QString accounts[3] = {QStringLiteral("04"), QStringLiteral("05"),
                                 sales ? QStringLiteral("06") : QStringLiteral("07")};
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        CheckBoxLine[i]->setChecked(true);
        EditLine[i]->setText(code);
        SelectComboItemByAccountPrefix(accounts[l], ComboBoxLine[i]);
    }
}

void TFormFtCanc::RefreshControls()
{
    if (filling_)
        return;
    // Until "Modifica" is ticked the area boxes are read-only and show what the document's posting
    // recorded.
    const bool modify = CheckBox1->isChecked();
    for (QCheckBox* box : {CheckBox2_mg, CheckBox1_ec, CheckBox5_pn, CheckBox4_sc})
        box->setEnabled(modify);
    GroupBox2->setVisible(shownAndChecked(CheckBox5_pn));
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        const bool on = CheckBoxLine[i]->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{ComboBoxLine[i], EditLine[i], LabelLine[i], SpeedButtonLine[i]})
            w->setVisible(on);
    }
    const bool anyArea = shownAndChecked(CheckBox2_mg) || shownAndChecked(CheckBox1_ec)
                         || shownAndChecked(CheckBox5_pn) || shownAndChecked(CheckBox4_sc);
    // The two buttons exclude each other by mode. In updates-only mode neither shows while no area
    // is chosen, since there would be nothing to undo; when deleting, the button stays even
    // without areas.
    BitBtn1->setVisible(!updatesOnly_);
    BitBtn6->setVisible(updatesOnly_ && anyArea);
}

void TFormFtCanc::refreshLineLabel(int line)
{
    const std::size_t i = std::size_t(line);
    ShowJournalLineDescription(ComboBoxLine[i], EditLine[i], LabelLine[i]);
}

bool TFormFtCanc::CheckJournalLines()
{
    // The lines matter only if the journal is to be undone and the journal area is switched on.
    if (!shownAndChecked(CheckBox5_pn) || !VisibleAreas[kJournalArea])
        return true;
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        // The first incomplete line asks the question and the answer settles the check, so two
        // incomplete lines still give one question. Unticked lines may be blank.
        if (CheckBoxLine[i]->isChecked()
            && (IsBlank(ComboBoxLine[i]->currentText()) || IsBlank(EditLine[i]->text())))
            return AskYesNo(QStringLiteral("Conti Prima Nota non definiti. Continuo"));
    }
    return true;
}

InvoiceReversalChoice TFormFtCanc::Choice() const
{
    // Copies plain values out of the widgets, so the result stays usable after the form is
    // destroyed. Unticked lines are copied as well, with ticked false.
    InvoiceReversalChoice c;
    c.stock = shownAndChecked(CheckBox2_mg);
    c.statement = shownAndChecked(CheckBox1_ec);
    c.journal = shownAndChecked(CheckBox5_pn);
    c.dueDates = shownAndChecked(CheckBox4_sc);
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        c.lines[i].ticked = CheckBoxLine[i]->isChecked();
        c.lines[i].account = ComboBoxLine[i]->currentText();
        c.lines[i].code = EditLine[i]->text();
    }
    c.updatesOnly = updatesOnly_;
    return c;
}

void TFormFtCanc::Button5Click()
{
    // The question's text as the program has always asked it.
    if (!AskYesNo(QStringLiteral("Confermi impostazionidi default")))
        return;
    // Resets only the journal lines; the area boxes keep their ticks.
    ApplyDefaultJournalLines();
    RefreshControls();
    for (int l = 0; l < 3; ++l)
        refreshLineLabel(l);
}

void TFormFtCanc::CheckBox6Click()
{
    RefreshControls();
}

void TFormFtCanc::CheckBoxAClick()
{
    RefreshControls();
}

void TFormFtCanc::ComboBoxChange(int line)
{
    refreshLineLabel(line);
}

void TFormFtCanc::EditExit(int line)
{
    const std::size_t i = std::size_t(line);
    LeaveJournalLineCode(ComboBoxLine[i], EditLine[i], LabelLine[i]);
}

void TFormFtCanc::EditDblClick(int line)
{
    const std::size_t i = std::size_t(line);
    PickJournalLineCode(ComboBoxLine[i], EditLine[i], LabelLine[i]);
}

void ShowInvoiceDeletionDialog(int kind, bool updatesOnly, bool preset, int number, int year, int series)
{
    RecDocContext context;
    // Leaves before the account is saved, so on this path nothing is restored either.
    if (!EnterDocumentChoice(kind, context))
        return;
    // An undo a kill cut short is completed before the documents are shown.
    CompleteInterruptedPostingUndo();
    TSaveContoAttivo account;
    SaveActiveAccount(account);
    bool confirmed = false;
    // Declared outside the block so that it outlives the form, which is destroyed before the
    // reversal starts.
    InvoiceReversalChoice choice;
    {
        TFormFtCanc form(kind, updatesOnly);
        confirmed = ShowDocumentChoice(form, preset, number, year, series);
        if (confirmed)
            choice = form.Choice();
    }
    if (confirmed)
        ReverseInvoicePostings(choice);
    // Runs after a cancel as well as after a reversal, and undoes the two saved states in the
    // opposite order to their taking: account first, then document context.
    RestoreActiveAccount(account);
    RestoreDocumentContext(context);
}

}  // namespace zel
