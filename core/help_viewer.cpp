/*
 * Shows the manual as a tree of topics beside a page browser and, in editing mode, lets the tree
 * be changed and saved. Each node carries a number, and the number indexes HelpLinkTable, which
 * holds the page name; clicking, editing and saving all go from node to number to page. The form's
 * constructor loads the index file into tree and table, SaveIndex writes the same line layout
 * back, and the destructor empties the table. The table and the editing flag are shared by every
 * viewer, so ShowHelpWindow sets the flag before it resolves a path.
 */
#include "core/help_viewer.h"

#include "core/help_link_form.h"
#include "core/manual_document_form.h"
#include "core/shell_open.h"

#include "core/clock.h"
#include "core/file_io.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/rtf_document.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "core/window_colours.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

#include <set>

namespace zel {

namespace {

// Topic numbers run from 1 to kHelpLinkCount and are used directly as indexes, hence the one extra
// element; LinkPage refuses number 0.
struct HelpLinkState {
    std::array<QString, kHelpLinkCount + 1> HelpLinkTable;
};

HelpLinkState helpLinkState;

}  // namespace

// Bound to the member for the whole run. A state reset assigns into helpLinkState instead of
// replacing the object, so this reference stays valid.
std::array<QString, kHelpLinkCount + 1>& HelpLinkTable = helpLinkState.HelpLinkTable;

namespace {

// Kept outside the form because GetManualFilePath is a free function that also serves the link
// chooser. The value outlives the window, until the next ShowHelpWindow or a state reset.
bool g_helpEditing = false;
// Not owned. The constructor sets it and the destructor clears it, so a state reset leaves it
// alone while a window may still be open.
TFormHelpHtml* g_helpForm = nullptr;

StateResetRegistration g_helpViewerReset([] {
    helpLinkState = HelpLinkState();
    g_helpEditing = false;
});

// Marks the answer of LinkPage for a number outside the table, such as ">>Err:0". TreeView1Click
// looks for it so that the mark is not opened as a page.
const QString kLinkError = QStringLiteral(">>Err:");

// Counts the ancestors: a top-level node is 0 and its child 1. SaveIndex writes that many tabs,
// and the drop rules compare these values.
int NodeLevel(const QTreeWidgetItem* node)
{
    int level = 0;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

// The walk starts at the parent, so a node does not count as its own descendant; the drop code
// tests for equality separately.
bool IsDescendantOf(const QTreeWidgetItem* node, const QTreeWidgetItem* ancestor)
{
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        if (p == ancestor)
            return true;
    return false;
}

// Every node of the tree, parents before their children.
void CollectNodes(QTreeWidgetItem* node, std::vector<QTreeWidgetItem*>& nodes)
{
    nodes.push_back(node);
    for (int i = 0; i < node->childCount(); ++i)
        CollectNodes(node->child(i), nodes);
}

std::vector<QTreeWidgetItem*> AllNodes(QTreeWidget* tree)
{
    // The pointers still belong to the tree, so the list is good only until a node is deleted.
    // Collecting first lets callers loop without recursion.
    std::vector<QTreeWidgetItem*> nodes;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        CollectNodes(tree->topLevelItem(i), nodes);
    return nodes;
}

// Takes a node out of the tree, keeping its children.
QTreeWidgetItem* TakeNode(QTreeWidget* tree, QTreeWidgetItem* node)
{
    // Taking a node out also takes it from the tree's ownership, so the caller must insert it
    // again.
    if (QTreeWidgetItem* parent = node->parent())
        return parent->takeChild(parent->indexOfChild(node));
    return tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
}

void InsertBefore(QTreeWidget* tree, QTreeWidgetItem* node, QTreeWidgetItem* target)
{
    // The target's index is read here, after the dragged node has been taken out, so siblings come
    // out right. With A, B, C and A dropped on C, C is by then at index 1 and the result is B, A,
    // C.
    if (QTreeWidgetItem* parent = target->parent())
        parent->insertChild(parent->indexOfChild(target), node);
    else
        tree->insertTopLevelItem(tree->indexOfTopLevelItem(target), node);
}

QString TrimmedOrPlaceholder(const QString& text)
{
    // A topic left without text gets the placeholder, which TreeView1Click recognises as a topic
    // with no page to open.
    const QString trimmed = TrimControlChars(text);
    return trimmed.isEmpty() ? kHelpPlaceholderPage : trimmed;
}

}  // namespace

// --- Manual ---------------------------------------------------------------------------------------

QString GetManualFilePath(const QString& name)
{
    // While editing, names are resolved directly under the program folder; for reading they lie in
    // its Manuale subfolder. The same name therefore gives two paths, depending on the mode set
    // last.
    if (g_helpEditing)
        return JoinProgramFolder(name);
    return JoinProgramFolder(QStringLiteral("Manuale\\") + name);
}

void OpenHelpPage(const QString& page)
{
    if (IsBlank(page)) {
        OpenHelpIndex();
        return;
    }
    ShowHelpWindow(false, QStringLiteral("Help"), kHelpIndexName, AddExtensionIfMissing(page, QStringLiteral("html")));
}

void OpenHelpIndex()
{
    ShowHelpWindow(false, QStringLiteral("Help"), kHelpIndexName, kHelpFirstPage);
}

void ShowHelpWindow(bool editing, const QString& caption, const QString& indexName, const QString& page)
{
    // Must come before the form is built: the index path on the next line, and each page path
    // after it, depend on this flag.
    g_helpEditing = editing;
    TFormHelpHtml form(editing, GetManualFilePath(indexName));
    form.setWindowTitle(caption);
    // An editing window starts with no page. For reading, the page is loaded before the button is
    // disabled, because ShowFile would enable it again.
    if (!editing) {
        form.NavigateHelpPage(page);
        // Only a topic chosen afterwards enables "Esplora".
        form.JvXPButton_ex->setEnabled(false);
    }
    ShowFormModal(form);
}

void LogMissingHelpPage(const QString& page)
{
    AppendLineToTextFile(FormatSystemDateTime(CurrentDateTime()) + QStringLiteral(" -> ") + page,
                         JoinSysFolder(QStringLiteral("Arg_Help.dat")), false);
}

// Null while no viewer is open. The form made by ShowHelpWindow is a local there, so the pointer
// must not be kept beyond the window's life.
TFormHelpHtml* HelpViewerForm()
{
    return g_helpForm;
}

// --- The viewer -----------------------------------------------------------------------------------

HelpTreeWidget::HelpTreeWidget(TFormHelpHtml* form, QWidget* parent) : QTreeWidget(parent), form_(form) {}

void HelpTreeWidget::dropEvent(QDropEvent* event)
{
    // The tree moves nodes by the viewer's own rules, never by the view's default move.
    if (event->source() == this && form_->IsEditing())
        form_->TreeView1DragDrop(currentItem(), itemAt(event->position().toPoint()));
    // After a drag that ends as a move, Qt's view removes the source rows itself. Reporting
    // IgnoreAction stops it from deleting the node that TreeView1DragDrop has just placed.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

TFormHelpHtml::TFormHelpHtml(bool editing, const QString& indexPath, QWidget* parent)
    : QDialog(parent), editing_(editing), indexPath_(indexPath)
{
    setObjectName(QStringLiteral("FormHelpHtml"));
    setWindowTitle(QStringLiteral("Help"));
    resize(900, 640);

    TreeView1 = new HelpTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setIndentation(19);
    TreeView1->setMouseTracking(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Dragging is switched on for editing only; TreeView1DragDrop checks the mode again before it
    // moves anything.
    if (editing_) {
        TreeView1->setDragEnabled(true);
        TreeView1->setAcceptDrops(true);
        TreeView1->setDragDropMode(QAbstractItemView::InternalMove);
    }
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setOpenExternalLinks(true);
    JvOutlookSplitter1 = new QSplitter(this);
    JvOutlookSplitter1->addWidget(TreeView1);
    JvOutlookSplitter1->addWidget(WebBrowser1);
    JvOutlookSplitter1->setStretchFactor(1, 3);

    GroupBox1 = new QGroupBox(QStringLiteral(" Modifica "), this);
    BitBtn3 = new QPushButton(QStringLiteral("Gruppo"), GroupBox1);
    BitBtn3->setToolTip(QStringLiteral("Inserisce un nuovo gruppo allo stesso livello di quello attivo"));
    BitBtn4 = new QPushButton(QStringLiteral("Sottogruppo"), GroupBox1);
    BitBtn4->setToolTip(QStringLiteral("Inserisce un sottogruppo al gruppo attivo"));
    BitBtn6 = new QPushButton(QStringLiteral("Salva"), GroupBox1);
    BitBtn1 = new QPushButton(QStringLiteral("Mod. link"), GroupBox1);
    auto* editLayout = new QHBoxLayout(GroupBox1);
    for (QPushButton* b : {BitBtn3, BitBtn4, BitBtn6, BitBtn1})
        editLayout->addWidget(b);

    GroupBox2 = new QGroupBox(this);
    JvXPButton_ex = new QPushButton(QStringLiteral("Esplora"), GroupBox2);
    JvXPButton_ex->setToolTip(QStringLiteral("Richiama il browser visualizzando l'argomento selezionato"));
    JvXPButton_st = new QPushButton(QStringLiteral("Stampa"), GroupBox2);
    JvXPButton_st->setToolTip(QStringLiteral("Stampa l'argomento visualizzato"));
    auto* readLayout = new QHBoxLayout(GroupBox2);
    readLayout->addWidget(JvXPButton_ex);
    readLayout->addWidget(JvXPButton_st);

    Panel2 = new GradientWidget(this);
    BitBtn_Ind = new QPushButton(QStringLiteral("Indietro"), Panel2);
    BitBtn_Av = new QPushButton(QStringLiteral("Avanti"), Panel2);
    BitBtn_Ind->setEnabled(false);
    BitBtn_Av->setEnabled(false);
    auto* bottom = new QHBoxLayout(Panel2);
    bottom->addWidget(GroupBox1);
    bottom->addWidget(GroupBox2);
    bottom->addStretch();
    bottom->addWidget(BitBtn_Ind);
    bottom->addWidget(BitBtn_Av);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(JvOutlookSplitter1, 1);
    layout->addWidget(Panel2);

    PopupMenu1 = new QMenu(this);
    InserisciGruppo1 = PopupMenu1->addAction(QStringLiteral("Inerisci Gruppo"));
    InserisciSottogruppo1 = PopupMenu1->addAction(QStringLiteral("Inserisci Sottogruppo"));
    Salva1 = PopupMenu1->addAction(QStringLiteral("Salva"));
    Espandi1 = PopupMenu1->addAction(QStringLiteral("Espandi"));
    ModificaLink1 = PopupMenu1->addAction(QStringLiteral("Modifica Link"));

    GroupBox1->setVisible(editing_);
    GroupBox2->setVisible(!editing_);
    InserisciGruppo1->setVisible(editing_);
    InserisciSottogruppo1->setVisible(editing_);
    Salva1->setVisible(editing_);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { TreeView1Click(node); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { TreeView1DblClick(node); });
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });
    connect(InserisciGruppo1, &QAction::triggered, this, &TFormHelpHtml::BitBtn3Click);
    connect(InserisciSottogruppo1, &QAction::triggered, this, &TFormHelpHtml::BitBtn4Click);
    connect(Salva1, &QAction::triggered, this, &TFormHelpHtml::BitBtn6Click);
    connect(Espandi1, &QAction::triggered, this, &TFormHelpHtml::Espandi1Click);
    connect(ModificaLink1, &QAction::triggered, this, &TFormHelpHtml::ModificaLink1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFormHelpHtml::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFormHelpHtml::BitBtn4Click);
    connect(BitBtn6, &QPushButton::clicked, this, &TFormHelpHtml::BitBtn6Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormHelpHtml::ModificaLink1Click);
    connect(JvXPButton_ex, &QPushButton::clicked, this, &TFormHelpHtml::JvXPButton_exClick);
    connect(JvXPButton_st, &QPushButton::clicked, this, &TFormHelpHtml::JvXPButton_stClick);
    connect(BitBtn_Ind, &QPushButton::clicked, this, &TFormHelpHtml::BitBtn_IndClick);
    connect(BitBtn_Av, &QPushButton::clicked, this, &TFormHelpHtml::BitBtn_AvClick);
    // Both buttons start disabled and then follow the browser's history through these signals, so
    // no handler has to work out whether a step is possible.
    connect(WebBrowser1, &QTextBrowser::backwardAvailable, BitBtn_Ind, &QWidget::setEnabled);
    connect(WebBrowser1, &QTextBrowser::forwardAvailable, BitBtn_Av, &QWidget::setEnabled);
    // Links followed inside a page and steps through the history do not pass through ShowFile, so
    // currentPage_ is also updated here. An address that is not a local file leaves the last path
    // in place.
    connect(WebBrowser1, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        if (url.isLocalFile())
            currentPage_ = url.toLocalFile();
    });

