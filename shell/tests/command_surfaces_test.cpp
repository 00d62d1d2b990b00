// The main window's command surfaces (menu tree, tool bars, outlook bar) as text, after the rights
// and settings of a few stations, against the recorded picture: any change of caption, order,
// shortcut, separator, binding, enabling or visibility shows here.

#include "archive/personalisation.h"
#include "archive/system_parameters.h"
#include "core/global_state.h"
#include "core/io_checks.h"
#include "core/slot_file.h"
#include "shell/main_layout.h"
#include "shell/system_settings.h"
#include "core/users_rights.h"
#include "shell/main_commands.h"
#include "shell/main_window.h"
#include "shell/menus_by_rights.h"
#include "shell/outlook_bar.h"
#include "shell/tests/command_surfaces_picture.h"
#include "testsupport/program_folder_fixture.h"

#include <QFile>

namespace zel {
namespace {

// Upper case stands for true and lower case for false, the enabled letter first: "Ev" is an item
// that is enabled but hidden, "eV" one that is greyed but shown.
QString Flags(bool enabled, bool visible)
{
    return QString(enabled ? QLatin1Char('E') : QLatin1Char('e')) + (visible ? QLatin1Char('V') : QLatin1Char('v'));
}

// Searches the form's command lists backwards, from item to command, by comparing pointers. The
// first id whose list holds the action wins. An action in none of the lists gives an empty string,
// so a lost binding shows in the picture as an empty field.
QString CommandOf(const TForm1& form, const QAction* action)
{
    for (const auto& [id, items] : form.CommandItems)
        for (const QAction* item : items)
            if (item == action)
                return CommandName(id);
    return QString();
}

// Walks the menu tree depth first and appends to the shared list, so a submenu's lines follow
// directly under its own line, two blanks further in for each level.
void DumpMenu(const TForm1& form, const QList<QAction*>& actions, int depth, QStringList& out)
{
    const QString indent(2 * depth, QLatin1Char(' '));
    for (QAction* action : actions) {
        if (action->isSeparator()) {
            out << indent + QStringLiteral("----|") + Flags(action->isEnabled(), action->isVisible());
            continue;
        }
        // The fields are caption, shortcut, flags, command and the action's data, in this order.
        // Empty ones keep their bar, so an item without shortcut reads "caption||EV|...".
        QString line = indent + action->text() + QLatin1Char('|') + action->shortcut().toString() + QLatin1Char('|')
            + Flags(action->isEnabled(), action->isVisible()) + QLatin1Char('|') + CommandOf(form, action)
            + QLatin1Char('|') + action->data().toString();
        if (QMenu* menu = action->menu()) {
            out << line + QStringLiteral("|menu");
            DumpMenu(form, menu->actions(), depth + 1, out);
        } else {
            out << line;
        }
    }
}

// Writes menus, then tool bars, then outlook bar, in a fixed order. Hidden and disabled items get
// their line too, with the state in the flags. This is what lets the test below compare two
// stations line by line.
QStringList Surfaces(const TForm1& form)
{
    QStringList out;
    DumpMenu(form, form.menuBar()->actions(), 0, out);
    for (int p = 0; p < kMainPageCount; ++p)
        for (std::size_t g = 0; g < form.ToolPages[p].groups.size(); ++g)
            for (QAction* action : form.ToolPages[p].groups[g].actions) {
                const auto found = form.ToolCommands.find(action);
                out << QStringLiteral("tool %1/%2 ").arg(p).arg(g) + action->text() + QLatin1Char('|')
                        + Flags(action->isEnabled(), action->isVisible()) + QLatin1Char('|')
                        + (found == form.ToolCommands.end() ? QString() : CommandName(found->second));
            }
    const auto& pages = form.OutlookBar1->pages();
    for (int p = 0; p < static_cast<int>(pages.size()); ++p) {
        // An outlook page has no visibility to read here, so the second letter is a constant "V"
        // and only the first one can change.
        out << QStringLiteral("outlook %1 ").arg(p) + pages[p].caption + QLatin1Char('|')
                + Flags(pages[p].enabled, true);
        for (int b = 0; b < static_cast<int>(pages[p].buttons.size()); ++b) {
            const OutlookButton& button = pages[p].buttons[b];
            // Outlook bindings are keyed by page and button position, not by a pointer, so moving
            // a button without its key shows up as another command on its line.
            const auto found = form.OutlookCommands.find({p, b});
            out << QStringLiteral("outlook %1/%2 ").arg(p).arg(b) + button.caption + QLatin1Char('|')
                    + Flags(button.enabled, true) + (button.title ? QStringLiteral("|title|") : QStringLiteral("||"))
                    + QString::number(button.image) + QLatin1Char('|')
                    + (found == form.OutlookCommands.end() ? QString() : CommandName(found->second));
        }
    }
    return out;
}

class CommandSurfacesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
    }

