/*
 * Lets the user choose which cost, weight and composition fields to update for the searched
 * articles, runs the update once and shows its report in the info pane. ShowProductionCostUpdate
 * checks access, has the articles selected, prepares the dialog and, after it closes, keeps two
 * choices for the next time. PrepareProductionCostDialog must run before the dialog is shown,
 * since without articles the update button does nothing. BoxClick keeps the controls in step with
 * the boxes, and RunChoices turns them into the settings of the run.
 */
#include "warehouse/production_cost_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/system_parameters.h"
#include "core/dialog_parts.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/manual_document_form.h"
#include "core/modal_forms.h"
#include "core/radio_group.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "documents/goods/bill_of_materials.h"
#include "warehouse/article_runs.h"
#include "warehouse/double_click_action.h"
#include "warehouse/warehouse_forms.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zel {

namespace {

// Both the info pane and the window opened by a double-click use this name, so they show the same
// file.
const QString kInfoFile = QStringLiteral("FormPrCost.rtf");

}  // namespace

TFormPrCost::TFormPrCost()
{
    setObjectName(QStringLiteral("FormPrCost"));
    setWindowTitle(QStringLiteral("Aggiornamento Costo di Produzione"));
    GroupBox1 = new QGroupBox(QStringLiteral(" Aggiornare i seguenti campi: "), this);
    CheckBoxCosto = new QCheckBox(QStringLiteral("Costo ultimo"), GroupBox1);
    CheckBoxPeso = new QCheckBox(QStringLiteral("Peso"), GroupBox1);
    CheckBoxDbase = new QCheckBox(QStringLiteral("Costo"), GroupBox1);
    CheckBoxComposto = new QCheckBox(QStringLiteral("Articolo Composto"), GroupBox1);
    LabelComposto = new QLabel(QStringLiteral("in tutti gli articoli ricercati"), GroupBox1);
    for (QCheckBox* box : {CheckBoxCosto, CheckBoxPeso, CheckBoxDbase, CheckBoxComposto})
        box->setChecked(true);
    auto* boxes = new QGridLayout(GroupBox1);
    boxes->addWidget(new QLabel(QStringLiteral("negli articoli composti "), GroupBox1), 0, 0);
    boxes->addWidget(CheckBoxCosto, 0, 1);
    boxes->addWidget(CheckBoxPeso, 0, 2);
    boxes->addWidget(new QLabel(QStringLiteral("nella distinta base"), GroupBox1), 1, 0);
    boxes->addWidget(CheckBoxDbase, 1, 1);
    boxes->addWidget(LabelComposto, 2, 0);
    boxes->addWidget(CheckBoxComposto, 2, 1, 1, 2);
    RadioGroupCosto = new RadioGroupBox(QStringLiteral(" Utilizzare il Costo "), this);
    // The item's position is the number passed on as costBasis and kept in ProductionCostBasis: 0
    // last cost, 1 current average, 2 historic average. A new order would change the meaning of a
    // kept number.
    RadioGroupCosto->setItems({QStringLiteral("Ultimo"), QStringLiteral("Medio attuale"), QStringLiteral("Medio storico")});
    RadioGroupCosto->setItemIndex(0);
    LabelCount = new QLabel(this);
    CheckBoxRicerca = new QCheckBox(QStringLiteral("Consentire la Ricerca degli Articoli"), this);
    GroupBoxInfo = new QGroupBox(QStringLiteral(" Info "), this);
    RichEditInfo = new QTextBrowser(GroupBoxInfo);
    RichEditInfo->setMinimumSize(320, 220);
    auto* info = new QVBoxLayout(GroupBoxInfo);
    info->addWidget(RichEditInfo);
    BitBtnAggiorna = new QPushButton(QStringLiteral("Aggiorna"), this);
    BitBtnAggiorna->setDefault(true);
    BitBtnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);

    auto* column = new QVBoxLayout;
    column->addWidget(GroupBox1);
    column->addWidget(RadioGroupCosto);
    column->addWidget(LabelCount);
    column->addWidget(CheckBoxRicerca);
    column->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addLayout(column, 1);
    body->addWidget(GroupBoxInfo, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    GradientWidget* panel = ButtonPanel(this, {}, {BitBtnAggiorna, BitBtnChiudi});
    layout->addWidget(panel);
    ApplyWindowColours(this, panel);

    // clicked is emitted for the user's clicks only, so code that sets the boxes calls BoxClick
    // itself, as the end of this constructor does.
    for (QCheckBox* box : {CheckBoxCosto, CheckBoxPeso, CheckBoxDbase, CheckBoxComposto})
        connect(box, &QCheckBox::clicked, this, [this] { BoxClick(); });
    connect(BitBtnAggiorna, &QPushButton::clicked, this, [this] { BitBtnAggiornaClick(); });
    // The dialog's result is not evaluated; the caller reads the controls after closing, whichever
    // way it was closed.
    connect(BitBtnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    const auto onInfo = [this] { InfoDoubleClick(); };
    RunOnDoubleClick(GroupBoxInfo, this, onInfo);
    // A text browser receives its mouse events on the viewport, so a double-click on the text has
    // to be watched there as well as on the surrounding group.
    RunOnDoubleClick(RichEditInfo->viewport(), this, onInfo);
    BoxClick();
}

// The pane is emptied first, so without a help file it stays blank and shows nothing left from
// before.
void TFormPrCost::loadInfo()
{
    RichEditInfo->clear();
    const QString file = GetHelpFolderFile(kInfoFile);
    if (FileExists(file))
        LoadRichTextFile(file, RichEditInfo->document());
}

// Null articles are accepted: the count is then 0 and the weight and composition boxes are hidden.
void TFormPrCost::PrepareProductionCostDialog(RecArchivio* articles)
{
    articles_ = articles;
    loadInfo();
    // Brings back the basis that ShowProductionCostUpdate kept when the dialog was last closed.
    RadioGroupCosto->setItemIndex(ClampIndexToCount(ProductionCostBasis, RadioGroupCosto->count()));
    const int count = articles ? CountSelectedElements(articles->PE()) : 0;
    LabelCount->setText(QStringLiteral("dei ") + FormatInteger(count) + QStringLiteral(" articoli ricercati."));
    // The weight can be written only if the archive has a field in that role, which a number above
    // 0 tells; the composition box and its label follow the same rule.
    CheckBoxPeso->setVisible(articles && GetPredefinedFieldNumber(articles, FieldRole::ArticleUnitWeight) > 0);
    const bool composed = articles && GetPredefinedFieldNumber(articles, FieldRole::ArticleComposed) > 0;
    CheckBoxComposto->setVisible(composed);
    LabelComposto->setVisible(composed);
    CheckBoxRicerca->setChecked(ArticleSearchInWarehouseMenu);
    BoxClick();
}

void TFormPrCost::BoxClick()
{
    // The basis matters only where a cost is written, in the articles or in the bill of materials;
    // weight and composition do without it.
    RadioGroupCosto->setVisible(CheckBoxCosto->isChecked() || CheckBoxDbase->isChecked());
    BitBtnAggiorna->setEnabled(CheckBoxCosto->isChecked() || CheckBoxPeso->isChecked() || CheckBoxDbase->isChecked()
                               || CheckBoxComposto->isChecked());
}

ProductionCostRun TFormPrCost::RunChoices() const
{
    ProductionCostRun run;
    // A hidden box has no field to act on.
    run.lastCost = CheckBoxCosto->isChecked();
    // isHidden tells whether the box itself was hidden. isVisible would also be false for each box
    // while the dialog is not on screen, and choices read then would be lost.
    run.weight = CheckBoxPeso->isChecked() && !CheckBoxPeso->isHidden();
    run.bomCost = CheckBoxDbase->isChecked();
    run.composed = CheckBoxComposto->isChecked() && !CheckBoxComposto->isHidden();
    run.costBasis = RadioGroupCosto->itemIndex();
    // Both members are handed on as they stand at the click, so a caller that sets them must do so
    // before the run.
    run.loadBom = loadBom;
    run.saveBom = saveBom;
    return run;
}

// One run per dialog: the button disappears and the choices are locked, so the report stays next
// to the settings that produced it. The search box remains usable because its state is still read
// when the dialog closes.
void TFormPrCost::BitBtnAggiornaClick()
{
    if (!articles_)
        return;
    RichEditInfo->clear();
    const QStringList report = UpdateProductionCosts(articles_, RunChoices());
    RichEditInfo->setPlainText(report.join(u'\n'));
    BitBtnAggiorna->hide();
    GroupBox1->setEnabled(false);
    RadioGroupCosto->setEnabled(false);
}

void TFormPrCost::InfoDoubleClick()
{
    ShowRtfDocumentWindow(QStringLiteral("Help ") + windowTitle(), GetHelpFolderFile(kInfoFile), false, false, false);
    // Reads the file again after the help window; if a report was in the pane, the help text takes
    // its place.
    loadInfo();
}

// Access is checked before the selection, so a user without the module is not asked to select
// articles. Leaving the selection without a go-ahead ends here, before a dialog exists.
void ShowProductionCostUpdate(RecArchivio* articles)
{
    if (!articles)
        return;
    if (!CheckModuleAccess(ModuleProduction, true, true))
        return;
    if (!SelectArticlesForRun(articles, QStringLiteral("Aggiorna Costo Articoli Composti")))
        return;
    TFormPrCost form;
    form.PrepareProductionCostDialog(articles);
    // Replaced in the window itself, so the title that InfoDoubleClick builds from windowTitle
    // follows the translation too.
    if (IsTranslationActive())
        form.setWindowTitle(TranslateMessage(form.windowTitle()));
    ShowFormModal(form);
    // Both choices are kept however the dialog was closed and whether or not an update was run.
    ArticleSearchInWarehouseMenu = form.CheckBoxRicerca->isChecked();
    // With no item selected the index is -1, which is kept as 0, the last cost.
    ProductionCostBasis = std::max(form.RadioGroupCosto->itemIndex(), 0);
    // Comes after the modal dialog, since a run started inside it may still work with bills of
    // materials.
    FreeBomList();
}

}  // namespace zel
