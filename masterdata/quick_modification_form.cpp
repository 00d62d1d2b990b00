/*
 * Lets the user pick the elements of an archive, describe one change in a dialog and run it.
 * ShowArchiveQuickModify checks access, runs the search that marks the elements, counts them and
 * opens the dialog, whose target row it remembers for next time. In the dialog the index chosen in
 * RadioGroupTipo is at once the page shown and the kind of change, and UpdatePages keeps texts and
 * visible controls in step with the choices. Modifica gathers the controls into a
 * QuickModification through Change, asks about key fields and hands it to ApplyQuickModification.
 */
#include "masterdata/quick_modification_form.h"

#include "archive/archive_load.h"
#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/calculator.h"
#include "core/global_state.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "masterdata/archive_search.h"
#include "masterdata/archive_structure.h"
#include "masterdata/category_tables.h"
#include "masterdata/masterdata_calls.h"
#include "masterdata/masterdata_commands.h"
#include "masterdata/quick_group_searches.h"
#include "masterdata/quick_modification.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

namespace zel {

// Stands in for SearchArchiveElements when set. It gets the archive and the caption, and must
// leave its choice in the ValidoSel marks, because these are counted and changed afterwards; false
// ends the command.
std::function<bool(RecArchivio*, const QString&)> QuickModifyElementSearch;

namespace {

// The target item chosen last, per archive kind index, for the program run; -1 none.
std::array<int, 4> rememberedTargets{-1, -1, -1, -1};
// Puts both back to their starting values, so no target row and no replaced search outlives a
// state reset.
StateResetRegistration resetState([] {
    rememberedTargets = {-1, -1, -1, -1};
    QuickModifyElementSearch = nullptr;
});

// Indexed by the kind of change, so the order must follow QuickModifyKind. The copy entry must
// keep the word "origine": Change puts the name of the source field in its place for the session
// log.
const char* const kPageWords[] = {
    "il seguente valore",
    "un valore progressivo",
    "un valore causale",
    "  il campo origine opportunamente modificato",
    "il risultato della seguente formula",
    "il risultato della sostituzione effettuata",
    "la sigla della regione di appartenenza.",
};

// The range has to be set before the value, since a spin box starts with 0 to 99 and would cut a
// larger or negative number. Nine digits on both sides still fit an int.
QSpinBox* NumberBox(QWidget* parent, int value)
{
    auto* box = new QSpinBox(parent);
    box->setRange(-999999999, 999999999);
    box->setValue(value);
    return box;
}

}  // namespace

// Builds the controls of all the pages first, connects the signals next and calls UpdatePages
// last. targetItem is a row of the field list, as remembered by ShowArchiveQuickModify, and not a
// field number.
TFormArModR::TFormArModR(RecArchivio* archive, int selectedCount, int targetItem, QWidget* parent)
    : QDialog(parent), archive_(archive), count_(selectedCount)
{
    setWindowTitle(QStringLiteral("Modifica rapida dell'anagrafica ") + GetArchiveTitle(archive));
    const QStringList items = QuickModifyFieldItems(archive);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Campo da modificare:"), this));
    ComboCampo = new QComboBox(this);
    ComboCampo->addItems(items);
    // A remembered row that does not exist in this archive's list, or the -1 of a first use, falls
    // back to the last row. With an empty list this gives -1, no choice, and UpdatePages hides
    // Modifica.
    ComboCampo->setCurrentIndex(targetItem >= 0 && targetItem < items.size() ? targetItem : int(items.size()) - 1);
    top->addWidget(ComboCampo, 1);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    RadioGroupTipo = new RadioGroupBox(QStringLiteral(" Tipo di modifica del campo "), this);
    // The position of each entry is its QuickModifyKind value, so a new entry needs the same place
    // in the enum, in the pages and in kPageWords.
    QStringList kinds = {QStringLiteral("Inserire un Valore Costante"),
                         QStringLiteral("Inserire un Numero, Progressivo, ..."),
                         QStringLiteral("Inserire un Numero Casuale"),
                         QStringLiteral("Copiare il contenuto di un Campo in un altro"),
                         QStringLiteral("Calcolare il contenuto di più Campi"),
                         QStringLiteral("Sostituisci ... nel Campo ")};
    const bool articleTyped = archive && (archive->TipoArc7 == AArticoli78 || archive->DAT.TipoArchArticoliOk);
    // The region is the last entry, so leaving it out for articles does not shift the index of any
    // other kind.
    if (!articleTyped)
        kinds << QStringLiteral("Crea Regione dalla Provincia");
    RadioGroupTipo->setItems(kinds);
    RadioGroupTipo->setItemIndex(kQuickConstant);
    body->addWidget(RadioGroupTipo);

    PageControl1 = new QStackedWidget(this);
    // All seven pages are made even when the region cannot be chosen, because UpdatePages writes
    // to every description label and Change reads ComboProvincia whatever the kind.
    for (int kind = 0; kind < 7; ++kind) {
        auto* page = new QWidget(PageControl1);
        auto* grid = new QGridLayout(page);
        LabelDescrizione[kind] = new QLabel(page);
        LabelDescrizione[kind]->setWordWrap(true);
        grid->addWidget(LabelDescrizione[kind], 0, 0, 1, 3);
        switch (kind) {
        case kQuickConstant:
            grid->addWidget(new QLabel(QStringLiteral("Valore Costante da inserire nel campo:"), page), 1, 0, 1, 3);
            EditValore = new QLineEdit(page);
            BitBtnTabella = new QPushButton(QStringLiteral("Tabella"), page);
            grid->addWidget(EditValore, 2, 0, 1, 2);
            grid->addWidget(BitBtnTabella, 2, 2);
            break;
        case kQuickProgressive:
            LabelNumIniziale = new QLabel(QStringLiteral("Numero iniziale"), page);
            EditNumIniziale = NumberBox(page, 1);
            LabelIncremento = new QLabel(QStringLiteral("Incremento"), page);
            EditIncremento = NumberBox(page, 1);
            LabelLungMin = new QLabel(QStringLiteral("Lunghezza minima"), page);
            EditLungMin = NumberBox(page, 0);
            CheckBoxCodiceInterno = new QCheckBox(QStringLiteral("Codice Interno"), page);
            CheckBoxCodiceBarre = new QCheckBox(QStringLiteral("Codice a Barre"), page);
            grid->addWidget(LabelNumIniziale, 1, 0);
            grid->addWidget(EditNumIniziale, 1, 1);
            grid->addWidget(LabelIncremento, 2, 0);
            grid->addWidget(EditIncremento, 2, 1);
            grid->addWidget(LabelLungMin, 3, 0);
            grid->addWidget(EditLungMin, 3, 1);
            grid->addWidget(CheckBoxCodiceInterno, 4, 0);
            grid->addWidget(CheckBoxCodiceBarre, 4, 1);
            break;
        case kQuickRandom:
            EditDaNumero = NumberBox(page, 0);
            EditANumero = NumberBox(page, 0);
            EditLungMinCasuale = NumberBox(page, 0);
            grid->addWidget(new QLabel(QStringLiteral("Da numero"), page), 1, 0);
            grid->addWidget(EditDaNumero, 1, 1);
            grid->addWidget(new QLabel(QStringLiteral("A numero"), page), 2, 0);
            grid->addWidget(EditANumero, 2, 1);
            grid->addWidget(new QLabel(QStringLiteral("Lunghezza minima"), page), 3, 0);
            grid->addWidget(EditLungMinCasuale, 3, 1);
            break;
        case kQuickCopy:
            grid->addWidget(new QLabel(QStringLiteral("Campo origine:"), page), 1, 0);
            ComboOrigine = new QComboBox(page);
            ComboOrigine->addItems(items);
            // No source is proposed. Left like this, the empty text becomes field 0 in Change and
            // ApplyQuickModification answers that the field is not defined.
            ComboOrigine->setCurrentIndex(-1);
            grid->addWidget(ComboOrigine, 1, 1, 1, 2);
            RadioGroupCopia = new RadioGroupBox(QStringLiteral(" Tipo di copia "), page);
            // The rows follow QuickCopyType, which starts at 1: row 0 is kCopyAll and row 10 is
            // kCopyTableComment. UpdatePages and Change both add 1 to the row.
            RadioGroupCopia->setItems({QStringLiteral("Copiare Tutto"), QStringLiteral("Copiare la Prima Parola"),
                                       QStringLiteral("Copiare l'Ultima Parola"),
                                       QStringLiteral("Trasferire la Prima Parola"),
                                       QStringLiteral("Trasferire l'Ultima Parola"),
                                       QStringLiteral("Aggiungere Prefisso e/o Suffisso"),
                                       QStringLiteral("Trasformare in Maiuscolo"),
                                       QStringLiteral("Trasformare in Minuscolo"),
                                       QStringLiteral("Trasformare in Minuscolo (tranne l'iniziale)"),
                                       QStringLiteral("Trasferire solo i numeri"), QStringLiteral("Decodifica Tabella")});
            RadioGroupCopia->setColumns(2);
            RadioGroupCopia->setItemIndex(0);
            grid->addWidget(RadioGroupCopia, 2, 0, 1, 3);
            LabelSeparatore = new QLabel(QStringLiteral("Carattere separatore parole"), page);
            EditSeparatore = new QLineEdit(page);
            LabelPrefisso = new QLabel(QStringLiteral("Prefisso"), page);
            EditPrefisso = new QLineEdit(page);
            LabelSuffisso = new QLabel(QStringLiteral("Suffisso"), page);
            EditSuffisso = new QLineEdit(page);
            CheckBoxSpazio = new QCheckBox(QStringLiteral("Inserire spazio"), page);
            CheckBoxSpazio->setChecked(true);
            CheckBoxTogliSpazi = new QCheckBox(QStringLiteral("Togliere gli spazi dal campo modificato"), page);
            grid->addWidget(LabelSeparatore, 3, 0);
            grid->addWidget(EditSeparatore, 3, 1);
            grid->addWidget(LabelPrefisso, 4, 0);
            grid->addWidget(EditPrefisso, 4, 1);
            grid->addWidget(LabelSuffisso, 5, 0);
            grid->addWidget(EditSuffisso, 5, 1);
            grid->addWidget(CheckBoxSpazio, 5, 2);
            grid->addWidget(CheckBoxTogliSpazi, 6, 0, 1, 3);
            break;
        case kQuickFormula:
            // The two radio buttons share the page as parent, so Qt makes them exclusive: checking
            // one clears the other.
            RadioFormula = new QRadioButton(QStringLiteral("Formula:"), page);
            RadioConvertire = new QRadioButton(QStringLiteral("Convertire in ") + QStringLiteral("Lire"), page);
            EditFormula = new QLineEdit(page);
            BitBtnCampo = new QPushButton(QStringLiteral("Campo"), page);
            CheckBoxSoloSostituire = new QCheckBox(
                QStringLiteral("Sostituire solo i campi dell'anagrafica senza calcolare il risultato"), page);
            grid->addWidget(RadioFormula, 1, 0);
            grid->addWidget(EditFormula, 1, 1);
            grid->addWidget(BitBtnCampo, 1, 2);
            grid->addWidget(new QLabel(QStringLiteral("Usare: @nn  ( ) / * - + ^  SQRT SQR SIN COS ARCTAN LN LOG EXP "
                                                      "FATT ABS PI POS"),
                                       page),
                            2, 0, 1, 3);
            grid->addWidget(CheckBoxSoloSostituire, 3, 0, 1, 3);
            grid->addWidget(RadioConvertire, 4, 0, 1, 3);
            // Converting is a reserved command.
            RadioConvertire->setVisible(ReservedCommandsEnabled);
            // Makes the formula the choice from the start, which also leaves convert false as long
            // as the other button is hidden.
            RadioFormula->setChecked(true);
            break;
        case kQuickReplace:
            EditRicercare = new QLineEdit(page);
            EditSostituire = new QLineEdit(page);
            grid->addWidget(new QLabel(QStringLiteral("Ricercare"), page), 1, 0);
            grid->addWidget(EditRicercare, 1, 1);
            grid->addWidget(new QLabel(QStringLiteral("e sostituire con"), page), 2, 0);
            grid->addWidget(EditSostituire, 2, 1);
            break;
        default:
            // Serves kQuickRegion, the one kind left for the default branch.
            ComboProvincia = new QComboBox(page);
            ComboProvincia->addItems(items);
            // Proposes the field assigned to role 5 as the province. If the editor view does not
            // show that field the row is -1, and the user has to choose one.
            ComboProvincia->setCurrentIndex(archive ? QuickModifyItemOfField(archive, archive->DAT.CorrCampiDef3[5]) : -1);
            grid->addWidget(new QLabel(QStringLiteral("Campo contenente la provincia"), page), 1, 0);
            grid->addWidget(ComboProvincia, 1, 1);
            break;
        }
        // The row count is the index of the first row not yet used, so this empty row takes the
        // spare height and the controls stay together at the top.
        grid->setRowStretch(grid->rowCount(), 1);
        PageControl1->addWidget(page);
    }
    body->addWidget(PageControl1, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    CheckBoxSuccessione = new QCheckBox(QStringLiteral("Effettuare più modifiche in successione"), this);
    BitBtnCalcolatrice = new QPushButton(QStringLiteral("Calcolatrice"), this);
    BitBtnModifica = new QPushButton(QStringLiteral("Modifica"), this);
    BitBtnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    BitBtnHelp = new QPushButton(QStringLiteral("Help"), this);
    buttons->addWidget(CheckBoxSuccessione);
    buttons->addStretch();
    buttons->addWidget(BitBtnCalcolatrice);
    buttons->addWidget(BitBtnModifica);
    buttons->addWidget(BitBtnChiudi);
    buttons->addWidget(BitBtnHelp);
    layout->addLayout(buttons);

    // Connected only now that the controls exist. UpdatePages touches widgets of several pages, so
    // a signal sent while the pages were still being built would reach pointers not yet set.
    connect(RadioGroupTipo, &RadioGroupBox::itemClicked, this, [this] { RadioGroupTipoClick(); });
    connect(RadioGroupCopia, &RadioGroupBox::itemClicked, this, [this] { UpdatePages(); });
    connect(ComboCampo, &QComboBox::currentIndexChanged, this, [this] { UpdatePages(); });
    connect(CheckBoxCodiceInterno, &QCheckBox::toggled, this, [this] { UpdatePages(); });
    connect(CheckBoxCodiceBarre, &QCheckBox::toggled, this, [this] { UpdatePages(); });
    connect(RadioFormula, &QRadioButton::toggled, this, [this] { UpdatePages(); });
    // Waits for the end of the entry instead of following every digit: while 100 is being typed,
    // the first "1" would already have set the upper bound to 2.
    connect(EditDaNumero, &QSpinBox::editingFinished, this, [this] { EditDaNumeroExit(); });
    connect(BitBtnCampo, &QPushButton::clicked, this, [this] { BitBtnCampoClick(); });
    connect(BitBtnTabella, &QPushButton::clicked, this, [this] { BitBtnTabellaClick(); });
    connect(BitBtnModifica, &QPushButton::clicked, this, [this] { BitBtnModificaClick(); });
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("anagrafica\\modifica_rapida.html")); });
    connect(BitBtnCalcolatrice, &QPushButton::clicked, this, [] { ShowCalculator(QString(), false); });
    UpdatePages();
}

