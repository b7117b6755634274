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
Qt::WindowFlags flagsFor(const rt::WindowSpec& spec)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (spec.maxButton) flags |= Qt::WindowMaximizeButtonHint;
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

QtWindow::QtWindow(const rt::WindowSpec& spec) : QWidget(withLookInstalled(), flagsFor(spec))
{
    setObjectName(qs(spec.name));
    setWindowTitle(qs(spec.title));
    if (!spec.icon.empty()) setWindowIcon(QIcon(QPixmap(spec.icon.data())));
    // The client area's size and its top-left corner on the screen.
    setGeometry(px(spec.left), px(spec.top), px(spec.clientWidth), px(spec.clientHeight));
    if (spec.fixedSize) setFixedSize(px(spec.clientWidth), px(spec.clientHeight));
    setCursor(Qt::ArrowCursor);
    setFont(qtFont(spec.font));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, qtColor(spec.backColor));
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
