/*
 * Runs the row of buttons and the stopwatch that the record editor shows for support calls.
 * PrepareSupportCallPanel sets the start time and the visible buttons, then each
 * SupportCallTimerTick turns the time since SupportCallStart into the label text and
 * SupportCallMinutes. The buttons call free functions that read the open record through
 * EditorSession, finding most fields by role number, and pass the values to the register, search
 * and notes windows. After a confirmed registration in modify mode, FillSupportCallSummary copies
 * figures from the shared SupportCallTotals into the record, so those totals must already belong
 * to the same customer.
 */
#include "masterdata/support_call_panel.h"

#include "archive/field_roles.h"
#include "core/clock.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/windows1252.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_notes.h"
#include "masterdata/record_editor_rules.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/support_call_register.h"
#include "masterdata/support_call_register_form.h"
#include "masterdata/support_call_search_form.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>

namespace zel {

namespace {

// The two values live in one struct so that a state reset can restore both with a single
// assignment.
struct SupportCallPanelState {
    int SupportCallMinutes = 0;
    QDateTime SupportCallStart;
};

SupportCallPanelState supportCallPanelState;

// The summary fields follow the "Attivo S/N" field.
constexpr int kSummaryFieldCount = 14;
// Counted from the "Attivo S/N" field. FillSupportCallSummary reads this field as an input and
// writes the ones around it.
constexpr int kNetAmountOffset = 6;
// The field of the program the customer uses.
constexpr int kProgramField = 6;

TSupportCallPanel* Panel()
{
    if (!RecordEditorFormExists())
        return nullptr;
    return RecordEditorForm()->SupportCallPanel;
}

int RoleField(int role)
{
    // Callers treat a result of 0 or less as "this archive has no such field" and must test it
    // before adding an offset.
    return GetPredefinedFieldNumber(EditorSession.archive, role);
}

QString RoleValue(int role)
{
    const int field = RoleField(role);
    return field > 0 ? GetFieldValue(field) : QString();
}

QString CustomerCode()
{
    const RecArchivio* archive = EditorSession.archive;
    return archive ? GetFieldValue(archive->DAT.NUMC_CODICE_AUT) : QString();
}

QString UserInitial()
{
    return TrimControlChars(LoggedUserName).left(1);
}

QString BlankIfZero(int code, double x)
{
    return FormatNumber(code, true, x);
}

}  // namespace

// These references are bound to members of supportCallPanelState, so the reset must assign to that
// object in place, as it does, for them to stay valid.
int& SupportCallMinutes = supportCallPanelState.SupportCallMinutes;
QDateTime& SupportCallStart = supportCallPanelState.SupportCallStart;

namespace {
const StateResetRegistration resetSupportCallPanel([] { supportCallPanelState = SupportCallPanelState(); });
}  // namespace

void TStopwatchLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the start moves here; the label and SupportCallMinutes follow at the next tick, where a
    // fresh start counts as 1 minute.
    SupportCallStart = CurrentDateTime();
    QLabel::mouseDoubleClickEvent(event);
}

TSupportCallPanel::TSupportCallPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SupportCallPanel"));
    StopwatchLabel = new TStopwatchLabel(this);
    QFont bold = StopwatchLabel->font();
    bold.setBold(true);
    StopwatchLabel->setFont(bold);
    const auto button = [this](const QString& caption, const QString& hint) {
        auto* b = new QPushButton(caption, this);
        // Inside a dialog Qt makes push buttons auto-default, and Enter typed in a field could
        // then press one of them.
        b->setAutoDefault(false);
        b->setToolTip(hint);
        return b;
    };
    HotLineButton = button(QStringLiteral("&Hot-Line"), QStringLiteral("Tasto rapido F2"));
    RButton = button(QStringLiteral("R"), QStringLiteral("Ricerca nell'Hot Line"));
    SearchButton = button(QStringLiteral("?"), QStringLiteral("Ricerca nell'Hot Line"));
    DateStampButton = button(QStringLiteral("Data"), QStringLiteral("Inserisce la data e apre le note"));
    MailStampButton = button(QStringLiteral("Mail"), QStringLiteral("Inserisce la scritta inviata mail assistenza nelle note"));
    DiscountStampButton = button(QStringLiteral("Mail S."),
                                 QStringLiteral("Inserisce la scritta inviata Mail assistenza scontata nelle note"));
    PassButton = button(QStringLiteral("Passa"), QStringLiteral("Consente il passaggio della telefonata a un altro Consulente"));
    for (QPushButton* b : {RButton, SearchButton})
        b->setFixedWidth(28);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(StopwatchLabel);
    for (QPushButton* b : {HotLineButton, RButton, SearchButton, DateStampButton, MailStampButton, DiscountStampButton,
                           PassButton})
        layout->addWidget(b);

    connect(HotLineButton, &QPushButton::clicked, this, [] { RegisterSupportCall(true); });
    connect(RButton, &QPushButton::clicked, this, [] { RegisterSupportCall(false); });
    connect(SearchButton, &QPushButton::clicked, this, [] { SearchSupportCalls(); });
    connect(DateStampButton, &QPushButton::clicked, this, [] { StampNotes(kStampDate); });
    connect(MailStampButton, &QPushButton::clicked, this, [] { StampNotes(kStampMail); });
    connect(DiscountStampButton, &QPushButton::clicked, this, [] { StampNotes(kStampDiscountedMail); });
    connect(PassButton, &QPushButton::clicked, this, [] { PassCall(); });
}

