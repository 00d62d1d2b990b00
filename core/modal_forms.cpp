#include "core/modal_forms.h"

#include "core/global_state.h"
#include "core/wait_window.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>
#include <memory>

namespace zel {

namespace {

// Held shared, so that a runner that installs another while it runs stays alive until it returns.
std::shared_ptr<ModalFormRunner>& Runner()
{
    static std::shared_ptr<ModalFormRunner> runner;
    return runner;
}

const StateResetRegistration resetModalFormRunner([] { Runner().reset(); });

// The caption is read whole: a window narrower than its caption grows to it, within the screen.
// The title bar's own buttons and icon take about this much of it.
constexpr int kTitleBarButtonsWidth = 110;

void FitWidthToCaption(QDialog& form)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const int wanted = QFontMetrics(font).horizontalAdvance(form.windowTitle()) + kTitleBarButtonsWidth;
    const QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() : wanted;
    const int width = std::min(wanted, room);
    if (form.maximumWidth() < width)
        return;
    // Sized as showing it would size it, before the width is compared.
    if (!form.testAttribute(Qt::WA_Resized))
        form.adjustSize();
    if (form.width() < width)
        form.resize(width, form.height());
}

}  // namespace

int ShowFormModal(QDialog& form)
{
    FitWidthToCaption(form);
    // A form asked for during a long run is answered with the mouse, not behind the wait window.
    const WaitWindowAside aside;
    if (const std::shared_ptr<ModalFormRunner> runner = Runner())
        return (*runner)(form);
    return form.exec();
}

void InstallModalFormRunner(ModalFormRunner runner)
{
    Runner() = runner ? std::make_shared<ModalFormRunner>(std::move(runner)) : nullptr;
}

}  // namespace zel
