// The window as it is created: every control with its caption, place, size,
// font, list entries, tool tip and initial state, and the focus order.
// Places and sizes are written in twips, as the layout was drawn, and become
// device-independent pixels at 15 twips a pixel; Qt scales those for the
// screen.

#include "window/form2.h"

#include "engine/units.h"
#include "engine/window_facts.h"
#include "vocabulary/options.h"
#include "window/look.h"
#include "window/icon.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>
#include <string>

namespace window {

namespace {

constexpr int px(int twips) { return (twips * 2 + 15) / 30; }  // nearest pixel

// The window's background colour, light grey, in the forms encoding 0x00BBGGRR.
constexpr rt::Color kFormBackColor = 0x00C0C0C0u;

void place(QWidget* w, const char* name, int left, int top, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(px(left), px(top), px(width), px(height));
}

// Fixed single border: system menu, minimise and close, no maximise. Given to
// the constructor, so the window is not made again once its controls exist.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint;

// The fonts and style are in place before the first control is made, so no
// control has to be laid out again for them.
QWidget* withLookInstalled(QWidget* parent)
{
    installApplicationLook();
    return parent;
}

// Every control has the control font of its own. The frames and buttons on
// the window carry it; what a frame holds takes it from the frame, before
// anything inside is made.
QGroupBox* frame(QWidget* form, const char* caption, const char* name, int left, int top, int width, int height)
{
    auto* box = new QGroupBox(rt::qs(caption), form);
    box->setFont(controlFont());
    place(box, name, left, top, width, height);
    return box;
}

QPushButton* button(QWidget* form, const char* caption)
{
    auto* b = new QPushButton(rt::qs(caption), form);
    b->setFont(controlFont());
    return b;
}

rt::Label label(QGroupBox* frame, const char* caption, const char* name, int left, int top, int width, int height)
{
    rt::Label l(frame, caption);
    l.widget()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(l.widget(), name, left, top, width, height);
    return l;
}

// An auto-sized label keeps only its top-left corner from the layout.
rt::Label autoLabel(QGroupBox* frame, const char* caption, const char* name, int left, int top)
{
    rt::Label l(frame, caption, true);
    l.widget()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l.widget()->setObjectName(QString::fromLatin1(name));
    l.widget()->move(px(left), px(top));
    return l;
}

template <std::size_t N>
rt::ComboList unitList(QGroupBox* frame, const std::array<std::string_view, N>& entries)
{
    rt::ComboList list(frame);
    for (auto e : entries) list.widget()->addItem(rt::qs(e));
    list.widget()->setCurrentIndex(-1);
    return list;
}

QRadioButton* option(rt::OptionGroup& group, int index, QGroupBox* frame, const char* caption, const std::string& name,
                     int left, int top, int width, int height)
{
    auto* b = group.add(index, new QRadioButton(rt::qs(caption), frame));
    place(b, name.c_str(), left, top, width, height);
    return b;
}

void inputBox(rt::TextBox& box, const char* name, const char* text, const char* tip, int left, int top, int width,
              int height)
{
    place(box.widget(), name, left, top, width, height);
    box.setMaxLength(static_cast<int>(engine::kBoxMaxLength));
    box.widget()->setToolTip(rt::qs(tip));
    box.setText(text);
}

} // namespace

Form2::Form2(catalogue::Catalogue& catalogue, QWidget* parent)
    : QWidget(withLookInstalled(parent), kWindowFlags),
      m_catalogue(catalogue),
      m_Frame1(frame(this, "介质", "Frame1", 360, 240, 1695, 1455)),
      m_Frame2(frame(this, "类型", "Frame2", 2520, 240, 1935, 1455)),
      m_fraFormula(frame(this, "计算方式", "fraFormula", 4920, 240, 2295, 1455)),
      m_fraData1(frame(this, "设计参数", "fraData1", 360, 1800, 6855, 1335)),
      m_fraData2(frame(this, "设计参数", "fraData2", 360, 3240, 6855, 1335)),
      m_fraRuslt(frame(this, "计算结果", "fraRuslt", 360, 4680, 6855, 1335)),
      m_optMedium(this),
      m_optValvetype(this),
      m_optMethod(this),
      m_Label3(label(m_fraData1, "流量:", "Label3", 360, 410, 1575, 330)),
      m_Label5(label(m_fraData1, "压差:", "Label5", 360, 920, 1335, 330)),
      m_Label2(label(m_fraData2, "冷/热量:", "Label2", 240, 410, 1575, 330)),
      m_Label1(label(m_fraData2, "供回水温差:", "Label1", 240, 890, 1575, 330)),
      m_Label4(label(m_fraData2, "摄氏度 (deg C)", "Label4", 3720, 890, 2055, 330)),
      m_txtFlow(m_fraData1),
      m_txtDP(m_fraData1),
      m_txtLoad(m_fraData2),
      m_txtDT(m_fraData2),
      m_cboUnits{unitList(m_fraData1, vocab::kFlowUnits), unitList(m_fraData1, vocab::kPressureUnits),
                 unitList(m_fraData2, vocab::kLoadUnits), unitList(m_fraData1, vocab::kSteamFlowUnits)},
      m_Label7(label(m_fraRuslt, "计算Kv:", "Label7", 240, 240, 975, 330)),
      m_Label6_3(label(m_fraRuslt, "实际压差:", "Label6(3)", 2160, 240, 1215, 330)),
      m_txtKv(m_fraRuslt),
      m_Label6_6(autoLabel(m_fraRuslt, "1234", "Label6(6)", 3360, 240)),
      m_Label6_8(autoLabel(m_fraRuslt, "公斤/平方厘米(kg/cm2)", "Label6(8)", 4560, 240)),
      m_Label6_2(label(m_fraRuslt, "阀Kv:", "Label6(2)", 240, 600, 975, 330)),
      m_Label6_5(autoLabel(m_fraRuslt, "350", "Label6(5)", 1200, 600)),
      m_Label6_1(label(m_fraRuslt, "阀径(mm):", "Label6(1)", 240, 960, 975, 330)),
      m_Label6_4(autoLabel(m_fraRuslt, "150", "Label6(4)", 1200, 960)),
      m_Label8{label(m_fraRuslt, "阀体型号:", "Label8(0)", 2160, 600, 1215, 330),
               autoLabel(m_fraRuslt, "VB-2W-25", "Label8(1)", 3360, 600),
               label(m_fraRuslt, "驱动器型号:", "Label8(2)", 2160, 960, 1215, 330),
               label(m_fraRuslt, "EA-1000N", "Label8(3)", 3360, 960, 1335, 255)},
      m_Command1(button(this, "计算")),
      m_Command2(button(this, "取消")),
      m_Data1(new QWidget(this))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Kelbrin"));
    setWindowIcon(valveIcon());
    // The client area's size and its top-left corner on the screen.
    setGeometry(px(2175), px(570), px(7635), px(6855));
    setFixedSize(px(7635), px(6855));
    setCursor(Qt::ArrowCursor);
    setFont(windowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, rt::qtColor(kFormBackColor));
    setPalette(palette);
    setAutoFillBackground(true);