    // The index is loaded last because LoadIndex needs the tree to exist.
    g_helpForm = this;
    LoadIndex();
}

TFormHelpHtml::~TFormHelpHtml()
{
    // The test keeps an older window from clearing the pointer of one built after it.
    if (g_helpForm == this)
        g_helpForm = nullptr;
    HelpLinkTable.fill(QString());
}

void TFormHelpHtml::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormHelpHtml::FormShow()
{
    placement_.Restore(this);
    ApplyWindowColours(this, Panel2);
}

// Esc and the close button come here (QDialog turns a close into reject()): edits of the index are
// asked about whichever way the window is left, and a cancelled answer keeps it open.
void TFormHelpHtml::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}

// Every way out (the close button, Esc, a button) ends here: the place is kept however it closed.
void TFormHelpHtml::done(int code)
{
    placement_.Save(this);
    QDialog::done(code);
}

// Answer 1 saves and lets the window close, 2 closes without saving, and any other keeps it open.
// Reading windows and unchanged indexes close without a question.
bool TFormHelpHtml::FormCloseQuery()
{
    if (!editing_ || !modified_)
        return true;
    switch (AskSaveChanges()) {
    case 1:
        BitBtn6Click();
        return true;
    case 2:
        return true;
    default:
        return false;
    }
}

