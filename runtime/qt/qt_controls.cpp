#include "runtime/qt_controls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QValidator>

namespace rt {

QString qs(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string utf8(const QString& text) { return text.toStdString(); }

QColor qtColor(Color color)
{
    if (color & 0x80000000u) {
        const QPalette palette = QApplication::palette();
        switch (color & 0xFFu) {
        case 0: return palette.color(QPalette::Window);  // scroll bars
        case 5: return palette.color(QPalette::Base);    // window backgrounds
        default: return palette.color(QPalette::Button);
        }
    }
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

namespace {

// A line edit that tells its owner when it gains the focus. A mouse press
// moves the caret after the focus has arrived, so a selection made on focus
// by the mouse is made again once the press is over.
class FocusLineEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void()> gotFocus;

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        m_byMouse = event->reason() == Qt::MouseFocusReason;
        if (gotFocus) gotFocus();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLineEdit::mouseReleaseEvent(event);
        if (m_byMouse && !hasSelectedText() && gotFocus) gotFocus();
        m_byMouse = false;
    }

private:
    bool m_byMouse = false;
};

// Refuses an edit that makes the text longer than the limit and longer than
// it was. QLineEdit's own maximum length would also cut a text written by
// code; a validator is not asked to undo such a write.
class LengthLimit final : public QValidator {
public:
    LengthLimit(QLineEdit* edit, int limit) : QValidator(edit), m_limit(limit), m_accepted(edit->text().size())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_accepted = text.size(); });
    }
    State validate(QString& input, int&) const override
    {
        return input.size() > m_limit && input.size() > m_accepted ? Invalid : Acceptable;
    }

private:
    qsizetype m_limit;
    qsizetype m_accepted;
};

} // namespace

TextBox::TextBox(QWidget* parent) : m_edit(new FocusLineEdit(parent)) {}

std::string TextBox::text() const { return utf8(m_edit->text()); }

// A text set by code is shown from its start (QLineEdit would leave the caret
// at the end and scroll a long figure's leading digits out of a narrow box).
void TextBox::setText(std::string_view text)
{
    m_edit->setText(qs(text));
    m_edit->setCursorPosition(0);
}

void TextBox::setBackColor(Color color)
{
    m_backColor = color;
    QPalette palette = m_edit->palette();
    palette.setColor(QPalette::Base, qtColor(color));
    m_edit->setPalette(palette);
}

bool TextBox::locked() const { return m_edit->isReadOnly(); }

void TextBox::setLocked(bool locked) { m_edit->setReadOnly(locked); }

void TextBox::setMaxLength(int length)
{
    m_maxLength = length;
    delete m_edit->validator();
    m_edit->setValidator(length > 0 ? new LengthLimit(m_edit, length) : nullptr);
}

int TextBox::selStart() const
{
    return m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
}

int TextBox::selLength() const { return static_cast<int>(m_edit->selectedText().size()); }

void TextBox::setSelection(int start, int length) { m_edit->setSelection(start, length); }

void TextBox::onChange(std::function<void()> handler)
{
    QObject::connect(m_edit, &QLineEdit::textChanged, m_edit, [h = std::move(handler)] { h(); });
}

void TextBox::onGotFocus(std::function<void()> handler)
{
    static_cast<FocusLineEdit*>(m_edit)->gotFocus = std::move(handler);
}

OptionGroup::OptionGroup(QObject* parent) : m_group(new QButtonGroup(parent))
{
    m_group->setExclusive(true);
    QObject::connect(m_group, &QButtonGroup::idToggled, m_group, [this](int id, bool checked) {
        if (!checked) return;
        keepTabOnSelected();
        if (m_handler) m_handler(id);
    });
}

void OptionGroup::keepTabOnSelected()
{
    // Tab enters the group at its selected button; the arrow keys move
    // within. Qt by itself enters at the button that last had the focus.
    for (QAbstractButton* b : m_group->buttons()) {
        const Qt::FocusPolicy policy = b->focusPolicy();
        b->setFocusPolicy(b->isChecked() ? Qt::FocusPolicy(policy | Qt::TabFocus)
                                         : Qt::FocusPolicy(policy & ~Qt::TabFocus));
    }
}

QRadioButton* OptionGroup::add(int index, QRadioButton* button)
{
    m_group->addButton(button, index);
    if (m_group->checkedButton()) keepTabOnSelected();
    return button;
}

QRadioButton* OptionGroup::button(int index) const
{
    return static_cast<QRadioButton*>(m_group->button(index));
}

int OptionGroup::selected() const { return m_group->checkedId(); }

void OptionGroup::select(int index)
{
    if (auto* b = m_group->button(index)) b->setChecked(true);
}

void OptionGroup::onClick(std::function<void(int)> handler) { m_handler = std::move(handler); }

ComboList::ComboList(QWidget* parent, std::initializer_list<std::string_view> entries) : m_combo(new QComboBox(parent))
{
    m_combo->setEditable(false);
    for (auto e : entries) m_combo->addItem(qs(e));
    m_combo->setCurrentIndex(-1);
}

std::string ComboList::text() const { return m_combo->currentIndex() < 0 ? std::string() : utf8(m_combo->currentText()); }

void ComboList::setText(std::string_view text) { m_combo->setCurrentIndex(m_combo->findText(qs(text), Qt::MatchExactly | Qt::MatchCaseSensitive)); }

std::string ComboList::entry(int index) const { return utf8(m_combo->itemText(index)); }

int ComboList::count() const { return m_combo->count(); }

Label::Label(QWidget* parent, std::string_view caption, bool autoSize)
    : m_label(new QLabel(qs(caption), parent)), m_autoSize(autoSize)
{
    m_label->setTextFormat(Qt::PlainText);
    if (m_autoSize) m_label->adjustSize();
}

std::string Label::caption() const { return utf8(m_label->text()); }

void Label::setCaption(std::string_view caption)
{
    m_label->setText(qs(caption));
    if (m_autoSize) m_label->resize(m_label->sizeHint());
}

int Label::left() const { return m_label->x(); }

int Label::width() const { return m_label->width(); }

void Label::setLeft(int left) { m_label->move(left, m_label->y()); }

} // namespace rt