    option(m_optMedium, 0, m_Frame1, vocab::kMediumCaptions[0].data(), "optMedium(0)", 240, 360, 1215, 255)->setChecked(true);
    option(m_optMedium, 1, m_Frame1, vocab::kMediumCaptions[1].data(), "optMedium(1)", 240, 960, 1095, 375);
    option(m_optValvetype, 0, m_Frame2, vocab::kValveTypeNames[0].data(), "optValvetype(0)", 240, 360, 1455, 255)->setChecked(true);
    option(m_optValvetype, 1, m_Frame2, vocab::kValveTypeNames[1].data(), "optValvetype(1)", 240, 720, 1455, 255);
    option(m_optValvetype, 2, m_Frame2, vocab::kValveTypeNames[2].data(), "optValvetype(2)", 240, 1080, 1455, 255);
    option(m_optMethod, 0, m_fraFormula, vocab::kMethodCaptions[0].data(), "optMethod(0)", 240, 360, 1935, 255)->setChecked(true);
    option(m_optMethod, 1, m_fraFormula, vocab::kMethodCaptions[1].data(), "optMethod(1)", 240, 720, 1935, 255);
    option(m_optMethod, 2, m_fraFormula, vocab::kMethodCaptions[2].data(), "optMethod(2)", 240, 1080, 1935, 255)->setEnabled(false);