void TFormHelpHtml::LoadIndex()
{
    // Tree and table are emptied before the file is tried, so an index that cannot be opened
    // leaves an empty viewer and no topics from an earlier load.
    HelpLinkTable.fill(QString());
    TreeView1->clear();
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(indexPath_));
    TakeIOResult();
    if (!opened)
        return;
    // Holds the latest node at each depth of the current branch, so entry level - 1 is the parent
    // of a line at that level. After a line with 1 tab the size is 2, so a line with 3 tabs is
    // placed at level 2. The first line lands at level 0 whatever its tabs.
    std::vector<QTreeWidgetItem*> lastAtLevel;
    while (!file.AtEnd()) {
        QString line = file.ReadLine();
        int level = 0;
        while (level < line.size() && line.at(level) == u'\t')
            ++level;
        line = line.mid(level);
        // A line deeper than the one before hangs under the last node that can take it.
        level = std::min<int>(level, static_cast<int>(lastAtLevel.size()));
        auto* node = level == 0 ? new QTreeWidgetItem(TreeView1) : new QTreeWidgetItem(lastAtLevel[level - 1]);
        // Cuts off the nodes of the branch just left, so that a later, deeper line cannot be hung
        // under one of them.
        lastAtLevel.resize(level);
        lastAtLevel.push_back(node);

        // Each take removes its field from the front of the line, so the order matters and the
        // rest is the page: "7|Stampa|stampa.html" gives number 7, caption "Stampa" and page
        // "stampa.html".
        const int number = TakePipeInteger(line);
        const QString caption = TakePipeField(line);
        node->setData(0, Qt::UserRole, number);
        node->setText(0, caption);
        // A number outside the range keeps its node but gets no table entry. When two lines carry
        // the same number they share one entry, and the later line's page stays.
        if (number >= 1 && number <= kHelpLinkCount)
            HelpLinkTable[number] = line;
    }
    file.Close();
    TakeIOResult();
    TreeView1->expandAll();
}

