#pragma once

// "Albero": the exploded bill of materials of one article as a tree, each node with the quantity
// needed for one unit of the root article, scrap compounded at every level, down to twelve levels.

#include <QDialog>
#include <QString>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zel {

struct ELEM;
struct RecArchivio;

inline constexpr int kBomTreeLevels = 12;

// One node in the order the tree adds them; level 1 is the root.
struct BomTreeNode {
    int level = 1;
    QString text;
};

// The nodes of the article's exploded bill; empty without an archive or an article.
std::vector<BomTreeNode> ExplodeBomTree(RecArchivio* articles, ELEM* root);

class TFormAlbero : public QDialog {
    Q_OBJECT
public:
    TFormAlbero(RecArchivio* articles, ELEM* root, QWidget* parent = nullptr);

    void EspandiClick();
    // With photos in the archive: the photo of the clicked node's article, unless it is the root.
    void TreeView1Click(QTreeWidgetItem* item);

    QLabel* Label1 = nullptr;
    QTreeWidget* TreeView1 = nullptr;
    QCheckBox* CheckBoxEspandi = nullptr;  // "Espandi"
    QPushButton* ButtonChiudi = nullptr;
    // The root article's photo and the clicked component's, each shown only with a picture.
    QLabel* FrameVsFt1 = nullptr;
    QLabel* FrameVsFt2 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    RecArchivio* articles_ = nullptr;
    ELEM* root_ = nullptr;
    int nodes_ = 0;
};

}  // namespace zel
