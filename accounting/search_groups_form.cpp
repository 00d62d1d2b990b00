/*
 * Shows a GroupTree in a tree widget, lets the user change it there, and hands the outcome back
 * through a result number and globals. The constructor loads the tree with ShowTree. From then on
 * the widget holds the working copy, where an item carries its name as text and its index under
 * kIndexRole. The editing buttons change that copy, and Save turns it back into a GroupTree for
 * the file. archiveMode_ decides which file is used, how indexes are given and how a mask is
 * written. OpenSearchGroupsForm runs the form, and its caller reads the globals afterwards, before
 * another form clears them.
 */
#include "accounting/search_groups_form.h"

#include "accounting/editor_parts.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_forms.h"
#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/manual_document_form.h"
#include "core/text_utils.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace zel {

namespace {

// The index travels with the item itself, so it survives insertions and deletions around it
// without a separate table to keep in step.
constexpr int kIndexRole = Qt::UserRole;

// State that outlives a single form: the two Expand flags carry the "Espandi" box to the next
// opening, separately for each mode, and the other two report what the last form did.
struct GroupsFormSettings {
    bool ExpandCodes = true;
    bool ExpandArchives = true;
    bool GroupTreeSaved = false;
    bool CodesWrittenFromGroups = false;
};
GroupsFormSettings groupsFormSettings;
// The reset assigns fresh defaults to the same object, so the references GroupTreeSaved and
// CodesWrittenFromGroups stay bound to live members.
StateResetRegistration resetState([] { groupsFormSettings = GroupsFormSettings(); });

// An item without stored data gives 0, the same value a new movement code item starts with.
int IndexOf(const QTreeWidgetItem* item)
{
    return item->data(0, kIndexRole).toInt();
}

// Appends the children of node in order, each before its own descendants. A null parentItem means
// the top level, where the item has to be created on the tree instead of on another item.
void AddNodes(QTreeWidgetItem* parentItem, QTreeWidget* tree, const GroupNode& node)
{
    for (const auto& child : node.children) {
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree);
        item->setText(0, child->name);
        item->setData(0, kIndexRole, child->index);
        AddNodes(item, tree, *child);
    }
}

// The inverse of AddNodes: reads the items below item into node, in widget order. ShowTree
// followed by TreeFromWidget therefore gives back the same names, indexes and nesting.
void TakeNodes(const QTreeWidgetItem* item, GroupNode& node)
{
    for (int i = 0; i < item->childCount(); ++i) {
        const QTreeWidgetItem* child = item->child(i);
        TakeNodes(child, *node.addChild(IndexOf(child), child->text(0)));
    }
}

}  // namespace

// Bound to the members above, so a write through these names and a reset act on the same flags.
bool& GroupTreeSaved = groupsFormSettings.GroupTreeSaved;
bool& CodesWrittenFromGroups = groupsFormSettings.CodesWrittenFromGroups;

