/*
 * Keeps a dialog's help panel in step with the control under the mouse. SetHelpNumber stores a
 * page number, a form name and a hint rule as properties of a control; the event filter reads them
 * back when the mouse enters, loads the page through LoadHelpNumber and renews the tool tip from
 * the page's first line. LoadHelpNumber remembers the page in number_ and currentForm_, from which
 * SwitchClick loads it again. FormHelpDisplayOn lives outside the object, so a dialog follows it
 * only once ApplyDisplaySetting has run.
 */
#include "core/form_inline_help.h"

#include "core/file_io.h"
#include "core/manual_document_form.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/text_preview.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace zel {

namespace {

// Dynamic properties kept on the control itself, so the filter needs no table of controls: a
// control without a number has no valid helpNumber.
const char* const kNumberProperty = "helpNumber";
const char* const kFormProperty = "helpForm";
const char* const kHintProperty = "helpHint";

}  // namespace

QString FormHelpHint(const QString& formName, int number, bool withNumber)
{
    const QString file = GetFormHelpPageFile(formName, number);
    // Page 0 may give a hint, though the mouse and HelpNumberOfHint load only pages above 0.
    if (number < 0 || !FileExists(file))
        return {};
    QTextDocument document;
    if (!LoadRichTextFile(file, &document))
        return {};
    // A page of one line is only a title: it makes no hint.
    const QStringList lines = document.toPlainText().trimmed().split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return {};
    // A page "Stampa" with more lines below, number 12, gives "Stampa" or "Stampa §12".
    QString hint = lines.first().trimmed();
    if (withNumber)
        hint += QStringLiteral(" §") + QString::number(number);
    return hint;
}

int HelpNumberOfHint(const QString& hint)
{
    if (hint.size() <= 2)
        return 0;
    // The first "§" counts, and nothing but the number may follow it within ten characters:
    // "Stampa §12" gives 12, "Stampa §12 bis" gives 0.
    const qsizetype mark = hint.indexOf(QChar(0x00A7));
    if (mark < 0)
        return 0;
    bool ok = false;
    const int number = hint.mid(mark + 1, 10).trimmed().toInt(&ok);
    return ok && number > 0 ? number : 0;
}

FormInlineHelp::FormInlineHelp(QWidget* form, const QString& formName, QTextEdit* panel, QCheckBox* switchBox,
                               QPushButton* enlarge)
    : QObject(form), form_(form), formName_(formName), currentForm_(formName), panel_(panel), switchBox_(switchBox)
{
    if (panel_) {
        panel_->setReadOnly(true);
        panel_->setToolTip(QStringLiteral("Fare doppio clic per ingrandire l'Help"));
        // A text edit receives its mouse events on the viewport, so a filter on the panel itself
        // would miss the double click.
        panel_->viewport()->installEventFilter(this);
    }
    if (switchBox_) {
        switchBox_->setToolTip(QStringLiteral("Attiva o disattiva la visualizzazione dell'Help"));
        // clicked, unlike toggled, is not emitted by setChecked, so ApplyDisplaySetting does not
        // come back through SwitchClick.
        connect(switchBox_, &QCheckBox::clicked, this, [this] { SwitchClick(); });
    }
    if (enlarge) {
        enlarge->setToolTip(QStringLiteral("Ingrandisce la finestra dell'Help"));
        connect(enlarge, &QPushButton::clicked, this, [this] { Enlarge(); });
    }
    // The hint handler: while the dialog exists, a hint carrying "§" and a number loads that page.
    qApp->installEventFilter(this);
}

FormInlineHelp::~FormInlineHelp()
{
    qApp->removeEventFilter(this);
}

void FormInlineHelp::SetHelpNumber(QWidget* control, int number, Hint hint, const QString& formName)
{
    // A blank formName leaves a name set by an earlier call in place. The tool tip itself is not
    // touched until ApplyHints or the mouse entering.
    control->setProperty(kNumberProperty, number);
    if (!formName.isEmpty())
        control->setProperty(kFormProperty, formName);
    control->setProperty(kHintProperty, static_cast<int>(hint));
    control->installEventFilter(this);
}

void FormInlineHelp::AddEnlargeTarget(QWidget* widget)
{
    widget->installEventFilter(this);
    widget->setProperty("helpEnlarge", true);
}

QString FormInlineHelp::FormNameOf(const QWidget* control) const
{
    const QString name = control->property(kFormProperty).toString();
    return name.isEmpty() ? formName_ : name;
}

void FormInlineHelp::LoadHelpNumber(int number, const QString& formName)
{
    if (number < 0)
        return;
    // Remembered even while the display is off, so that switching it on shows the page last asked
    // for. Without a switch box the display counts as on.
    number_ = number;
    currentForm_ = formName.isEmpty() ? formName_ : formName;
    LoadFormHelpPage(panel_, !switchBox_ || switchBox_->isChecked(), currentForm_, number);
}

void FormInlineHelp::Enlarge()
{
    ShowCurrentHelpText();
    // number_ keeps its value here, so a later SwitchClick still loads the same page.
    LoadFormHelpPage(panel_, !switchBox_ || switchBox_->isChecked(), currentForm_, -1);
}

void FormInlineHelp::ApplyDisplaySetting()
{
    if (switchBox_)
        switchBox_->setChecked(FormHelpDisplayOn);
    if (panel_)
        panel_->setVisible(FormHelpDisplayOn);
}

void FormInlineHelp::SwitchClick()
{
    if (switchBox_)
        FormHelpDisplayOn = switchBox_->isChecked();
    if (panel_)
        panel_->setVisible(FormHelpDisplayOn);
    // number_ is still -1 when no page has been loaded yet.
    LoadFormHelpPage(panel_, FormHelpDisplayOn, currentForm_, number_);
}

void FormInlineHelp::ApplyHint(QWidget* control)
{
    // A missing property reads as 0, which is Hint::None.
    const auto rule = static_cast<Hint>(control->property(kHintProperty).toInt());
    if (rule == Hint::None)
        return;
    const QString hint =
        FormHelpHint(FormNameOf(control), control->property(kNumberProperty).toInt(), rule == Hint::FirstLineAndNumber);
    // A page that gives no hint leaves the control's own tool tip as it was.
    if (!hint.isEmpty())
        control->setToolTip(hint);
}

void FormInlineHelp::ApplyHints()
{
    for (QWidget* control : form_->findChildren<QWidget*>()) {
        if (control->property(kNumberProperty).isValid())
            ApplyHint(control);
    }
}

bool FormInlineHelp::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::Enter:
        if (widget && widget->property(kNumberProperty).isValid()) {
            const int number = widget->property(kNumberProperty).toInt();
            if (number > 0) {
                LoadHelpNumber(number, FormNameOf(widget));
                ApplyHint(widget);
            }
        }
        break;
    case QEvent::ToolTip:
        // The filter sits on the whole application, so tool tips of other windows arrive here too
        // and are passed over.
        if (widget && widget->window() == form_) {
            if (const int number = HelpNumberOfHint(widget->toolTip()))
                LoadHelpNumber(number, FormNameOf(widget));
        }
        break;
    case QEvent::MouseButtonDblClick:
        if ((panel_ && watched == panel_->viewport()) || (widget && widget->property("helpEnlarge").toBool())) {
            Enlarge();
            // Only the double click is consumed; the other events go on to their widgets.
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zel
