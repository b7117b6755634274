#pragma once
// Thin control classes over Qt widgets with the behaviour the window's logic
// relies on: a background colour that reads back exactly as written, change
// handlers that run inside a write from code, option groups whose handler runs
// whenever the selection changes (by click, arrow key or code) and that Tab
// enters at the selected button, lists that hold no selection until one is
// picked, and labels that size themselves.

#include "runtime/controls.h"

#include <QColor>
#include <QString>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QObject;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace rt {

QString qs(std::string_view utf8);
std::string utf8(const QString& text);

// The on-screen colour of a colour in the forms encoding.
QColor qtColor(Color color);

class TextBox final : public TextField {
public:
    explicit TextBox(QWidget* parent);

    QLineEdit* widget() const { return m_edit; }

    std::string text() const override;
    void setText(std::string_view text) override;
    Color backColor() const override { return m_backColor; }
    void setBackColor(Color color) override;

    bool locked() const;
    void setLocked(bool locked);

    // The box refuses typed or pasted input that would make its text longer
    // than this; a text written by code is kept whole, so a figure the
    // program writes reads back as written.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    int selStart() const;
    int selLength() const;
    // Select `length` characters from `start` (both in characters of the text).
    void setSelection(int start, int length);

    void onChange(std::function<void()> handler);
    void onGotFocus(std::function<void()> handler);

private:
    QLineEdit* m_edit;
    Color m_backColor = kSystemWindowBackground;
    int m_maxLength = 0;  // 0: no limit
};

class OptionGroup final : public OptionChoice {
public:
    explicit OptionGroup(QObject* parent);

    // Adds the button for `index`; the group owns no widget, the frame does.
    QRadioButton* add(int index, QRadioButton* button);
    QRadioButton* button(int index) const;

    int selected() const override;
    bool isSet(int index) const { return selected() == index; }
    // Selecting another button runs the click handler before returning;
    // selecting the button that is already set runs nothing.
    void select(int index);

    void onClick(std::function<void(int index)> handler);

private:
    void keepTabOnSelected();

    QButtonGroup* m_group;
    std::function<void(int)> m_handler;
};

class ComboList final : public ListText {
public:
    explicit ComboList(QWidget* parent, std::initializer_list<std::string_view> entries = {});

    QComboBox* widget() const { return m_combo; }

    std::string text() const override;
    // Writing an entry's text selects that entry; any other text selects nothing.
    void setText(std::string_view text);
    std::string entry(int index) const;
    int count() const;

private:
    QComboBox* m_combo;
};

class Label {
public:
    Label(QWidget* parent, std::string_view caption, bool autoSize = false);

    QLabel* widget() const { return m_label; }

    std::string caption() const;
    // An auto-sized label takes the width and height of its caption on one line;
    // its top-left corner stays where it is.
    void setCaption(std::string_view caption);
    int left() const;
    int width() const;
    void setLeft(int left);

private:
    QLabel* m_label;
    bool m_autoSize;
};

} // namespace rt