TFormRicCat::TFormRicCat(int archiveKind, bool associate, bool showSkip, bool editOnly, bool archiveMode, QWidget* parent)
    : QDialog(parent), archiveKind_(archiveKind), associate_(associate), editOnly_(editOnly), archiveMode_(archiveMode)
{
    setObjectName(QStringLiteral("FormRicCat"));
    setWindowTitle(archiveMode ? QStringLiteral("Gruppi per la Ricerca")
                               : QStringLiteral("Codici Movimento: ") + ActiveAccountName);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    CheckBoxModifica = new QCheckBox(QStringLiteral("Modifica Gruppi"), this);
    CheckBoxEspandi = new QCheckBox(QStringLiteral("Espandi"), this);
    CheckBoxEspandi->setToolTip(QStringLiteral("Visualizza tutti i Sottogruppi"));
    // Set before the toggled signal is connected, so restoring the box does not run the expand
    // handler on a tree that is still empty.
    CheckBoxEspandi->setChecked(archiveMode ? groupsFormSettings.ExpandArchives : groupsFormSettings.ExpandCodes);

    auto* insert = new QGroupBox(QStringLiteral("Inserisci"), this);
    EditNome = new QLineEdit(insert);
    ButtonGruppo = FormButton(QStringLiteral("Gruppo"), insert);
    ButtonSottogr = FormButton(QStringLiteral("Sottogr."), insert);
    ButtonRinomina = FormButton(QStringLiteral("Rinomina"), insert);
    ButtonCancella = FormButton(QStringLiteral("Cancella"), insert);
    LabelNome = new QLabel(insert);
    // QLabel has no double click signal, so the form watches the label's events in eventFilter.
    LabelNome->installEventFilter(this);
    auto* insertLayout = new QHBoxLayout(insert);
    insertLayout->addWidget(LabelNome);
    insertLayout->addWidget(EditNome, 1);
    for (QPushButton* b : {ButtonGruppo, ButtonSottogr, ButtonRinomina, ButtonCancella})
        insertLayout->addWidget(b);

    auto* codeTools = new QGroupBox(this);
    ButtonImporta = FormButton(QStringLiteral("Importa"), codeTools, QStringLiteral("Importa i codici da un altro Conto"));
    ButtonRiassegna = FormButton(QStringLiteral("Riassegna sottogruppi"), codeTools);
    CheckBoxEsporta = new QCheckBox(QStringLiteral("Esporta nella tabella codici"), codeTools);
    CheckBoxEsporta->setToolTip(QStringLiteral("Esporta nella tabella  dei codici movimento riscrivendola"));
    auto* toolsLayout = new QHBoxLayout(codeTools);
    toolsLayout->addWidget(ButtonImporta);
    toolsLayout->addWidget(ButtonRiassegna);
    toolsLayout->addWidget(CheckBoxEsporta);
    toolsLayout->addStretch(1);
    // Hiding the box hides its three controls with it, whatever the next two lines set for them,
    // so archive mode shows none of the movement code tools.
    codeTools->setVisible(!archiveMode);
    ButtonRiassegna->setVisible(ReservedCommandsEnabled);
    CheckBoxEsporta->setVisible(MovementCodesView == 2);

    ButtonSeleziona = FormButton(QStringLiteral("Seleziona"), this);
    ButtonSkip = FormButton(archiveMode ? QStringLiteral("-> Ricerca") : QStringLiteral("-> Tabella"), this,
                        archiveMode ? QStringLiteral("Passa alla finestra di ricerca senza fare nessuna selezione")
                                    : QStringLiteral("Passa alla tabella dei codici movimento senza fare nessuna selezione"));
    ButtonSkip->setVisible(showSkip && (archiveMode || MovementCodesView == 2));
    ButtonSalva = FormButton(QStringLiteral("Salva ed Esci"), this,
                         editOnly ? QStringLiteral("Salva le variazioni effettuate ed esce")
                                  : QStringLiteral("Salva le variazioni effettuate ed esce senza selezionare alcun gruppo"));
    ButtonAnnulla = FormButton(QStringLiteral("Annulla"), this);
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this);
    ButtonSeleziona->setVisible(!editOnly);
    CheckBoxModifica->setVisible(!editOnly);
    // With editOnly the box is hidden but checked, which keeps the form in edit mode for good. The
    // signal is not connected yet, hence the explicit ApplyEditMode at the end of the constructor.
    CheckBoxModifica->setChecked(editOnly);

    auto* top = new QHBoxLayout;
    top->addWidget(CheckBoxModifica);
    top->addWidget(CheckBoxEspandi);
    top->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonSkip);
    buttons->addWidget(ButtonStampa);
    buttons->addStretch(1);
    buttons->addWidget(ButtonAnnulla);
    buttons->addWidget(ButtonSalva);
    buttons->addWidget(ButtonSeleziona);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(TreeView1, 1);
    layout->addWidget(insert);
    layout->addWidget(codeTools);
    layout->addLayout(buttons);
    resize(560, 600);

    connect(ButtonSeleziona, &QPushButton::clicked, this, &TFormRicCat::ButtonSelezionaClick);
    connect(ButtonSkip, &QPushButton::clicked, this, &TFormRicCat::ButtonSkipClick);
    connect(ButtonSalva, &QPushButton::clicked, this, &TFormRicCat::ButtonSalvaClick);
    connect(ButtonAnnulla, &QPushButton::clicked, this, &TFormRicCat::ButtonAnnullaClick);
    connect(ButtonGruppo, &QPushButton::clicked, this, &TFormRicCat::ButtonGruppoClick);
    connect(ButtonSottogr, &QPushButton::clicked, this, &TFormRicCat::ButtonSottogrClick);
    connect(ButtonRinomina, &QPushButton::clicked, this, &TFormRicCat::ButtonRinominaClick);
    connect(ButtonCancella, &QPushButton::clicked, this, &TFormRicCat::ButtonCancellaClick);
    connect(ButtonImporta, &QPushButton::clicked, this, &TFormRicCat::ButtonImportaClick);
    connect(ButtonRiassegna, &QPushButton::clicked, this, &TFormRicCat::ButtonRiassegnaClick);
    connect(CheckBoxModifica, &QCheckBox::toggled, this, &TFormRicCat::CheckBoxModificaClick);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormRicCat::ButtonStampaClick);
    // item is null when the tree becomes empty, and the label is then cleared.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        LabelNome->setText(item ? ShortenWithEllipsis(item->text(0), 21) : QString());
    });
    connect(CheckBoxEspandi, &QCheckBox::toggled, this, [this](bool on) {
        on ? TreeView1->expandAll() : TreeView1->collapseAll();
        (archiveMode_ ? groupsFormSettings.ExpandArchives : groupsFormSettings.ExpandCodes) = on;
    });
    // Outside edit mode one click chooses the group and closes the form. The first top-level item
    // is left out here and takes a double click or the button; in edit mode a click just moves the
    // current item.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!CheckBoxModifica->isChecked() && !editOnly_ && item != TreeView1->topLevelItem(0))
            ButtonSelezionaClick();
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!CheckBoxModifica->isChecked() && !editOnly_)
            ButtonSelezionaClick();
    });

    // Outcomes of an earlier form are wiped before this one is shown, so after a cancel the caller
    // finds an empty mask and both flags false.
    ChosenGroupMask.clear();
    GroupTreeSaved = false;
    CodesWrittenFromGroups = false;
    // Runs after the connections, so that making the first item current also fills LabelNome.
    ShowTree(archiveMode ? ReadGroupFile(GroupFilePath()) : LoadMovementCodeGroups());
    ApplyEditMode();
}

