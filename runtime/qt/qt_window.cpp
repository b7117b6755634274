// The window: fixed size, grey, its icon and the faces set before any control
// is made, and a message box that does not block.

#include "runtime/qt_controls.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>

namespace qtkit {

namespace {

// Fixed single border: system menu, minimise and close, and maximise only
// when the layout asks for it. Given to the constructor, so the window is not
// made again once its controls exist.
Qt::WindowFlags flagsFor(const rt::WindowLayout& form)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (form.maxButton) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

// The fonts and style are in place before the first control is made, so no
// control has to be laid out again for them.
QWidget* withLookInstalled()
{
    installApplicationLook();
    return nullptr;
}

} // namespace

QtWindow::QtWindow(const rt::WindowLayout& form) : QWidget(withLookInstalled(), flagsFor(form))
{
    setObjectName(qs(form.name));
    setWindowTitle(qs(form.title));
    if (!form.icon.empty()) setWindowIcon(QIcon(QPixmap(form.icon.data())));
    // The client area's size and its top-left corner on the screen.
    setGeometry(px(form.left), px(form.top), px(form.clientWidth), px(form.clientHeight));
    if (form.fixedSize) setFixedSize(px(form.clientWidth), px(form.clientHeight));
    setCursor(Qt::ArrowCursor);
    setFont(qtFont(form.font));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, qtColor(form.backColor));
    setPalette(palette);
    setAutoFillBackground(true);
}

void QtWindow::messageBox(std::string_view text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), qs(text), QMessageBox::Ok, this);
    box->setFont(QApplication::font());
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and returning at once: the handler ends and the window
    // takes events again when the box is closed.
    box->open();
}

} // namespace qtkit
