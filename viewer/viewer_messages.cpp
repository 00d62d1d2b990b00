/*
 * Routes the program's message requests to Qt's own message box. InstallViewerMessages hands a
 * PlainMessageBoxHost to the dialog layer, which then gets its answers from ShowDomand, and
 * switches on the plain message mode and the viewer form of the XML display.
 */
#include "viewer/viewer_messages.h"

#include "core/modal_forms.h"
#include "core/xml_view_form.h"

#include <QApplication>
#include <QMessageBox>

namespace zel::viewer {

DomandResult PlainMessageBoxHost::ShowDomand(const DomandRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.caption.isEmpty() ? QStringLiteral("Visualizza") : request.caption);
    box.setText(request.text);
    switch (request.picture) {
    case DomandPicture::Error: box.setIcon(QMessageBox::Critical); break;
    case DomandPicture::Warning: box.setIcon(QMessageBox::Warning); break;
    case DomandPicture::Question: box.setIcon(QMessageBox::Question); break;
    case DomandPicture::Information: box.setIcon(QMessageBox::Information); break;
    }
    DomandResult result;
    if (request.no.visible) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No
                               | (request.annulla.visible ? QMessageBox::Cancel : QMessageBox::NoButton));
        ShowFormModal(box);
        // Whatever is neither Yes nor No counts as cancel, including a box that ended without a
        // clicked button.
        const QMessageBox::StandardButton answer = box.standardButton(box.clickedButton());
        result.answer = answer == QMessageBox::Yes ? kAnswerYes : answer == QMessageBox::No ? kAnswerNo : kAnswerCancel;
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        ShowFormModal(box);
        // With a single OK button there is nothing to choose, so closing the box counts as yes
        // too.
        result.answer = kAnswerYes;
    }
    return result;
}

void PlainMessageBoxHost::Beep()
{
    QApplication::beep();
}

void InstallViewerMessages()
{
    InstallDialogHost(std::make_unique<PlainMessageBoxHost>());
    UsePlainMessages(true);
    XmlViewInViewerProgram = true;
}

}  // namespace zel::viewer
