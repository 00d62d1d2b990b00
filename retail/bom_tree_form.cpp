/*
 * Explodes an article's bill of materials into a flat list of nodes and shows that list as a tree
 * with photos. The walk goes depth first and records a component before its own components, and
 * the dialog rebuilds the hierarchy from the levels in that order. Every bill is loaded into the
 * shared LoadedBom list, so a level has to take its components out before going deeper, and the
 * list is freed once the walk ends. The node text also serves as data: a click in the tree reads
 * the article code back from it.
 */
#include "retail/bom_tree_form.h"

#include "archive/archive_model.h"
#include "archive/element_photos.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/window_colours.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/goods/bill_of_materials.h"
#include "retail/retail_services.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <list>
#include <cmath>

namespace zel {

namespace {

constexpr int kReferenceLength = 60;

// A work row of the explosion: a document row with the component's reference text.
struct WorkRow {
    ARTC row;
    QString reference;
};

class Explosion {
public:
    explicit Explosion(RecArchivio* articles) : articles_(articles) {}

    // Adds the row's article as a node, then calls itself for each component. The work row must
    // already hold the code, the description and the quantity for one root unit, because the node
    // text is built from them.
    void expand(WorkRow& work, int level)
    {
        // The root is level 1, so the deepest node has level 12. This limit also ends the
        // recursion when a bill contains itself, directly or through a component.
        if (level > kBomTreeLevels)
            return;
        // A row whose article can't be resolved adds no node, and its branch ends here.
        ELEM* article = GetRowArticle(&work.row);
        if (!article)
            return;
        work.row.PArtc3 = article;
        nodes.push_back({level, text(work, level)});
        LoadBomForDocumentRow(&work.row);
        if (LoadedBom.empty())
            return;
        // The components are kept here while the next level loads its own.
        std::list<ArtcDbase> components;
        components.swap(LoadedBom);
        for (const ArtcDbase& node : components) {
            WorkRow child;
            InitDetailRow(child.row);
            child.reference = TakeFormulaReference(node.Rec.Formula3);
            child.row.REC.CODART = node.Rec.CodArt;
            child.row.REC.UM3 = node.Rec.UM3;
            const ELEM* found = node.Rec.CodArt.isEmpty() ? nullptr : FindArticle(node.Rec.CodArt, 1);
            child.row.REC.DSCR = found ? GetElementPredefinedValueTrim(articles_, found, FieldRole::ArticleDescription)
                                       : QString();
            // The parent's quantity is already the one for a single root unit, so multiplying by
            // it carries scrap down the levels. With 10% scrap, a parent quantity of 2 and 3
            // pieces per parent the child needs 1.1 * 2 * 3 = 6.6.
            child.row.REC.QTA1 = PercentToFactorUnclamped(node.Rec.Sfrido) * work.row.REC.QTA1 * node.Rec.Qta;
            child.row.PArtc3 = node.PArtc;
            expand(child, level + 1);
        }
    }

    std::vector<BomTreeNode> nodes;

private:
    // The reference is the third field of the formula between bars: "a|b|c" gives "c", cut to 60
    // characters. With fewer than three fields it is empty.
    static QString TakeFormulaReference(const QString& formula)
    {
        const QStringList parts = formula.split(u'|');
        return parts.size() >= 3 ? parts[2].left(kReferenceLength) : QString();
    }

    // Builds "CODE -> description", then " <reference>" if there is one, then the quantity and
    // unit below the root. TreeView1Click splits on the first " -> ", so the code has to stay in
    // front and the separator must match there.
    static QString text(const WorkRow& work, int level)
    {
        QString t = work.row.REC.CODART.trimmed() + QStringLiteral(" -> ") + work.row.REC.DSCR.trimmed();
        if (!work.reference.trimmed().isEmpty())
            t += QStringLiteral(" <") + work.reference + u'>';
        if (level > 1)
            t += QStringLiteral("   {Qtà=") + FormatNumber(QuantityFormatCode, false, work.row.REC.QTA1) + u' '
                 + work.row.REC.UM3 + u'}';
        return t;
    }

