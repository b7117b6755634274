// The result panel: the figures of the finished run, the pressure unit right
// behind the pressure figure, and the models the catalogue lists.

#include "window/form2.h"

#include "engine/result_texts.h"

namespace window {

void Form2::display()
{
    const engine::ResultFigures figures = engine::resultFigures(m_state, cboUnits(1).text());
    m_Label6_4.setCaption(figures.nominalDiameter);
    m_Label6_5.setCaption(figures.standardKv);
    m_Label6_6.setCaption(figures.actualPressure);
    // The unit starts where the number, at its new width, ends.
    m_Label6_8.move(m_Label6_6.left() + m_Label6_6.width(), m_Label6_8.top());
    m_Label6_8.setCaption(figures.pressureUnit);
    // The catalogue is asked once the figures are in place.
    const catalogue::Models models =
        m_catalogue.lookupModels(engine::valveTypeName(m_optValvetype.selected()), m_state.valveKv);
    m_Label8_1.setCaption(models.valveBodyModel);
    m_Label8_3.setCaption(models.actuatorModel);
    // Shown also after a failed lookup: the models then read "无".
    m_fraRuslt.setVisible(true);
}

} // namespace window