// No node gives 0, which LinkPage treats as out of range.
int TFormHelpHtml::NodeLinkNumber(const QTreeWidgetItem* node)
{
    return node ? node->data(0, Qt::UserRole).toInt() : 0;
}

QString TFormHelpHtml::LinkPage(int number)
{
    if (number < 1 || number > kHelpLinkCount)
        return kLinkError + QString::number(number);
    return HelpLinkTable[number];
}

void TFormHelpHtml::NavigateHelpPage(const QString& page)
{
    const QString path = GetManualFilePath(page);
    if (FileExists(FindExistingPath(path))) {
        ShowFile(path);
        return;
    }
    LogMissingHelpPage(page);
    // The fallback calls ShowFile directly and does not navigate again, so a missing first page
    // ends in the message below and not in endless recursion.
    const QString firstPage = FindExistingPath(GetManualFilePath(kHelpFirstPage));
    if (FileExists(firstPage)) {
        ShowFile(firstPage);
    } else {
        // Without the manual the window says what is missing instead of staying empty.
        WebBrowser1->setPlainText(QStringLiteral("Pagina del manuale non disponibile: ") + page);
        currentPage_.clear();
        JvXPButton_ex->setEnabled(false);
    }
    // Reached only when the requested page was not found, since the found case has already
    // returned.
    if (MaintenanceMode)
        QApplication::clipboard()->setText(page);
}

