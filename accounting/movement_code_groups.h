#pragma once

// The group trees of "Gruppi per la Ricerca": movement codes arranged under top groups such as
// "ENTRATE", "USCITE" and "COMMENTI", whose leaves become 5-character codes by their place in the
// tree, and the free search groups of the master-data archives. Each tree is a text file, one line
// a node in tree order: a tab per level below the top, the node's index, "|" and its name.

#include <QString>

#include <memory>
#include <vector>

namespace zel {

struct GroupNode {
    int index = 0;  // 1..36 among its siblings, 0 not yet assigned
    QString name;
    GroupNode* parent = nullptr;
    std::vector<std::unique_ptr<GroupNode>> children;

    GroupNode* addChild(int index, const QString& name);
};

// The root holds the top groups; it is not a node of the file.
struct GroupTree {
    GroupNode root;
    bool empty() const { return root.children.empty(); }
};

// The mask of the group chosen last in the groups form; empty when none was chosen.
extern QString& ChosenGroupMask;

// "1234567890ABCDEFGHIJKLMNOPQRSTUVWXYZ": 1 is "1", 10 "0", 11 "A", 36 "Z"; "*" outside 1..36.
QChar GroupIndexChar(int index);
// The index of a character of the alphabet (letters upper-cased); 0 when it is not one.
int GroupIndexOfChar(QChar c);

// "GruppiCodMov" + the base name of the active account's code file + ".gmv" in the journal folder.
QString GetMovementCodeGroupFilePath();
// GruppiCodMovDefault.gmv beside it, read when the account has no file of its own.
QString GetDefaultMovementCodeGroupFilePath();
// "CatRc" + the archive kind + ".dat" in the archive root.
QString GetArchiveGroupFilePath(int archiveKind);
bool HasMovementCodeGroupFile();
// Mode 1, or mode 2 with the account's group file present.
bool IsMovementCodeGroupsInUse();

// Reads a tree: every leading tab or blank is one level; the text before the first "|" is the index
// (0 when it is not a number 1..36) and the rest the name. A missing file gives an empty tree.
GroupTree ReadGroupFile(const QString& path);
// The account's tree, or the default one when the account has none.
GroupTree LoadMovementCodeGroups();
// Writes the tree; an empty tree deletes the file. False when it could not be written.
bool WriteGroupFile(const QString& path, const GroupTree& tree);

// Gives each sibling of the list without a free index one: a duplicate is reported ("Attenzione!
// Viene cambiato il sottogruppo di " + name) and set to 0; a node at 0 takes the first digit or
// capital letter of its name when free, else the first free index; with all 36 taken "Troppe voci
// in questo sottogruppo" and 0.
void AssignGroupIndexes(std::vector<std::unique_ptr<GroupNode>>& siblings);
// Assigns the siblings of every node of the tree that has index 0.
void AssignAllGroupIndexes(GroupTree& tree);

// The index characters from the node up to its top group; "Max quattro livelli di sottogruppi" when
// longer than 5 characters.
QString BuildGroupPathMask(const GroupNode* node, bool report = true);
// "|" + each index + "|" from the node up (archive groups).
QString BuildArchiveGroupPathMask(const GroupNode* node);
// The names from the node up to, not including, the top group, joined by " - ".
QString BuildGroupPathDescription(const GroupNode* node);
// Reversed, "00000" appended, 5 kept, "*" to "0", a fifth "0" to "1", a first character other than
// "*", E, U, X to "X": B1E gives E1B01.
QString NormalizeMovementCodeMask(const QString& mask);
// The search pattern of a mask: top-down, "*****" appended, 5 kept (E1***).
QString MovementCodeMaskPattern(const QString& mask);

// Rewrites the active account's code file with every leaf: its code and its description.
// "Nel salvataggio codici movimento" and false when it could not be written.
bool WriteCodesFromGroupTree(const GroupTree& tree);
// Saves the movement-code tree: indexes assigned, the code file rewritten in mode 1 or when asked,
// the group file written (or deleted when empty).
bool SaveMovementCodeGroups(GroupTree& tree, bool exportCodes);

}  // namespace zel
