/*
 * Keeps the trees of numbered groups from which movement codes and search masks are made. A text
 * file is read into nodes that own their children and point back to their parent; walking down the
 * tree writes files, walking up from a node gives its mask. A mask runs from the node to its top
 * group, so two converters turn it round into a full code or a search pattern. Indexes have to be
 * assigned before masks are built, which is the order the save keeps.
 */
#include "accounting/movement_code_groups.h"

#include "accounting/journal_accounts.h"
#include "archive/system_parameters.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/text_utils.h"

#include <QFile>
#include <QFileInfo>

#include <array>
#include <functional>

namespace zel {

namespace {

const QString kAlphabet = QStringLiteral("1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ");
constexpr int kMaxIndex = 36;

// Visits a node before its children, so written lines come out in the order the reader needs to
// rebuild the tree. The node passed in is not visited itself: called with the root and depth 0,
// the top groups get depth 0 and no tab.
void ForEachNode(const GroupNode& node, const std::function<void(const GroupNode&, int depth)>& visit, int depth)
{
    for (const auto& child : node.children) {
        visit(*child, depth);
        ForEachNode(*child, visit, depth + 1);
    }
}

struct GroupFormState {
    QString ChosenGroupMask;
};
GroupFormState groupFormState;
StateResetRegistration resetState([] { groupFormState = GroupFormState(); });

}  // namespace

// The reset assigns a new value to the same object, so this reference stays valid.
QString& ChosenGroupMask = groupFormState.ChosenGroupMask;

// The returned pointer survives later additions, because a growing vector moves the owning
// pointers and not the nodes.
GroupNode* GroupNode::addChild(int childIndex, const QString& childName)
{
    auto node = std::make_unique<GroupNode>();
    node->index = childIndex;
    node->name = childName;
    node->parent = this;
    children.push_back(std::move(node));
    return children.back().get();
}

QChar GroupIndexChar(int index)
{
    return index >= 1 && index <= kMaxIndex ? kAlphabet.at(index - 1) : QChar(u'*');
}

int GroupIndexOfChar(QChar c)
{
    // A character not found gives -1, which the addition turns into 0, the unassigned index.
    return int(kAlphabet.indexOf(c.toUpper())) + 1;
}

QString GetMovementCodeGroupFilePath()
{
    return BuildFilePath(JournalFolder, QStringLiteral("GruppiCodMov") + QFileInfo(GetMovementCodeFilePath()).completeBaseName()
                                            + QStringLiteral(".gmv"));
}

QString GetDefaultMovementCodeGroupFilePath()
{
    return BuildFilePath(JournalFolder, QStringLiteral("GruppiCodMovDefault.gmv"));
}

QString GetArchiveGroupFilePath(int archiveKind)
{
    return BuildFilePath(ArchiveRootFolder, QStringLiteral("CatRc") + FormatInteger(archiveKind) + QStringLiteral(".dat"));
}

bool HasMovementCodeGroupFile()
{
    return FileExists(GetMovementCodeGroupFilePath());
}

bool IsMovementCodeGroupsInUse()
{
    return MovementCodesView == 1 || (MovementCodesView == 2 && HasMovementCodeGroupFile());
}

GroupTree ReadGroupFile(const QString& path)
{
    GroupTree tree;
    TextFile file;
    const bool opened = file.OpenRead(FindExistingPath(path));
    TakeIOResult();
    if (!opened)
        return tree;
    // levels[d] is the parent for a line at depth d. After a top group and its child it holds
    // three entries; a following line at depth 0 cuts it back to the root before the new node is
    // appended.
    std::vector<GroupNode*> levels{&tree.root};
    while (!file.AtEnd()) {
        const QString line = file.ReadLine();
        int depth = 0;
        while (depth < line.size() && (line.at(depth) == u'\t' || line.at(depth) == u' '))
            ++depth;
        const QString text = line.mid(depth);
        if (text.trimmed().isEmpty())
            continue;
        const qsizetype bar = text.indexOf(u'|');
        bool ok = false;
        int index = bar >= 0 ? text.left(bar).trimmed().toInt(&ok) : 0;
        if (!ok || index < 1 || index > kMaxIndex)
            index = 0;
        const QString name = bar >= 0 ? text.mid(bar + 1) : text;
        // A line indented deeper than its parent allows hangs under the last node there is.
        depth = std::min<int>(depth, int(levels.size()) - 1);
        levels.resize(size_t(depth) + 1);
        levels.push_back(levels[size_t(depth)]->addChild(index, name));
    }
    file.Close();
    TakeIOResult();
    return tree;
}

GroupTree LoadMovementCodeGroups()
{
    const QString own = GetMovementCodeGroupFilePath();
    return ReadGroupFile(FileExists(own) ? own : GetDefaultMovementCodeGroupFilePath());
}

bool WriteGroupFile(const QString& path, const GroupTree& tree)
{
    // An empty tree is stored as no file, so the next load falls back to the default tree. Having
    // nothing to delete counts as success.
    if (tree.empty()) {
        const QString existing = FindExistingPath(path);
        return !FileExists(existing) || QFile::remove(existing);
    }
    TextFile file;
    bool saved = file.OpenRewrite(path);
    if (saved)
        ForEachNode(tree.root, [&file](const GroupNode& node, int depth) {
            file.WriteLine(QString(depth, u'\t') + QString::number(node.index) + u'|' + node.name);
        }, 0);
    if (saved)
        saved = file.Close();
    TakeIOResult();
    return saved;
}

// Two passes, so that valid indexes are claimed before new ones are handed out; in a single pass a
// new node could take the index of a later sibling. Of two siblings at 3 the first keeps it and
// the second is renumbered.
void AssignGroupIndexes(std::vector<std::unique_ptr<GroupNode>>& siblings)
{
    std::array<bool, kMaxIndex + 1> used{};
    for (auto& node : siblings) {
        if (node->index < 1 || node->index > kMaxIndex) {
            node->index = 0;
            continue;
        }
        if (used[size_t(node->index)]) {
            ShowInfoWithDetail(QStringLiteral("Attenzione! Viene cambiato il sottogruppo di "), node->name);
            node->index = 0;
        } else {
            used[size_t(node->index)] = true;
        }
    }
    for (auto& node : siblings) {
        if (node->index != 0)
            continue;
        int chosen = 0;
        // Small letters are passed over: "spese Varie" offers V, index 32. A digit outside the
        // alphabet gives 0 and leads to the search for a free index.
        for (QChar c : node->name)
            if (c.isDigit() || (c.isUpper() && c.unicode() < 128)) {
                chosen = GroupIndexOfChar(c);
                break;
            }
        if (chosen < 1 || used[size_t(chosen)]) {
            chosen = 0;
            for (int i = 1; i <= kMaxIndex && chosen == 0; ++i)
                if (!used[size_t(i)])
                    chosen = i;
        }
        if (chosen == 0) {
            ShowError(QStringLiteral("Troppe voci in questo sottogruppo"));
            continue;
        }
        used[size_t(chosen)] = true;
        node->index = chosen;
    }
}

void AssignAllGroupIndexes(GroupTree& tree)
{
    std::function<void(GroupNode&)> walk = [&walk](GroupNode& parent) {
        const bool missing = std::any_of(parent.children.begin(), parent.children.end(),
                                         [](const auto& child) { return child->index == 0; });
        if (missing)
            AssignGroupIndexes(parent.children);
        for (auto& child : parent.children)
            walk(*child);
    };
    walk(tree.root);
}

// The climb stops at the root, which has no parent and no index. A node with index 12 under index
// 1 under index 15 gives "B1E". The limit of 5, a top group and four levels, is reported but the
// mask is still returned in full.
QString BuildGroupPathMask(const GroupNode* node, bool report)
{
    QString mask;
    for (const GroupNode* n = node; n && n->parent; n = n->parent)
        mask += GroupIndexChar(n->index);
    if (report && mask.size() > 5)
        ShowError(QStringLiteral("Max quattro livelli di sottogruppi"));
    return mask;
}

QString BuildArchiveGroupPathMask(const GroupNode* node)
{
    // Decimal indexes may have two digits, so bars part them: 3 under top group 12 gives "|3|12|".
    QString mask = QStringLiteral("|");
    for (const GroupNode* n = node; n && n->parent; n = n->parent)
        mask += QString::number(n->index) + u'|';
    return mask;
}

QString BuildGroupPathDescription(const GroupNode* node)
{
    QStringList names;
    // Asking for a grandparent leaves out the top group; a leaf that is itself a top group
    // therefore has an empty description.
    for (const GroupNode* n = node; n && n->parent && n->parent->parent; n = n->parent)
        names << n->name.trimmed();
    return names.join(QStringLiteral(" - "));
}

QString NormalizeMovementCodeMask(const QString& mask)
{
    QString reversed;
    for (qsizetype i = mask.size() - 1; i >= 0; --i)
        reversed += mask.at(i);
    QString code = (reversed + QStringLiteral("00000")).left(5);
    code.replace(u'*', u'0');
    if (code.at(4) == u'0')
        code[4] = u'1';
    // Taken from the reversed mask because the stars in the code are zeros by now. The mask "1C"
    // becomes "C1001" and then "X1001".
    const QChar first = reversed.isEmpty() ? QChar(u'0') : reversed.at(0);
    if (first != u'*' && first != u'E' && first != u'U' && first != u'X')
        code[0] = u'X';
    return code;
}

QString MovementCodeMaskPattern(const QString& mask)
{
    QString reversed;
    for (qsizetype i = mask.size() - 1; i >= 0; --i)
        reversed += mask.at(i);
    return (reversed + QStringLiteral("*****")).left(5);
}

bool WriteCodesFromGroupTree(const GroupTree& tree)
{
    TextFile file;
    bool saved = file.OpenRewrite(GetMovementCodeFilePath());
    if (saved)
        ForEachNode(tree.root, [&file](const GroupNode& node, int) {
            if (!node.children.empty())
                return;
            file.WriteLine(NormalizeMovementCodeMask(BuildGroupPathMask(&node, false)));
            file.WriteLine(TrimAndRemoveControlChars(BuildGroupPathDescription(&node)));
        }, 0);
    if (saved)
        saved = file.Close();
    TakeIOResult();
    if (!saved)
        ShowError(QStringLiteral("Nel salvataggio codici movimento"));
    return saved;
}

bool SaveMovementCodeGroups(GroupTree& tree, bool exportCodes)
{
    // Both files take their indexes from the nodes, so this comes first. A failed code file does
    // not stop the group file from being written, but the result is still false.
    AssignAllGroupIndexes(tree);
    bool saved = true;
    if (MovementCodesView == 1 || exportCodes)
        saved = WriteCodesFromGroupTree(tree);
    return WriteGroupFile(GetMovementCodeGroupFilePath(), tree) && saved;
}

}  // namespace zel
