/*
 * Asks the user a question in a modal box and reports the button chosen. The host builds a fresh
 * TFormDomand for each question, Prepare fills it from the request, and exec blocks until the box
 * closes. Each button slot stores its answer and closes the box, after which the host reads the
 * answer and the second check box. The constructor lays everything out at the designed size, and
 * Prepare enlarges that layout to suit the text. Colours, translation and focus wait for the show
 * event, since they depend on what Prepare has set.
 */
#include "core/domand_form.h"

#include "core/translation.h"
#include "core/wait_window.h"
#include "core/window_colours.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>

#include <algorithm>

namespace zel {

namespace {

constexpr int kPictureTop = 10;
constexpr int kCheckBoxHeight = 22;
constexpr int kTextMargin = 8;
// The widest a box grows for a long text before it grows in height.
constexpr int kWidestClient = 760;

QLabel* MakePicture(QWidget* parent, QStyle::StandardPixmap icon)
{
    auto* picture = new QLabel(parent);
    picture->setPixmap(parent->style()->standardIcon(icon).pixmap(kDomandPictureSize, kDomandPictureSize));
    picture->setAlignment(Qt::AlignCenter);
    picture->resize(kDomandPictureSize, kDomandPictureSize);
    return picture;
}

QPushButton* MakeButton(QWidget* panel, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, panel);
    // Not a default button, but the focused one answers Enter.
    button->setAutoDefault(true);
    button->setDefault(false);
    button->setGeometry(left, (kDomandPanelHeight - 25) / 2, kDomandButtonWidth, 25);
    return button;
}

void PlaceButton(QPushButton* button, const DomandButton& place)
{
    button->setText(place.caption);
    button->move(place.left, button->y());
    button->setVisible(place.visible);
}

class FormDialogHost : public DialogHost {
public:
    DomandResult ShowDomand(const DomandRequest& request) override
    {
        // Never over the wait window, which is put away while the question is shown.
        QWidget* parent = QApplication::activeWindow();
        if (parent && parent == WaitWindowForm())
            parent = nullptr;
        TFormDomand form(parent);
        form.Prepare(request);
        form.exec();
        // The form is still alive after exec, so its widgets can be read here. When the "don't
        // show again" box was hidden, the second value is false, because Prepare unticks it.
        return DomandResult{form.answer(), form.CheckBox2->isChecked()};
    }

    void Beep() override { QApplication::beep(); }
};

}  // namespace

// Builds the widgets in their designed places, which FitToText later takes as its measure. Widgets
// created with a parent are deleted by Qt together with the form.
TFormDomand::TFormDomand(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormDomand"));
    setFixedSize(kDomandClientWidth, kDomandClientHeight);

    Image1_pi = MakePicture(this, QStyle::SP_MessageBoxQuestion);
    Image_Ok = MakePicture(this, QStyle::SP_MessageBoxInformation);
    Image_fr = MakePicture(this, QStyle::SP_MessageBoxWarning);
    Image_Er = MakePicture(this, QStyle::SP_MessageBoxCritical);

    const int panelTop = kDomandClientHeight - kDomandPanelHeight;
    const int checkTop = panelTop - kCheckBoxHeight - 2;
    const int labelTop = kPictureTop + kDomandPictureSize + 6;

    // The text scrolls only when even a box as high as the screen cannot hold it.
    TextScroll = new QScrollArea(this);
    TextScroll->setObjectName(QStringLiteral("TextScroll"));
    TextScroll->setFrameShape(QFrame::NoFrame);
    TextScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label follows the width of the scroll area, so long lines wrap and no horizontal bar is
    // needed.
    TextScroll->setWidgetResizable(true);
    TextScroll->setGeometry(kTextMargin, labelTop, kDomandClientWidth - 2 * kTextMargin, checkTop - labelTop - 2);
    Label1 = new QLabel;
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Label1 was created without a parent; setWidget makes the scroll area its owner.
    TextScroll->setWidget(Label1);

    CheckBox1 = new QCheckBox(QStringLiteral("Messaggio letto"), this);
    CheckBox1->setChecked(true);
    CheckBox1->adjustSize();
    CheckBox1->move(8, checkTop);

    CheckBox2 = new QCheckBox(QStringLiteral("Non visualizzare più questo messaggio"), this);
    CheckBox2->setToolTip(QStringLiteral(
        "Se spuntato viene modificato il parametro che regola la visualizzazione di questo messaggio . "
        "Il messaggio non verrà più visualizzato finché non si riattiva il parametro nell’apposita "
        "finestra di modifica dei parametri."));
    CheckBox2->adjustSize();
    CheckBox2->move(kDomandClientWidth - CheckBox2->width() - 8, checkTop);

    Panel1n = new QWidget(this);
    Panel1n->setGeometry(0, panelTop, kDomandClientWidth, kDomandPanelHeight);
    JvGradient1 = new GradientWidget(Panel1n);
    JvGradient1->setGeometry(0, 0, kDomandClientWidth, kDomandPanelHeight);

    // A default request supplies the captions and places the buttons start with; Prepare replaces
    // them.
    const DomandRequest design;
    Button1_si = MakeButton(Panel1n, design.si.caption, design.si.left);
    Button2_no = MakeButton(Panel1n, design.no.caption, design.no.left);
    Button3_tutti = MakeButton(Panel1n, design.tutti.caption, design.tutti.left);
    Button4_annulla = MakeButton(Panel1n, design.annulla.caption, design.annulla.left);

    // No default or cancel button: the first visible one in this order takes the focus.
    setTabOrder(Button4_annulla, Button1_si);
    setTabOrder(Button1_si, Button3_tutti);
    setTabOrder(Button3_tutti, Button2_no);

    connect(Button1_si, &QPushButton::clicked, this, &TFormDomand::Button1Click);
    connect(Button2_no, &QPushButton::clicked, this, &TFormDomand::Button2Click);
    connect(Button3_tutti, &QPushButton::clicked, this, &TFormDomand::Button3Click);
    connect(Button4_annulla, &QPushButton::clicked, this, &TFormDomand::Button4Click);
    // The clicked signal comes from the user, not from setChecked, so Prepare has to call
    // EnableDomandOkWhenRead itself.
    connect(CheckBox1, &QCheckBox::clicked, this, &TFormDomand::CheckBox1Click);

    LayoutDomandImages(static_cast<int>(DomandPicture::Question));
}