// The row and not the field number, as that is what the constructor takes back. It can still be
// read after the dialog has closed, since the form object is still there.
int TFormArModR::TargetItem() const
{
    return ComboCampo->currentIndex();
}

// Makes the sentence shown on each page, which Change reuses for the session log. With target
// "Prezzo", 12 elements and kind 0 it reads: Inserisce nel campo "Prezzo" dei 12 elementi
// ricercati il seguente valore.
QString TFormArModR::Wording(int kind) const
{
    const int target = FieldOfQuickModifyItem(archive_, ComboCampo->currentText());
    const QString name = target > 0 ? archive_->DatiCampi[target].NomeCampo : QString();
    QString text = QStringLiteral("Inserisce nel campo \"") + name;
    // One element gets the singular wording without a number.
    if (count_ < 2)
        text += QStringLiteral("\" dell'elemento ricercato ");
    else
        text += QStringLiteral("\" dei ") + QString::number(count_) + QStringLiteral(" elementi ricercati ");
    return text + QString::fromUtf8(kPageWords[std::clamp(kind, 0, 6)]);
}

// The one place that decides what is shown, called after each choice that matters. It only hides
// controls and does not clear them: a hidden box keeps its value and Change still reads it, so
// ApplyQuickModification has to go by the kind and the flags.
void TFormArModR::UpdatePages()
{
    // With no row chosen the index is -1; it is raised to 0, the constant page, as Change also
    // does.
    const int kind = std::max(0, RadioGroupTipo->itemIndex());
    PageControl1->setCurrentIndex(kind);
    for (int k = 0; k < 7; ++k)
        LabelDescrizione[k]->setText(Wording(k));
    const bool barcode = CheckBoxCodiceBarre->isChecked();
    // Start and increment matter only for a plain count. An internal code replaces the count but
    // can still be padded, so the minimum length stays visible; a barcode uses none of the three.
    const bool numbered = !barcode && !CheckBoxCodiceInterno->isChecked();
    LabelNumIniziale->setVisible(numbered);
    EditNumIniziale->setVisible(numbered);
    LabelIncremento->setVisible(numbered);
    EditIncremento->setVisible(numbered);
    LabelLungMin->setVisible(!barcode);
    EditLungMin->setVisible(!barcode);
    const int copyType = RadioGroupCopia->itemIndex() + 1;
    // Relies on the four word copies having consecutive values, 2 to 5, in QuickCopyType; a type
    // inserted between them would show the separator box as well.
    const bool words = copyType >= kCopyFirstWord && copyType <= kTransferLastWord;
    LabelSeparatore->setVisible(words);
    EditSeparatore->setVisible(words);
    const bool affixes = copyType == kCopyPrefixSuffix;
    LabelPrefisso->setVisible(affixes);
    EditPrefisso->setVisible(affixes);
    LabelSuffisso->setVisible(affixes);
    EditSuffisso->setVisible(affixes);
    CheckBoxSpazio->setVisible(affixes);
    // The field button and the option to substitute without calculating belong to the formula and
    // have no effect on a conversion.
    BitBtnCampo->setVisible(RadioFormula->isChecked());
    CheckBoxSoloSostituire->setVisible(RadioFormula->isChecked());
    // Without a target there is nothing to run, so the button disappears instead of leading to an
    // error.
    BitBtnModifica->setVisible(ComboCampo->currentIndex() >= 0);
}