void PrepareSupportCallPanel()
{
    TSupportCallPanel* panel = Panel();
    if (!panel)
        return;
    const RecordEditorSession& s = EditorSession;
    panel->setVisible(true);
    // Insert mode is left out, so a customer being created gets none of the buttons listed below.
    // DateStampButton is not in that list and keeps its visibility for every archive and mode.
    const bool customers = s.archive && s.archive->TipoArc7 == AClienti7 && (s.modifyMode || s.viewMode);
    for (QPushButton* b : {panel->HotLineButton, panel->PassButton, panel->MailStampButton, panel->DiscountStampButton,
                           panel->RButton, panel->SearchButton})
        b->setVisible(customers);
    SupportCallStart = CurrentDateTime();
    panel->StopwatchLabel->clear();
}

void SupportCallTimerTick()
{
    TSupportCallPanel* panel = Panel();
    // While the editor or the panel is hidden nothing is updated, and SupportCallMinutes keeps its
    // last value.
    if (!panel || !RecordEditorShowing() || !panel->isVisible())
        return;
    const QDateTime now = CurrentDateTime();
    // After a state reset the start is an invalid time, so the count begins at this tick.
    if (!SupportCallStart.isValid())
        SupportCallStart = now;
    // A system clock set back would put the start after now; the elapsed time then stays at 0
    // instead of going negative.
    const qint64 elapsed = std::max<qint64>(SupportCallStart.msecsTo(now), 0);
    // A QTime holds less than one day, so the displayed time wraps at 24 hours while the minutes
    // do not: after 25 hours the label shows one hour and SupportCallMinutes is 1500.
    panel->StopwatchLabel->setText(FormatSystemTime(now.time()) + QStringLiteral(" - ")
                                   + FormatSystemTime(QTime::fromMSecsSinceStartOfDay(int(elapsed % 86400000))));
    SupportCallMinutes = SupportCallMinutesOf(elapsed);
}

QString SupportCallStampLine(int kind, bool discountConfirmed)
{
    QString line = FormatSystemDateTime(CurrentDateTime()) + u'-' + UserInitial();
    if (kind == kStampMail || kind == kStampDiscountedMail)
        line += QStringLiteral(" - Inviata Mail Assistenza ");
    // A discounted mail whose discount was refused gets the same line as a plain mail.
    if (kind == kStampDiscountedMail && discountConfirmed)
        line += QStringLiteral(" >>> Scontata <<< ");
    return line;
}

void RegisterSupportCall(bool fromHotLine)
{
    RecordEditorSession& s = EditorSession;
    if (!s.archive)
        return;
    // Comes before the field reads below, as in SearchSupportCalls; keep this order.
    SalvaDati();
    // The call type is taken from the customer's name: one containing "telefonate", in upper or
    // lower case, opens the register with the information type, any other name with the support
    // type.
    const int type = UpperCaseText(RoleValue(FieldRole::PartyName)).contains(QStringLiteral("TELEFONATE"))
                         ? kCallTypeInfo
                         : kCallTypeSupport;
    const bool confirmed = ShowSupportCallRegister(fromHotLine ? kHotLineInsert : kHotLineView, type,
                                                   RoleValue(FieldRole::PartyGoodsDestination1), LoggedUserName,
                                                   GetFieldValue(kProgramField), CustomerCode());
    // In view mode the register can still be opened and confirmed, but the record's fields must
    // stay as they are.
    if (!confirmed || !s.modifyMode)
        return;
    CopyValuesToPages();
    if (!s.pagesInUse && FieldGrid() && FieldGrid()->rowCount() > 0)
        SetCurrentFieldRow(FieldGrid()->rowCount() - 1);
    FillSupportCallSummary();
    // With this flag set in modify mode, PassCall goes through the form's main button instead of
    // just closing the editor.
    s.modified = true;
    ValidateCurrentField(false, false, false);
    RefreshHelpPanel();
}

void SearchSupportCalls()
{
    if (!EditorSession.archive)
        return;
    SalvaDati();
    // The test on active matters: with a role field of 0 the offset would address field 6, which
    // is the program field.
    const int active = RoleField(FieldRole::CustomerActive);
    ShowSupportCallSearch(CustomerCode(), RoleValue(FieldRole::PartyGoodsDestination1), GetFieldValue(kProgramField),
                          active > 0 ? GetFieldValue(active + kNetAmountOffset) : QString(),
                          RoleValue(FieldRole::PartyTotalTurnover), LoggedUserName);
}