    RecArchivio* articles_;
};

}  // namespace

std::vector<BomTreeNode> ExplodeBomTree(RecArchivio* articles, ELEM* root)
{
    if (!articles || !root)
        return {};
    WorkRow work;
    InitDetailRow(work.row);
    work.row.REC.CODART = GetElementPredefinedValueTrim(articles, root, FieldRole::ArticleCode);
    work.row.REC.DSCR = GetElementPredefinedValueTrim(articles, root, FieldRole::ArticleDescription);
    // One unit of the root makes every quantity further down a quantity per finished article.
    work.row.REC.QTA1 = 1;
    work.row.PArtc3 = root;
    Explosion explosion(articles);
    explosion.expand(work, 1);
    FreeBomList();
    // A data member isn't moved implicitly on return, so without std::move the whole list would be
    // copied.
    return std::move(explosion.nodes);
}

namespace {

bool managesPhotos(const RecArchivio* articles)
{
    return articles && articles->DAT.GestFotoOk;
}

// The element's photo in the frame, shown only when there is a picture.
void showPhoto(QLabel* frame, const RecArchivio* articles, const ELEM* element)
{
    QPixmap picture;
    const QString path = element ? GetElementPhotoPath(articles, element) : QString();
    if (!path.isEmpty() && QFile::exists(path))
        picture.load(path);
    // Covers an element without a photo path, a missing file and a file that Qt can't load. Hiding
    // the frame also removes the picture left by an earlier click.
    if (picture.isNull()) {
        frame->clear();
        frame->hide();
        return;
    }
    frame->setPixmap(picture.scaled(QSize(160, 160), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    frame->show();
}

}  // namespace

TFormAlbero::TFormAlbero(RecArchivio* articles, ELEM* root, QWidget* parent)
    : QDialog(parent), articles_(articles), root_(root)
{
    setObjectName(QStringLiteral("FormAlbero"));
    setWindowTitle(QStringLiteral("Esplosione distinta base"));
    Label1 = new QLabel(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    CheckBoxEspandi = new QCheckBox(QStringLiteral("Espandi"), this);
    CheckBoxEspandi->setToolTip(QStringLiteral("Visualizza tutti i Sottogruppi"));
    CheckBoxEspandi->setChecked(true);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then close the
    // window.
    ButtonChiudi->setAutoDefault(false);
    FrameVsFt1 = new QLabel(this);
    FrameVsFt1->setObjectName(QStringLiteral("FrameVsFt1"));
    FrameVsFt2 = new QLabel(this);
    FrameVsFt2->setObjectName(QStringLiteral("FrameVsFt2"));
    for (QLabel* frame : {FrameVsFt1, FrameVsFt2}) {
        frame->setAlignment(Qt::AlignCenter);
        frame->setFixedSize(164, 164);
        frame->hide();
    }
    connect(CheckBoxEspandi, &QCheckBox::clicked, this, &TFormAlbero::EspandiClick);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { TreeView1Click(item); });

    auto* panel = new QHBoxLayout;
    panel->addWidget(CheckBoxEspandi);
    panel->addStretch(1);
    panel->addWidget(ButtonChiudi);
    auto* photos = new QVBoxLayout;
    photos->addWidget(FrameVsFt1);
    photos->addWidget(FrameVsFt2);
    photos->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(TreeView1, 1);
    body->addLayout(photos);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(body, 1);
    layout->addLayout(panel);

    if (articles && root)
        Label1->setText(GetElementPredefinedValueTrim(articles, root, FieldRole::ArticleDescription));
    if (managesPhotos(articles))
        showPhoto(FrameVsFt1, articles, root);
    // Each node hangs under the last node added one level up.
    std::array<QTreeWidgetItem*, kBomTreeLevels + 1> last{};
    // A node's parent is already in last when the node arrives, since parents are listed first.
    // For levels 1, 2, 3, 2 the fourth node hangs under last[1], the root, and replaces the second
    // node as parent for what follows.
    for (const BomTreeNode& node : ExplodeBomTree(articles, root)) {
        QTreeWidgetItem* item = node.level == 1 ? new QTreeWidgetItem(TreeView1)
                                                : new QTreeWidgetItem(last[size_t(node.level - 1)]);
        item->setText(0, node.text);
        last[size_t(node.level)] = item;
        ++nodes_;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->availableGeometry().height() : 800;
    const int wanted = nodes_ * 25 + 40 + Label1->sizeHint().height() + 28;
    // Height grows by 25 pixels a node, up to 90% of the screen. The minimum of 350 is applied
    // last, so it wins even on a very low screen; a tree of one node normally opens at 350.
    resize(600, std::max(std::min(wanted, int(std::lround(screenHeight * 0.9))), 350));
}

void TFormAlbero::showEvent(QShowEvent* event)
{
    SetWidgetBackground(this, WindowFormColour);
    // Matches the box ticked in the constructor: its clicked signal fires only for user clicks, so
    // setChecked there expands nothing.
    TreeView1->expandAll();
    QDialog::showEvent(event);
}

void TFormAlbero::TreeView1Click(QTreeWidgetItem* item)
{
    if (!item || !managesPhotos(articles_))
        return;
    const QString text = item->text(0);
    const qsizetype arrow = text.indexOf(QStringLiteral(" -> "));
    // Requiring at least one character before the arrow skips nodes with a blank code.
    const ELEM* article = arrow >= 1 ? FindArticle(text.left(arrow), 1) : nullptr;
    // The root's photo already stands in the first frame, so clicking the root, like clicking an
    // unknown code, empties the second one.
    showPhoto(FrameVsFt2, articles_, article && article != root_ ? article : nullptr);
}

void TFormAlbero::EspandiClick()
{
    if (CheckBoxEspandi->isChecked())
        TreeView1->expandAll();
    else
        TreeView1->collapseAll();
}

void ShowBomTree(RecArchivio* articles, ELEM* element)
{
    if (!articles || !element)
        return;
    TFormAlbero form(articles, element);
    ShowFormModal(form);
}

}  // namespace zel