void TFormArModR::RadioGroupTipoClick()
{
    UpdatePages();
}

void TFormArModR::EditDaNumeroExit()
{
    // An upper bound of 0 is taken as not filled in yet: entering 10 as the lower one proposes 11.
    // Any other value, even one below the lower bound, is left alone, and ApplyQuickModification
    // checks the order of the two.
    if (EditANumero->value() == 0)
        EditANumero->setValue(EditDaNumero->value() + 1);
}

// The structure window hands its choice back through the shared ChosenFieldNumberText. The
// reference is added at the end of the formula, whatever the cursor position, with at least two
// digits: field 7 becomes "@07", the form SubstituteFormulaFields looks for.
void TFormArModR::BitBtnCampoClick()
{
    ShowArchiveStructureEditor(archive_, kStructureChoose);
    bool ok = false;
    const int field = ChosenFieldNumberText.toInt(&ok);
    if (ok && field > 0)
        EditFormula->setText(EditFormula->text() + u'@' + QString::number(field).rightJustified(2, u'0'));
}

// Offers the picker that suits the target: the search groups, the supplier journal entries or the
// table of the field. The two special fields are tested first and return, so the general table is
// only reached by the others.
void TFormArModR::BitBtnTabellaClick()
{
    const int target = FieldOfQuickModifyItem(archive_, ComboCampo->currentText());
    if (target < 1)
        return;
    // Without search groups in the archive this field falls through to the checks below and ends
    // at its ordinary table.
    if (target == archive_->DAT.iNcCatRic && ArchiveHasSearchGroups(archive_)) {
        QString chosen;
        // A negative result leaves the text as it was.
        if (MasterDataOwnerServices().OpenSearchGroups(archive_->NUMARCH, 1, 0, 0, chosen) >= 0)
            EditValore->setText(chosen);
        return;
    }
    if (archive_->DAT.iNcRegPnot > 0 && target == archive_->DAT.iNcRegPnot) {
        QString chosen;
        if (MasterDataOwnerServices().ChooseSupplierJournalEntries(archive_, EditValore->text(), QString(), chosen))
            EditValore->setText(chosen);
        return;
    }
    const INF_CAMPI& field = archive_->DatiCampi[target];
    // The picker works on a copy of the current text, which reaches the edit box only after a
    // confirmed choice.
    QString result = EditValore->text();
    ShowTablePicker(field.NomeCampo, QString(), field.NFTAB, result, GetCategoryKindOfField(archive_, target, true),
                    true, true, target == archive_->DAT.iNcCondPag, EditValore->text());
    // Confirmation comes through a shared flag, so it must be read right after the picker. Only
    // the part before the first "|" is kept, trimmed: "A1 |text" gives "A1".
    if (TableChoiceConfirmed)
        EditValore->setText(result.section(u'|', 0, 0).trimmed());
}

