// The schedule window's cases on the Qt toolkit, offscreen: the real file
// dialog and question box answered as a user would, a drop as the desktop
// sends it, keys to the active window, and the folder shown through the
// desktop's own xdg-open, which a script on PATH stands for here.

#include "schedule_window_ui.h"

#include "window_qt_drive.h"

#include "runtime/qt_factory.h"
#include "text/messages.h"
#include "window/schedule_layout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace wintest {

namespace {

namespace fs = std::filesystem;

// Acts on the next modal dialog of type D once it is open; gives up after 5 s.
template <class D>
void whenOpen(std::function<void(D*)> act)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        D* d = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* open = qobject_cast<D*>(w); open != nullptr && open->isVisible()) d = open;
        }
        if (d != nullptr) {
            timer->stop();
            timer->deleteLater();
            act(d);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Where xdg-open, as this test puts it on PATH, writes what it was asked to open.
fs::path openedLog() { return fs::temp_directory_path() / ("kelbrin-xdg-open-" + std::to_string(::getpid()) + ".log"); }

void installXdgOpen()
{
    static const bool installed = [] {
        const fs::path bin = fs::temp_directory_path() / ("kelbrin-xdg-bin-" + std::to_string(::getpid()));
        fs::create_directories(bin);
        std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << openedLog().string() << "'\n";
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        const std::string path = bin.string() + ":" + std::getenv("PATH");
        ::setenv("PATH", path.c_str(), 1);
        return true;
    }();
    (void)installed;
}

class QtScheduleUi final : public ScheduleUi, private QtDriven {
public:
    QtScheduleUi(catalogue::Catalogue& catalogue, const std::string& schedule)
        : QtDriven(qtkit::build(window::scheduleWindowLayout())), m_form(*m_controls, catalogue, m_messages, builtFonts())
    {
        installXdgOpen();
        // Qt's own dialogs, which the test can answer; the desktop's run apart.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        fs::remove(openedLog());
        m_form.onLoad(schedule);
    }

    window::ScheduleWindow& form() override { return m_form; }
    rt::Controls& controls() override { return *m_controls; }

    void answerFile(std::optional<std::string> path) override
    {
        whenOpen<QFileDialog>([path](QFileDialog* d) {
            if (!path) return d->reject();
            // Typed into the name box and Enter, as a user does.
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(qs(*path));
            QTest::keyClick(name, Qt::Key_Return);
        });
    }
    void answer(bool yes) override
    {
        whenOpen<QMessageBox>([this, yes](QMessageBox* box) {
            m_questions.push_back(box->text().toStdString());
            box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
        });
    }
    void click(std::string_view name) override
    {
        auto* b = widget<QAbstractButton>(name);
        if (b->isEnabled() && b->isVisibleTo(&window())) b->click();
    }
    void clickRow(std::string_view name, int row) override
    {
        showActive();
        auto* table = widget<QTableWidget>(name);
        const QRect cell = table->visualItemRect(table->item(row, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    void pick(std::string_view name, int entry) override
    {
        auto* combo = widget<QComboBox>(name);
        if (combo->isEnabled()) combo->setCurrentIndex(entry);
    }
    void drop(const std::string& path) override
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(qs(path))});
        const QPoint at(20, 20);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &enter);
        if (!enter.isAccepted()) return;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window(), &dropped);
    }
    void mnemonic(char letter) override
    {
        showActive();
        // Qt's offscreen screen delivers no Alt shortcut that QTest sends, so
        // the shortcut Qt made from the caption is looked up and acted on as
        // Qt acts on it: the button clicked, the label's buddy focused.
        const QKeySequence key(Qt::ALT | static_cast<Qt::Key>(Qt::Key_A + (letter - 'a')));
        for (QAbstractButton* b : window().findChildren<QAbstractButton*>()) {
            if (b->shortcut() != key || !b->isEnabled() || !b->isVisibleTo(&window())) continue;
            b->setFocus(Qt::ShortcutFocusReason);
            b->click();
            return;
        }
        for (QLabel* l : window().findChildren<QLabel*>()) {
            QWidget* buddy = l->buddy();
            if (buddy == nullptr || QKeySequence::mnemonic(l->text()) != key || !buddy->isEnabled()) continue;
            buddy->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
    void tab() override { tabOn(false); }
    std::string focused() override { return focusedName(); }
    std::vector<std::string> takeQuestions() override { return std::exchange(m_questions, {}); }
    std::vector<std::string> takeMessages() override { return messagesTaken(); }
    std::vector<std::string> takeFoldersShown() override
    {
        // xdg-open runs apart from the window: its line comes when it comes.
        for (int i = 0; i < 500 && !fs::exists(openedLog()); ++i) QTest::qWait(10);
        std::vector<std::string> shown;
        std::ifstream log(openedLog());
        for (std::string line; std::getline(log, line);) shown.push_back(QUrl(qs(line)).toLocalFile().toStdString());
        fs::remove(openedLog());
        return shown;
    }
    bool showsFolders() const override { return QGuiApplication::platformName() != QLatin1String("offscreen"); }
    bool closed() override { return !window().isVisible(); }

private:
    text::Messages m_messages;
    window::ScheduleWindow m_form;
    std::vector<std::string> m_questions;
};

} // namespace

std::unique_ptr<ScheduleUi> makeScheduleUi(catalogue::Catalogue& catalogue, const std::string& schedule)
{
    return std::make_unique<QtScheduleUi>(catalogue, schedule);
}

} // namespace wintest