void StampNotes(int kind)
{
    // The question is asked only for the discounted stamp. Answering no does not cancel: the notes
    // open with the plain mail text.
    const bool discount = kind == kStampDiscountedMail && AskYesNo(QStringLiteral("Confermi Sconto"));
    ShowEditorNotes(SupportCallStampLine(kind, discount), true);
}

void PassCall()
{
    const RecordEditorSession& s = EditorSession;
    // Without an open element the code is empty and the file receives only a line end.
    const QString code = s.element ? QString::number(s.element->CodiceInt) : QString();
    // Another consultant's station picks the customer up from here; a file that cannot be
    // written only means the hand-over does not happen.
    ReplaceFileContents(GetPhoneFilterFileName(), EncodeWindows1252(code) + "\r\n");
    TakeIOResult();
    // Pending changes in insert or modify mode leave through the form's main button; a record that
    // is unchanged or only viewed is closed directly.
    if (s.modified && (s.insertMode || s.modifyMode) && RecordEditorFormExists())
        RecordEditorForm()->MainButtonClick();
    else
        CloseRecordEditor();
}

void FillSupportCallSummary()
{
    const SupportCallTotalsData& t = SupportCallTotals;
    const double B = t.remaining;
    const double P = t.used;
    const double Z = t.previous;
    const double Q = t.gratis;
    const double C = t.calls;
    const double U = t.lastYear;

    // The expiry is written before the test on the "Attivo S/N" field, so it is updated even for
    // an archive without the summary. With minutes overdrawn in 2024 it becomes 01/01/2024;
    // otherwise it is the renewal date, which is empty when no package was found.
    const int expiryField = RoleField(FieldRole::CustomerExpiry);
    if (expiryField > 0)
        SetFieldValue(expiryField, B < 0 ? QStringLiteral("01/01/") + QString::number(CurrentDate().year())
                                         : t.renewalDate);
    // Without the "Attivo S/N" field there is no place for the summary: fields 1..14 are the
    // customer's own data and are never overwritten.
    const int R = RoleField(FieldRole::CustomerActive);
    if (R <= 0)
        return;
    // A turnover of 1220 gives N = 1000.
    const double N = ParseNumberOrZero(RoleValue(FieldRole::PartyTotalTurnover), SalesPriceFormatCode) / 1.22;
    // R + 6 is the one field of the block that is read and never written here, which is why the
    // writes below jump from R + 5 to R + 7. When it is blank or zero, G takes the value of N.
    const QString gText = GetFieldValue(R + 6);
    double G = IsBlank(gText) ? 0 : ParseNumberOrWarn(gText, SalesPriceFormatCode);
    if (IsZero(G))
        G = N;
    // With N = 1000 and G falling back to N, T is 1000 - 660 = 340.
    const double T = N - 0.66 * G;
    // Counts 45 for every 60 minutes. Remaining minutes are added only when positive, so an
    // overdrawn account does not lower the figure: P = 120, Z = 0, B = 60 gives 135, while B = -30
    // gives 90.
    const double E = B > 0 ? (P + Z + B) * 45 / 60 : (P + Z) * 45 / 60;
    const auto ratio = [](double a, double b) { return IsZero(b) ? 0.0 : a / b; };

    SetFieldValue(R + 1, BlankIfZero(0, C));
    SetFieldValue(R + 2, IsZero(P) ? QString() : FormatMinutesSeconds(P));
    SetFieldValue(R + 3, t.lastCallText);
    // Exactly 30 minutes left still gets " ^ "; " + " starts above 30, and zero or less gets " ###
    // ".
    const QString mark = B <= 0 ? QStringLiteral(" ### ") : B > 30 ? QStringLiteral(" + ") : QStringLiteral(" ^ ");
    SetFieldValue(R + 4, (IsZero(U) ? QString() : FormatMinutesSeconds(U)) + mark + FormatNumber(0, false, B));
    SetFieldValue(R + 5, BlankIfZero(SalesPriceFormatCode, E));
    SetFieldValue(R + 7, BlankIfZero(1, Q));
    // Gratis minutes as a percentage of the used ones: 30 out of 120 gives 25. With no used
    // minutes the ratio is 0.
    SetFieldValue(R + 8, BlankIfZero(0, ratio(Q * 100, P)));
    SetFieldValue(R + 9, BlankIfZero(1, P));
    SetFieldValue(R + 10, BlankIfZero(0, ratio(E * 100, T)));
    SetFieldValue(R + 11, BlankIfZero(0, ratio(E * 100, N)));
    // T per hour over used plus remaining minutes: T = 340, P = 120, B = 60 gives 340 * 60 / 180,
    // about 113.33.
    SetFieldValue(R + 12, BlankIfZero(SalesPriceFormatCode, ratio(T * 60, P + B)));
    SetFieldValue(R + 13, BlankIfZero(1, B));
    // lastTypeRead belongs to the last dated line in file order, which need not be the line with
    // the latest date.
    if (t.lastTypeRead == kCallTypeRemote)
        SetFieldValue(R + kSummaryFieldCount, QStringLiteral("> Si <"));
}

}  // namespace zel
