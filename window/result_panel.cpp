// The result panel: the figures of the finished run, the pressure unit right
// behind the pressure figure, and the models the catalogue lists.

#include "window/sizing_window.h"

#include "engine/result_texts.h"

namespace window {

void SizingWindow::showResult()
{
    const std::string pressureUnit = pressureUnitList().text();
    const engine::ResultFigures figures = engine::resultFigures(m_state, pressureUnit);
    m_nominalDiameterLabel.setCaption(figures.nominalDiameter);
    m_standardKvLabel.setCaption(figures.standardKv);
    m_actualPressureDropLabel.setCaption(figures.actualPressure);
    // The unit starts where the number, at its new width, ends.
    const rt::Label& figure = m_actualPressureDropLabel;
    m_pressureDropUnitLabel.move(figure.left() + figure.width(), m_pressureDropUnitLabel.top());
    m_pressureDropUnitLabel.setCaption(figures.pressureUnit);
    // The catalogue is asked once the figures are in place.
    const catalogue::Models models =
        m_catalogue.lookupModels(engine::valveTypeName(m_valveTypeOptions.selected()), m_state.valveKv);
    m_valveBodyModelLabel.setCaption(models.valveBodyModel);
    m_actuatorModelLabel.setCaption(models.actuatorModel);
    // Shown also after a failed lookup: the models then read "无".
    m_resultFrame.setVisible(true);
}

} // namespace window