QString TFormRicCat::GroupFilePath() const
{
    return archiveMode_ ? GetArchiveGroupFilePath(archiveKind_) : GetMovementCodeGroupFilePath();
}

// Replaces everything in the widget, unsaved changes included. The old items are deleted, so a
// QTreeWidgetItem pointer obtained before this call must not be used after it.
void TFormRicCat::ShowTree(const GroupTree& tree)
{
    TreeView1->clear();
    AddNodes(nullptr, TreeView1, tree.root);
    if (CheckBoxEspandi->isChecked())
        TreeView1->expandAll();
    if (TreeView1->topLevelItemCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
}

GroupTree TFormRicCat::TreeFromWidget() const
{
    GroupTree tree;
    // The invisible root stands for tree.root, so the top-level items become its direct children.
    TakeNodes(TreeView1->invisibleRootItem(), tree.root);
    return tree;
}

// Walks from the item up to its top group, so the item's own index comes first. For index 7 inside
// group 3, archive mode gives "|7|3|", while movement codes give one character for 7 followed by
// one for 3. A null item gives an empty mask.
QString TFormRicCat::ItemMask(const QTreeWidgetItem* item) const
{
    if (!item)
        return {};
    QString mask = archiveMode_ ? QStringLiteral("|") : QString();
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        mask += archiveMode_ ? QString::number(IndexOf(i)) + u'|' : QString(GroupIndexChar(IndexOf(i)));
    // Five characters are the top group plus four levels of subgroups; a sixth brings up the
    // message.
    if (!archiveMode_ && mask.size() > 5)
        ShowError(QStringLiteral("Max quattro livelli di sottogruppi"));
    return mask;
}

// Brings the visible controls and the text of ButtonSeleziona in line with the "Modifica Gruppi"
// box. Edit mode wins over associate_, because choosing then also saves.
void TFormRicCat::ApplyEditMode()
{
    const bool edit = CheckBoxModifica->isChecked();
    // The parent is the "Inserisci" group box, so the name field, its label and the four editing
    // buttons appear and disappear together.
    EditNome->parentWidget()->setVisible(edit);
    ButtonSalva->setVisible(edit);
    if (edit) {
        ButtonSeleziona->setText(QStringLiteral("Seleziona e Salva"));
        ButtonSeleziona->setToolTip(QStringLiteral("Seleziona il gruppo attivo e salva"));
    } else if (associate_) {
        ButtonSeleziona->setText(QStringLiteral("Associa"));
        ButtonSeleziona->setToolTip(QStringLiteral("Associa il gruppo attivo"));
    } else {
        ButtonSeleziona->setText(QStringLiteral("Seleziona"));
        ButtonSeleziona->setToolTip(QStringLiteral("Seleziona il gruppo attivo"));
    }
}

void TFormRicCat::CheckBoxModificaClick()
{
    ApplyEditMode();
}

// Writes the widget's tree to the file of the current mode and reports failure itself, so callers
// just stop when it returns false and the form stays open.
bool TFormRicCat::Save()
{
    GroupTree tree = TreeFromWidget();
    bool saved = false;
    if (archiveMode_) {
        saved = WriteGroupFile(GroupFilePath(), tree);
    } else {
        saved = SaveMovementCodeGroups(tree, CheckBoxEsporta->isChecked());
        // A movement code save counts as having rewritten the codes when MovementCodesView is 1,
        // even with the export box unchecked; otherwise the box decides.
        CodesWrittenFromGroups = saved && (MovementCodesView == 1 || CheckBoxEsporta->isChecked());
        ShowTree(ReadGroupFile(GroupFilePath()));
    }
    if (saved)
        GroupTreeSaved = true;
    else
        ShowError(QStringLiteral("Nel salvataggio dei gruppi ") + GroupFilePath());
    return saved;
}

// In edit mode a failed save stops the choice. Otherwise the form closes with the item's index as
// result and its mask in ChosenGroupMask, or with -1 and an empty mask when no item is current.
void TFormRicCat::ButtonSelezionaClick()
{
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (CheckBoxModifica->isChecked() && !Save())
        return;
    // Fetched again because Save may have rebuilt the tree through ShowTree, which deletes the
    // item read above.
    item = TreeView1->currentItem();
    result_ = item ? IndexOf(item) : -1;
    ChosenGroupMask = ItemMask(item);
    if (archiveMode_)
        ChosenSearchGroupText = ChosenGroupMask;
    accept();
}

// Accepts with -1 and no mask, the same outcome as choosing in an empty tree. Changes made in the
// widget are not saved.
void TFormRicCat::ButtonSkipClick()
{
    result_ = -1;
    ChosenGroupMask.clear();
    accept();
}

// Ends with -3 like a cancel, since no group was chosen; GroupTreeSaved tells the two apart.
void TFormRicCat::ButtonSalvaClick()
{
    if (!Save())
        return;
    result_ = -3;
    accept();
}

void TFormRicCat::ButtonAnnullaClick()
{
    result_ = -3;
    reject();
}

// One more than the highest index in the whole tree, not just among the siblings, so the new index
// is unique across branches. Gaps are not filled: 1, 2 and 5 give 6, and an empty tree gives 1.
int TFormRicCat::NextArchiveIndex() const
{
    int highest = 0;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            highest = std::max(highest, IndexOf(item->child(i)));
            walk(item->child(i));
        }
    };
    walk(TreeView1->invisibleRootItem());
    return highest + 1;
}