void TFormHelpHtml::ShowFile(const QString& path)
{
    const QString existing = FindExistingPath(path);
    WebBrowser1->setSource(QUrl::fromLocalFile(existing));
    // Set here too, so that the path does not depend on the browser sending sourceChanged.
    currentPage_ = existing;
    JvXPButton_ex->setEnabled(IsNotBlank(existing));
}

void TFormHelpHtml::TreeView1Click(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QString page = LinkPage(NodeLinkNumber(node));
    // Topics that merely group others have a placeholder or blank page; clicking them, or a node
    // with an invalid number, leaves the shown page as it is.
    if (page != kHelpPlaceholderPage && IsNotBlank(page) && !page.contains(kLinkError))
        NavigateHelpPage(page);
}

void TFormHelpHtml::TreeView1DblClick(QTreeWidgetItem* node)
{
    if (editing_ && node) {
        // ModificaLink1Click works on the current item, so the node that was double-clicked has to
        // become it first.
        TreeView1->setCurrentItem(node);
        ModificaLink1Click();
    }
}

void TFormHelpHtml::Espandi1Click()
{
    TreeView1->expandAll();
}

void TFormHelpHtml::ModificaLink1Click()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node)
        return;
    const int number = NodeLinkNumber(node);
    QString caption = node->text(0);
    QString page = LinkPage(number);
    if (!AskHelpLink(caption, page))
        return;
    // For a number outside the table just the caption can change, as there is no entry to hold the
    // page. A cancelled chooser has returned before this, leaving modified_ untouched.
    if (number >= 1 && number <= kHelpLinkCount)
        HelpLinkTable[number] = TrimmedOrPlaceholder(page);
    node->setText(0, TrimmedOrPlaceholder(caption));
    modified_ = true;
}

int TFormHelpHtml::NewLinkNumber()
{
    std::set<int> used;
    for (QTreeWidgetItem* node : AllNodes(TreeView1))
        used.insert(NodeLinkNumber(node));
    // A number is free when its entry is empty and no node carries it. Both tests are needed,
    // because a node loaded with an empty page still owns its number. With 1, 2 and 4 in use, the
    // answer is 3.
    for (int n = 1; n <= kHelpLinkCount; ++n)
        if (HelpLinkTable[n].isEmpty() && !used.contains(n))
            return n;
    ShowInfoWithDetail(QStringLiteral("Errore: Max lista link ="), QString::number(kHelpLinkCount));
    return kHelpLinkCount;
}