// Copies the controls of all pages whatever the kind, so fields that do not belong to the chosen
// kind carry leftover values. It changes nothing in the dialog and can be called again for the
// next change.
QuickModification TFormArModR::Change() const
{
    QuickModification change;
    change.kind = std::max(0, RadioGroupTipo->itemIndex());
    change.target = FieldOfQuickModifyItem(archive_, ComboCampo->currentText());
    // The combo texts, not their rows, are translated to field numbers; an empty combo gives 0.
    change.source = FieldOfQuickModifyItem(archive_, ComboOrigine->currentText());
    change.province = FieldOfQuickModifyItem(archive_, ComboProvincia->currentText());
    change.constant = EditValore->text();
    change.start = EditNumIniziale->value();
    change.increment = EditIncremento->value();
    change.minimumLength = EditLungMin->value();
    change.internalCode = CheckBoxCodiceInterno->isChecked();
    change.barcode = CheckBoxCodiceBarre->isChecked();
    change.from = EditDaNumero->value();
    change.to = EditANumero->value();
    change.randomMinimumLength = EditLungMinCasuale->value();
    change.copyType = RadioGroupCopia->itemIndex() + 1;
    change.separator = EditSeparatore->text();
    change.prefix = EditPrefisso->text();
    change.suffix = EditSuffisso->text();
    change.insertSpace = CheckBoxSpazio->isChecked();
    change.removeSpaces = CheckBoxTogliSpazi->isChecked();
    change.useFormula = RadioFormula->isChecked();
    change.convert = RadioConvertire->isChecked();
    change.formula = EditFormula->text();
    change.substituteOnly = CheckBoxSoloSostituire->isChecked();
    change.search = EditRicercare->text();
    change.replacement = EditSostituire->text();
    // The log text starts from the sentence shown on the page and adds the values the user typed,
    // where the kind has any that help to tell what was done.
    const QString wording = Wording(change.kind);
    switch (change.kind) {
    case kQuickConstant:
        change.description = wording + QStringLiteral(" Costante: ") + change.constant;
        break;
    case kQuickCopy:
        // Works on a copy, because replace changes the string it is called on. The text put in is
        // the whole row, view index included, such as "07  Name".
        change.description = QString(wording).replace(QStringLiteral("origine"),
                                                      u'"' + ComboOrigine->currentText() + u'"');
        break;
    case kQuickFormula:
        change.description = wording + u' ' + change.formula;
        break;
    case kQuickReplace:
        change.description = wording + QStringLiteral(". Ricercare ") + change.search
                             + QStringLiteral(" e sostituire con ") + change.replacement;
        break;
    default:
        change.description = wording;
        break;
    }
    return change;
}

