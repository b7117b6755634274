// The window: fixed size, grey, its icon and the faces set before any control
// is made, and a message box that does not block.

#include "runtime/qt_controls.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QIcon>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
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

// Qt gives a top-level widget of no class it knows the role of a filler; a
// screen reader, and a test robot, look for an application's windows as frames.
QAccessibleInterface* windowAccessible(const QString&, QObject* object)
{
    auto* window = dynamic_cast<QtWindow*>(object);
    return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

} // namespace

QtWindow::QtWindow(const rt::WindowLayout& form) : QWidget(withLookInstalled(), flagsFor(form))
{
    // Qt installs a factory once however often it is given.
    QAccessible::installFactory(windowAccessible);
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

std::optional<std::string> QtWindow::openFile(const rt::FileDialog& dialog)
{
    const QString path = QFileDialog::getOpenFileName(this, qs(dialog.title), QString(), qs(dialog.filter));
    if (path.isEmpty()) return std::nullopt;
    return utf8(path);
}

std::optional<std::string> QtWindow::saveFile(const rt::FileDialog& dialog)
{
    // The window asks before replacing a file, in its own words.
    const QString path = QFileDialog::getSaveFileName(this, qs(dialog.title), QString(), qs(dialog.filter), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return std::nullopt;
    return utf8(path);
}

bool QtWindow::ask(std::string_view question)
{
    QMessageBox box(QMessageBox::Question, windowTitle(), qs(question), QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    box.setFont(QApplication::font());
    return box.exec() == QMessageBox::Yes;
}

void QtWindow::showFolder(const std::string& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(qs(path))); }

void QtWindow::onFileDropped(rt::PathHandler handler)
{
    m_dropped = std::move(handler);
    setAcceptDrops(static_cast<bool>(m_dropped));
}

namespace {
// The one local file a drop brings; several, or none, are refused.
QString droppedFile(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}
} // namespace

void QtWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_dropped && !droppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void QtWindow::dropEvent(QDropEvent* event)
{
    const QString path = droppedFile(event->mimeData());
    if (!m_dropped || path.isEmpty()) return;
    event->acceptProposedAction();
    m_dropped(utf8(path));
}

} // namespace qtkit