// Inserts an item named from EditNome right behind after, or as last child when after is null, and
// makes it current. A null parent means the top level, and a blank name becomes "  ...  " so that
// the item stays visible.
QTreeWidgetItem* TFormRicCat::AddItem(QTreeWidgetItem* parent, QTreeWidgetItem* after)
{
    const QString name = EditNome->text().trimmed().isEmpty() ? QStringLiteral("  ...  ") : EditNome->text();
    QTreeWidgetItem* item = new QTreeWidgetItem;
    item->setText(0, name);
    // NextArchiveIndex runs before the item is in the tree. A movement code item starts at 0 and
    // gets its index from AssignSiblings below, which needs the item already inserted.
    item->setData(0, kIndexRole, archiveMode_ ? NextArchiveIndex() : 0);
    QTreeWidgetItem* holder = parent ? parent : TreeView1->invisibleRootItem();
    holder->insertChild(after ? holder->indexOfChild(after) + 1 : holder->childCount(), item);
    if (parent)
        parent->setExpanded(true);
    TreeView1->setCurrentItem(item);
    AssignSiblings(item);
    return item;
}

// Copies the item's whole level into GroupNode objects, lets AssignGroupIndexes number them and
// writes the indexes back. Archive items keep the index they were created with, so nothing happens
// for them.
void TFormRicCat::AssignSiblings(QTreeWidgetItem* item)
{
    if (archiveMode_ || !item)
        return;
    QTreeWidgetItem* holder = item->parent() ? item->parent() : TreeView1->invisibleRootItem();
    std::vector<std::unique_ptr<GroupNode>> siblings;
    for (int i = 0; i < holder->childCount(); ++i) {
        auto node = std::make_unique<GroupNode>();
        node->index = IndexOf(holder->child(i));
        node->name = holder->child(i)->text(0);
        siblings.push_back(std::move(node));
    }
    AssignGroupIndexes(siblings);
    // Items and nodes are matched by position alone, so neither list may be reordered between the
    // two loops.
    for (int i = 0; i < holder->childCount(); ++i)
        holder->child(i)->setData(0, kIndexRole, siblings[size_t(i)]->index);
}

// Adds a group at the end of the current item's level, or at the top level when no item is
// current.
void TFormRicCat::ButtonGruppoClick()
{
    QTreeWidgetItem* current = TreeView1->currentItem();
    QTreeWidgetItem* parent = current ? current->parent() : nullptr;
    QTreeWidgetItem* holder = parent ? parent : TreeView1->invisibleRootItem();
    AddItem(parent, holder->childCount() > 0 ? holder->child(holder->childCount() - 1) : nullptr);
}