void TFormHelpHtml::AddNode(bool asChild)
{
    // The chooser comes first, so cancelling it uses up no number and adds no node.
    QString caption, page;
    if (!AskHelpLink(caption, page))
        return;
    const int number = NewLinkNumber();
    QTreeWidgetItem* selected = TreeView1->currentItem();
    QTreeWidgetItem* node = nullptr;
    // A subgroup becomes the last child of the selected node. A group becomes the last child of
    // the selected node's parent, so it stands beside it. With nothing selected, or a top-level
    // node selected for a group, the new node goes to the end of the top level.
    if (asChild && selected)
        node = new QTreeWidgetItem(selected);
    else if (selected && selected->parent())
        node = new QTreeWidgetItem(selected->parent());
    else
        node = new QTreeWidgetItem(TreeView1);
    node->setData(0, Qt::UserRole, number);
    HelpLinkTable[number] = TrimmedOrPlaceholder(page);
    node->setText(0, TrimmedOrPlaceholder(caption));
    if (selected && asChild)
        selected->setExpanded(true);
    TreeView1->setCurrentItem(node);
    modified_ = true;
}

void TFormHelpHtml::BitBtn3Click()
{
    AddNode(false);
}

void TFormHelpHtml::BitBtn4Click()
{
    AddNode(true);
}

bool TFormHelpHtml::TreeView1DragDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (!editing_ || !dragged || !target || dragged == target)
        return false;
    // A node cannot go inside its own branch.
    if (IsDescendantOf(target, dragged))
        return false;
    const int draggedLevel = NodeLevel(dragged);
    const int targetLevel = NodeLevel(target);
    // The level difference decides the place. Dropped on a node of the same level or one deeper,
    // the dragged node goes just before it and takes its level. Dropped on a node one level up, it
    // becomes that node's last child. A level 2 node dropped on a level 0 node is refused and
    // nothing moves.
    if (draggedLevel == targetLevel || targetLevel == draggedLevel + 1) {
        InsertBefore(TreeView1, TakeNode(TreeView1, dragged), target);
    } else if (draggedLevel == targetLevel + 1) {
        target->addChild(TakeNode(TreeView1, dragged));
    } else {
        return false;
    }
    modified_ = true;
    return true;
}

void TFormHelpHtml::SaveIndex()
{
    TextFile file;
    const bool opened = file.OpenRewrite(FindExistingPath(indexPath_));
    TakeIOResult();
    if (!opened)
        return;
    // Parents must be written before their children, because LoadIndex hangs each line under nodes
    // it has already read. A level 1 node is written as one tab followed by
    // "7|Stampa|stampa.html".
    for (QTreeWidgetItem* node : AllNodes(TreeView1)) {
        const int number = NodeLinkNumber(node);
        file.WriteLine(QString(NodeLevel(node), u'\t') + QString::number(number) + u'|' + node->text(0) + u'|'
                       + LinkPage(number));
    }
    file.Close();
    TakeIOResult();
}

void TFormHelpHtml::BitBtn6Click()
{
    SaveIndex();
    modified_ = false;
}

void TFormHelpHtml::JvXPButton_exClick()
{
    // The path is empty when neither the requested page nor the first page could be shown; then
    // nothing is opened.
    if (IsNotBlank(currentPage_))
        ShellOpenPath(currentPage_);
}

void TFormHelpHtml::JvXPButton_stClick()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    // Prints the document as the browser holds it, without reading the file again; cancelling the
    // print dialog prints nothing.
    if (ShowFormModal(dialog) == QDialog::Accepted)
        WebBrowser1->print(&printer);
}

void TFormHelpHtml::BitBtn_IndClick()
{
    // A step in the history changes the browser's source, so the sourceChanged handler brings
    // currentPage_ along.
    WebBrowser1->backward();
}

void TFormHelpHtml::BitBtn_AvClick()
{
    WebBrowser1->forward();
}

}  // namespace zel