// The change is gathered once, so the question and the run see the same data. A no leaves the
// dialog open with its entries intact.
void TFormArModR::BitBtnModificaClick()
{
    const QuickModification change = Change();
    if (!ConfirmKeyFieldChange(archive_, change.target))
        return;
    // The return value is not used here, as the run shows its own messages. Without the box for
    // several changes the dialog closes even after a refused or stopped run; with it, the next
    // change works on the same elements and on the values just written.
    ApplyQuickModification(archive_, change, windowTitle());
    if (!CheckBoxSuccessione->isChecked())
        accept();
}

// Mode 0 makes one pass. Any other mode starts again with a new search after the dialog closes,
// until access is denied, the search is given up or it marks no element.
void ShowArchiveQuickModify(RecArchivio* archive, int mode)
{
    do {
        // Inside the loop, so the access right is checked again before each new search.
        if (!archive || !CheckModuleAccess(ModuleForArchiveKind(archive->TipoArc7), true, true))
            return;
        const QString caption = archive->DAT.NomeElementi2p + QStringLiteral(" da modificare rapid.");
        const bool chosen = QuickModifyElementSearch
                                ? QuickModifyElementSearch(archive, caption)
                                : SearchArchiveElements(archive, caption, false, true, false, false, false, false);
        if (!chosen)
            return;
        int count = 0;
        // Counts the marks the search has left; the number appears in the sentences of the dialog,
        // and the run goes by the same marks.
        for (const ELEM& element : archive->Elements)
            count += element.ValidoSel ? 1 : 0;
        if (count == 0)
            return;
        // Keeps the index within the four places of rememberedTargets; a kind index outside 0 to 3
        // shares the nearest place.
        const int kindIndex = std::clamp(GetArchiveKindIndex(archive->TipoArc7), 0, 3);
        TFormArModR form(archive, count, rememberedTargets[std::size_t(kindIndex)]);
        ShowFormModal(form);
        // Remembered however the dialog was closed, so a target chosen before Chiudi is also
        // proposed the next time for this kind of archive.
        rememberedTargets[std::size_t(kindIndex)] = form.TargetItem();
    } while (mode != 0);
}

}  // namespace zel