// The buttons must be placed before FitToText runs, because it adds its shift to their present
// position. The picture kind must be set before it too, since FitToText lays the same picture out
// again.
void TFormDomand::Prepare(const DomandRequest& request)
{
    setWindowTitle(request.caption);
    Label1->setText(request.text);
    PlaceButton(Button1_si, request.si);
    PlaceButton(Button2_no, request.no);
    PlaceButton(Button3_tutti, request.tutti);
    PlaceButton(Button4_annulla, request.annulla);
    LayoutDomandImages(static_cast<int>(request.picture));
    // Closing the box from its title bar or with Escape runs no button slot, so this value then
    // stands as the answer.
    answer_ = kAnswerCancel;
    CheckBox1->setVisible(request.readBoxVisible);
    CheckBox1->setChecked(request.readBoxTicked);
    CheckBox2->setVisible(request.dontShowAgainVisible);
    CheckBox2->setChecked(false);
    FitToText();
    EnableDomandOkWhenRead();
}

// Falls back to the primary screen, then to a fixed 1280 by 800, so that FitToText has limits to
// work with even without a screen.
QRect TFormDomand::AvailableArea() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

void TFormDomand::FitToText()
{
    // The box keeps its designed size for a short text; a longer one widens it first, then makes it
    // higher, up to what the screen holds (less room for the frame); beyond that the text scrolls.
    const QRect area = AvailableArea();
    const int frame = 40;
    // The outer max keeps both limits from falling below the designed size, even on a tiny screen.
    // With the 1280 by 800 fallback, the width limit is min(760, 1240) = 760 and the height limit
    // is 800 - 40 = 760, unless the designed size is larger.
    const int maxWidth = std::max(kDomandClientWidth, std::min(kWidestClient, area.width() - frame));
    const int maxHeight = std::max(kDomandClientHeight, area.height() - frame);
    // The height of everything but the text: picture, check box row, button panel and gaps. It
    // stays the same however high the box becomes.
    const int fixedHeight = kDomandClientHeight - (TextScroll->height());
    const int designedText = TextScroll->height();

    int width = kDomandClientWidth;
    auto textHeight = [this](int clientWidth) {
        // The text is measured 20 pixels narrower than the box: two margins of 8 and 4 to spare. A
        // client width of 500 gives lines of 480.
        return Label1->heightForWidth(clientWidth - 2 * kTextMargin - 4);
    };
    // Widens in steps of 64 until the text fits the designed height; min cuts the last step so
    // that the limit is not passed.
    while (textHeight(width) > designedText && width < maxWidth)
        width = std::min(maxWidth, width + 64);
    const int needed = textHeight(width);
    // clamp needs its lower bound not above its upper one, which the max in maxHeight ensures.
    const int height = std::clamp(fixedHeight + std::max(designedText, needed + 4), kDomandClientHeight, maxHeight);
    // The bar is fixed on when the height had to be cut to maxHeight, for then part of the text is
    // out of view.
    TextScroll->setVerticalScrollBarPolicy(fixedHeight + needed + 4 > maxHeight ? Qt::ScrollBarAlwaysOn
                                                                                  : Qt::ScrollBarAsNeeded);
    setFixedSize(width, height);

    const int panelTop = height - kDomandPanelHeight;
    const int checkTop = panelTop - kCheckBoxHeight - 2;
    const int labelTop = kPictureTop + kDomandPictureSize + 6;
    TextScroll->setGeometry(kTextMargin, labelTop, width - 2 * kTextMargin, checkTop - labelTop - 2);
    CheckBox1->move(kTextMargin, checkTop);
    CheckBox2->move(width - CheckBox2->width() - kTextMargin, checkTop);
    Panel1n->setGeometry(0, panelTop, width, kDomandPanelHeight);
    JvGradient1->setGeometry(0, 0, width, kDomandPanelHeight);
    // The buttons keep their places relative to the centre of the box.
    const int shift = (width - kDomandClientWidth) / 2;
    // Two widening steps make the box 128 wider and move each button 64 to the right.
    for (QPushButton* button : {Button1_si, Button2_no, Button3_tutti, Button4_annulla})
        button->move(button->x() + shift, button->y());
    // Centres the picture again, as the width has changed since Prepare first placed it.
    LayoutDomandImages(imageKind_);
}