    inputBox(m_txtFlow, "txtFlow", "", "请输入流量值", 1440, 360, 2175, 330);
    inputBox(m_txtDP, "txtDP", engine::kStartPressure.data(), "请输入压差值", 1440, 870, 2175, 330);
    inputBox(m_txtLoad, "txtLoad", "", "请输入冷/热量值", 1560, 360, 2055, 330);
    inputBox(m_txtDT, "txtDT", engine::kStartTemperatureDifference.data(), "请输入供回水温差值", 1560, 840, 2055, 330);

    place(m_cboUnits[0].widget(), "cboUnits(0)", 3720, 360, 2775, 330);
    place(m_cboUnits[1].widget(), "cboUnits(1)", 3720, 870, 2775, 330);
    place(m_cboUnits[2].widget(), "cboUnits(2)", 3720, 360, 2775, 330);
    place(m_cboUnits[3].widget(), "cboUnits(3)", 3960, 600, 2775, 330);
    m_cboUnits[0].widget()->setToolTip(rt::qs("请选择流量单位"));
    m_cboUnits[1].widget()->setToolTip(rt::qs("请选择压差单位"));
    m_cboUnits[2].widget()->setToolTip(rt::qs("请选择冷/热量单位"));
    m_cboUnits[3].widget()->setToolTip(rt::qs("请选择流量单位"));

    place(m_txtKv.widget(), "txtKv", 1200, 240, 855, 330);
    m_txtKv.setText(engine::kStartKv);
    m_txtKv.setLocked(true);
    m_txtKv.widget()->setFrame(false);
    // No tab stop; a click may still put the caret in it to copy the figure.
    m_txtKv.widget()->setFocusPolicy(Qt::ClickFocus);
    m_txtKv.setBackColor(rt::kSystemScrollBars);
    m_txtKv.widget()->setToolTip(rt::qs("计算结果"));

    place(m_Command1, "Command1", 360, 6120, 1575, 495);
    place(m_Command2, "Command2", 2520, 6120, 1575, 495);
    // Neither is the window's Enter or Esc button; a focused one takes Enter
    // as well as Space, as buttons do on the desktop the layout comes from.
    m_Command1->setAutoDefault(true);
    m_Command2->setAutoDefault(true);
    place(m_Data1, "Data1", 4440, 6120, 2535, 375);
    m_Data1->setVisible(false);
    m_fraRuslt->setVisible(false);

    // The boxes lie above the labels that reach under them.
    for (rt::TextBox* box : {&m_txtFlow, &m_txtDP, &m_txtLoad, &m_txtDT, &m_txtKv}) box->widget()->raise();

    connectHandlers();
    chainFocusOrder();
    m_reportError = [this](rt::ErrorCode code) { reportInMessageBox(code); };
    m_txtFlow.widget()->setFocus();
}

Form2::~Form2() = default;

rt::Label& Form2::Label6(int index)
{
    switch (index) {
    case 1: return m_Label6_1;
    case 2: return m_Label6_2;
    case 3: return m_Label6_3;
    case 4: return m_Label6_4;
    case 5: return m_Label6_5;
    case 6: return m_Label6_6;
    case 8: return m_Label6_8;
    default: throw std::out_of_range("Label6 has no member " + std::to_string(index));
    }
}

void Form2::chainFocusOrder()
{
    // The controls that can take the focus, in tab order; frames and labels
    // never take it, and txtKv is no tab stop.
    QWidget* const order[] = {
        m_txtFlow.widget(),        m_optMethod.button(0),    m_optMethod.button(1),    m_optMethod.button(2),
        m_txtDP.widget(),          m_cboUnits[0].widget(),   m_cboUnits[1].widget(),   m_cboUnits[2].widget(),
        m_txtLoad.widget(),        m_Command1,               m_txtDT.widget(),         m_optMedium.button(0),
        m_optMedium.button(1),     m_optValvetype.button(0), m_optValvetype.button(1), m_optValvetype.button(2),
        m_cboUnits[3].widget(),    m_Command2,
    };
    for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace window