    // What the start and the commands apply, in the order they apply it.
    static void ApplyAll(TForm1& form)
    {
        ApplyUserRightsToMenus(form);
        UpdateNetworkMenus(form);
        RefreshArchiveMenus(form);
        UpdateDeleteCommands(form);
        UpdateHelpMenus(form);
        UpdateStatementMenus(form);
        UpdateCategoryMenuCaptions(form);
        UpdateJournalMonthButtons(form);
        UpdateJournalMonthCaptions(form);
        UpdateUserSlotMenus(form, 2);
        form.UpdateMainLayout();
    }
};

TEST_F(CommandSurfacesTest, MenusToolBarsAndOutlookBarMatchTheRecordedPictureForEachStation)
{
    // An empty set means that the form is pictured as its constructor leaves it, with no ApplyAll.
    // The empty lambda of "single station" is not the same: it changes no setting, but it makes
    // ApplyAll run on the defaults.
    struct Station {
        const char* name;
        std::function<void()> set;
    };
    // Rights holds one letter for each right, by position: 25 times "L" and then "N" makes the
    // 26th the one that differs. The server station has 26 times "L", so the two users differ in
    // that right alone.
    auto userWithout26 = [] {
        AccessControlOn = true;
        LoggedUserName = QStringLiteral("MARIO");
        UserAccounts[1].Name = QStringLiteral("MARIO");
        UserAccounts[1].Rights = QString(25, QLatin1Char('L')) + QLatin1Char('N');
    };
    const Station stations[] = {
        {"built", nullptr},
        {"single station", [] {}},
        {"client without right 26, reserved on, production off, e-invoice options",
         [userWithout26] {
             userWithout26();
             MultiUserMode = true;
             IsServerStation = false;
             ReservedCommandsEnabled = true;
             ProductionModuleOff = true;
             EInvoiceSignatureOption = true;
             EInvoicePecOption = true;
             EInvoicePreservationOption = true;
             // The letters alternate, so reading a flag one position off gives the opposite value
             // and changes the picture.
             HorizontalCommandFlags = QStringLiteral("NSNSNSNSNSN");
             VerticalCommandFlags = QStringLiteral("SNSNSNSNSNSN");
         }},
        {"server with right 26, reserved off",
         [] {
             AccessControlOn = true;
             LoggedUserName = QStringLiteral("MARIO");
             UserAccounts[1].Name = QStringLiteral("MARIO");
             UserAccounts[1].Rights = QString(26, QLatin1Char('L'));
             MultiUserMode = true;
             IsServerStation = true;
             ReservedCommandsEnabled = false;
             for (int area : {2, 5, 8})
                 VisibleAreas[area] = false;
         }},
    };
    // The first station in full, the others as the lines where they differ from it.
    QStringList picture;
    // Empty until the first station has been pictured, which is how the loop below knows its first
    // turn.
    QStringList first;
    for (const Station& station : stations) {
        // The stations write to globals, so each turn starts from the reset state and the
        // defaults. The server station, for example, sets neither ProductionModuleOff nor the
        // e-invoice options and relies on this to be rid of the client's values.
        ResetRegisteredState();
        test::UseProgramFolder(base());
        SetSystemParameterDefaults();
        SetPersonalisationDefaults();
        if (station.set)
            station.set();
        // Built after the settings are in place, and anew for each station, so that nothing
        // ApplyAll did to the previous form carries over.
        TForm1 form;
        if (station.set)
            ApplyAll(form);
        const QStringList lines = Surfaces(form);
        picture << QStringLiteral("== ") + QString::fromUtf8(station.name);
        if (first.isEmpty()) {
            first = lines;
            picture << lines;
            continue;
        }
        // The comparison goes by index, so the stations must give the same number of lines. Rights
        // and settings may change an item's text or state, but one that is added or removed stops
        // the test here.
        ASSERT_EQ(lines.size(), first.size()) << station.name;
        // A differing line is written with its number within the station's own lines, counted from
        // 1: a difference at index 4 becomes "5 " and the line.
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i] != first[i])
                picture << QString::number(i + 1) + QLatin1Char(' ') + lines[i];
    }
    // The variable's value is the path of the file to write. Recording does not skip the
    // comparison below, so a run that records a changed picture writes the file first and then
    // still fails.
    if (qEnvironmentVariableIsSet("ZEL_RECORD_COMMAND_SURFACES")) {
        QFile file(qEnvironmentVariable("ZEL_RECORD_COMMAND_SURFACES"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(picture.join(QLatin1Char('\n')).toUtf8());
    }
    const QStringList recorded = QString::fromUtf8(kCommandSurfacesPicture).split(QLatin1Char('\n'));
    // Comparing the common part first names the first line that differs. The size check at the end
    // then catches lines missing or left over after it.
    const int count = static_cast<int>(std::min(picture.size(), recorded.size()));
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(picture[i], recorded[i]) << "line " << i + 1 << " of the picture";
    EXPECT_EQ(picture.size(), recorded.size());
}

}  // namespace
}  // namespace zel