void TFormRicCat::ButtonSottogrClick()
{
    QTreeWidgetItem* current = TreeView1->currentItem();
    // Without a current item there is nothing to nest under, so the new item becomes a top-level
    // group.
    if (!current) {
        ButtonGruppoClick();
        return;
    }
    AddItem(current, nullptr);
}

void TFormRicCat::ButtonRinominaClick()
{
    QTreeWidgetItem* current = TreeView1->currentItem();
    if (!current)
        return;
    current->setText(0, EditNome->text().trimmed().isEmpty() ? QStringLiteral("  ...  ") : EditNome->text());
    // The names go into AssignGroupIndexes along with the indexes, so a rename runs the assignment
    // for that level again.
    AssignSiblings(current);
}

void TFormRicCat::ButtonCancellaClick()
{
    QTreeWidgetItem* current = TreeView1->currentItem();
    if (!current)
        return;
    if (!AskYesNo(QStringLiteral("Confermi cancellazione \"") + current->text(0) + u'"'))
        return;
    // Deleting a QTreeWidgetItem takes it out of the tree and deletes its subgroups with it. The
    // file keeps them until Save.
    delete current;
}

// Puts the tree of another file in place of the present one, in the widget only; the account's own
// file changes at the next Save.
void TFormRicCat::ButtonImportaClick()
{
    if (!PickFileWithDialog(QStringLiteral("Copia da ..."), QStringLiteral("Copia"), QString(), false, false, QString(),
                            QString(), QStringLiteral("Codici Movimenti |*.gmv"), QStringLiteral("gmv"), JournalFolder))
        return;
    ShowTree(ReadGroupFile(ChosenFilePath));
}

// Works on a copy of the tree: every index is set to 0 first, so AssignAllGroupIndexes starts
// without the old values, and ShowTree then displays the result. Nothing is written to the file
// here.
void TFormRicCat::ButtonRiassegnaClick()
{
    if (!AskYesNo(QStringLiteral("Confermi riassegnazione sottogruppi")))
        return;
    GroupTree tree = TreeFromWidget();
    std::function<void(GroupNode&)> clear = [&clear](GroupNode& node) {
        for (auto& child : node.children) {
            child->index = 0;
            clear(*child);
        }
    };
    clear(tree.root);
    AssignAllGroupIndexes(tree);
    ShowTree(tree);
}

// Reads the item rather than the label, whose text may have been shortened.
void TFormRicCat::LabelNomeDblClick()
{
    if (QTreeWidgetItem* item = TreeView1->currentItem())
        EditNome->setText(item->text(0));
}

bool TFormRicCat::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LabelNome && event->type() == QEvent::MouseButtonDblClick)
        LabelNomeDblClick();
    // The event goes on to the base class, so the label still receives it.
    return QDialog::eventFilter(watched, event);
}

// Writes the tree as the widget shows it, unsaved changes included, to a temporary text file and
// opens that in the document window. If opening or closing the file fails, no window appears.
void TFormRicCat::ButtonStampaClick()
{
    const QString memo = BuildFilePath(TempFolder, QStringLiteral("memo.tmp"));
    TextFile file;
    bool written = file.OpenRewrite(memo);
    if (written) {
        file.WriteLine(windowTitle());
        std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
            for (int i = 0; i < item->childCount(); ++i) {
                // Top groups get one tab and each level below one more, which sets them off from
                // the title line.
                file.WriteLine(QString(depth + 1, u'\t') + item->child(i)->text(0));
                walk(item->child(i), depth + 1);
            }
        };
        walk(TreeView1->invisibleRootItem(), 0);
        written = file.Close();
    }
    TakeIOResult();
    if (written)
        ShowRtfDocumentWindow(windowTitle(), memo, true, false, false);
}

// Runs the form modally, with nonzero arguments meaning true. Returns the chosen index, -1 when
// the form was left without a group, or -3 after a cancel or a save without choosing.
int OpenSearchGroupsForm(int archiveKind, int associate, int showSkip, int editOnly, int archiveMode)
{
    TFormRicCat form(archiveKind, associate != 0, showSkip != 0, editOnly != 0, archiveMode != 0);
    ShowFormModal(form);
    return form.Result();
}

// Tests for the file alone, so a file holding no groups still counts.
bool HasArchiveSearchGroups(int archiveKind)
{
    return FileExists(GetArchiveGroupFilePath(archiveKind));
}

}  // namespace zel
