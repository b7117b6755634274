#include "runtime/qt_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(TextBoxControl, BackColourReadsBackAsWrittenAndChangesRunInsideTheWrite)
{
    QWidget form;
    qtkit::QtTextBox box(&form);
    EXPECT_EQ(box.backColor(), rt::kSystemWindowBackground);

    std::vector<std::string> seen;
    box.onChange([&] { seen.push_back(box.text()); });
    box.setText("1.5");
    ASSERT_EQ(seen.size(), 1u);  // ran before setText returned
    EXPECT_EQ(seen[0], "1.5");
    box.setText("1.5");  // unchanged text is no change
    EXPECT_EQ(seen.size(), 1u);

    box.setBackColor(rt::kRed);
    EXPECT_EQ(box.backColor(), rt::kRed);
    EXPECT_EQ(box.widget()->palette().color(QPalette::Base), QColor(255, 0, 0));
    box.setBackColor(rt::kSystemWindowBackground);
    EXPECT_EQ(box.backColor(), 0x80000005u);

    box.setText("冷/热量");
    EXPECT_EQ(box.text(), "冷/热量");
    box.setSelection(0, 2);
    EXPECT_EQ(box.selStart(), 0);
    EXPECT_EQ(box.selLength(), 2);
}

TEST(TextBoxControl, MaximumLengthLimitsWhatIsTypedNotWhatCodeWrites)
{
    QWidget form;
    qtkit::QtTextBox box(&form);
    box.setMaxLength(5);
    int changes = 0;
    box.onChange([&] { ++changes; });

    // A figure the program writes reads back whole.
    box.setText("1234567.00");
    EXPECT_EQ(box.text(), "1234567.00");
    EXPECT_EQ(changes, 1);

    // Shortening a long text is an edit like any other.
    box.widget()->setCursorPosition(10);
    QTest::keyClick(box.widget(), Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "1234567.0");
    // Growing it is refused.
    QTest::keyClick(box.widget(), Qt::Key_5);
    EXPECT_EQ(box.text(), "1234567.0");

    box.setText("");
    QTest::keyClicks(box.widget(), "123456");
    EXPECT_EQ(box.text(), "12345");
}

TEST(OptionGroupControl, HandlerRunsWhenCodeOrUserChangesTheSelectionOnly)
{
    QWidget frame;
    qtkit::QtOptionGroup group(&frame);
    for (int i = 0; i < 3; ++i) group.add(i, new QRadioButton(&frame));
    group.button(0)->setChecked(true);

    std::vector<int> clicks;
    group.onClick([&](int index) { clicks.push_back(index); });

    group.select(2);
    EXPECT_EQ(clicks, std::vector<int>{2});
    EXPECT_EQ(group.selected(), 2);
    group.select(2);  // already set
    EXPECT_EQ(clicks, std::vector<int>{2});
    group.button(1)->click();  // as the user does
    EXPECT_EQ(clicks, (std::vector<int>{2, 1}));
    group.button(1)->click();
    EXPECT_EQ(clicks, (std::vector<int>{2, 1}));
    EXPECT_EQ(group.selected(), 1);
}

TEST(OptionGroupControl, NestedSelectionRunsTheOtherGroupsHandlerInside)
{
    QWidget frame;
    qtkit::QtOptionGroup outer(&frame), inner(&frame);
    for (int i = 0; i < 2; ++i) {
        outer.add(i, new QRadioButton(&frame));
        inner.add(i, new QRadioButton(&frame));
    }
    outer.button(0)->setChecked(true);
    inner.button(1)->setChecked(true);
    std::vector<std::string> log;
    inner.onClick([&](int i) { log.push_back("inner " + std::to_string(i)); });
    outer.onClick([&](int i) {
        log.push_back("outer begins " + std::to_string(i));
        inner.select(0);
        log.push_back("outer ends");
    });
    outer.select(1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer begins 1", "inner 0", "outer ends"}));
}

TEST(ComboListControl, HoldsNoSelectionUntilAnEntryIsWritten)
{
    QWidget form;
    const std::string_view entries[] = {"千瓦 (kw)", "千卡/小时(kcal/h)"};
    qtkit::QtPickList list(&form, entries);
    EXPECT_EQ(list.text(), "");
    EXPECT_EQ(list.count(), 2);
    list.setText(list.entry(1));
    EXPECT_EQ(list.text(), "千卡/小时(kcal/h)");
    EXPECT_EQ(list.widget()->currentIndex(), 1);
    list.setText("千卡/小时(KCAL/H)");  // not an entry
    EXPECT_EQ(list.text(), "");
}

TEST(LabelControl, AutoSizeFollowsTheCaption)
{
    QWidget form;
    qtkit::QtLabel label(&form, "1234", true);
    label.move(1500, 0);
    label.setCaption("2.50");
    const int shortWidth = label.width();
    label.setCaption("1234.50");
    EXPECT_GT(label.width(), shortWidth);
    EXPECT_EQ(label.left(), 1500) << "in twips, 100 pixels";
    qtkit::QtLabel fixed(&form, "x");
    fixed.widget()->resize(50, 10);
    fixed.setCaption("a much longer caption than before");
    EXPECT_EQ(fixed.width(), 750);
}

} // namespace