// The answer is stored apart from the dialog's own result, because close() ends exec as rejected
// whichever button was pressed.
void TFormDomand::Answer(int answer)
{
    answer_ = answer;
    close();
}

void TFormDomand::Button1Click()
{
    Answer(kAnswerYes);
}

void TFormDomand::Button2Click()
{
    Answer(kAnswerNo);
}

void TFormDomand::Button3Click()
{
    Answer(kAnswerAll);
}

void TFormDomand::Button4Click()
{
    Answer(kAnswerCancel);
}

void TFormDomand::CheckBox1Click()
{
    EnableDomandOkWhenRead();
}

// The order of the array must match the kinds 0 to 3. A kind outside them shows the question
// picture, and imageKind_ keeps the corrected value.
void TFormDomand::LayoutDomandImages(int kind)
{
    QLabel* pictures[] = {Image1_pi, Image_Ok, Image_fr, Image_Er};
    const int shown = kind >= 0 && kind < 4 ? kind : 0;
    imageKind_ = shown;
    for (int i = 0; i < 4; ++i) {
        pictures[i]->move((width() - pictures[i]->width()) / 2, kPictureTop);
        pictures[i]->setVisible(i == shown);
    }
}

// Only the tick counts, not whether the box is visible: a request that hides the box must also
// tick it, or the first button stays disabled.
void TFormDomand::EnableDomandOkWhenRead()
{
    Button1_si->setEnabled(CheckBox1->isChecked());
}

void TFormDomand::TranslateDomandForm()
{
    if (!IsTranslationActive())
        return;
    setWindowTitle(TranslateMessage(windowTitle()));
    for (QPushButton* button : {Button1_si, Button2_no, Button3_tutti, Button4_annulla})
        button->setText(TranslateText(button->text()));
    CheckBox1->setText(TranslateText(CheckBox1->text()));
}

// Focus goes to the first button that is both visible and enabled, so the enabling must come
// before the loop. With Si and No shown, Si gets the focus; while Si waits for the read tick, No
// gets it.
void TFormDomand::FormShow()
{
    ApplyWindowColours(this, JvGradient1, Panel1n);
    EnableDomandOkWhenRead();
    TranslateDomandForm();
    for (QPushButton* button : {Button4_annulla, Button1_si, Button3_tutti, Button2_no}) {
        if (button->isVisibleTo(this) && button->isEnabled()) {
            button->setFocus();
            break;
        }
    }
}

void TFormDomand::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

std::unique_ptr<DialogHost> MakeFormDialogHost()
{
    return std::make_unique<FormDialogHost>();
}

}  // namespace zel
