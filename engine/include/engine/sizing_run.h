#pragma once
// One sizing run, as the Calculate button starts it: pick the case from the
// medium and method, validate the boxes the case needs (marking each), and run
// the case on the window's controls and SizingState. A run-time error
// (rt::RuntimeError) leaves the run where it happened; whatever was written
// before stays written.

#include "engine/types.h"
#include "runtime/controls.h"

namespace engine {

// The controls a run reads and writes, owned by the window.
struct SizingControls {
    rt::TextField& txtFlow;
    rt::TextField& txtDP;
    rt::TextField& txtLoad;
    rt::TextField& txtDT;
    rt::TextField& txtKv;
    rt::OptionChoice& optMedium;
    rt::OptionChoice& optMethod;
    rt::ListText& flowUnits;       // cboUnits(0)
    rt::ListText& pressureUnits;   // cboUnits(1)
    rt::ListText& loadUnits;       // cboUnits(2)
    rt::ListText& steamFlowUnits;  // cboUnits(3)
};

// What a completed run hands its result to: the window's result panel.
class ResultDisplay {
public:
    virtual ~ResultDisplay() = default;
    virtual void display() = 0;
};

class SizingRun {
public:
    SizingRun(const SizingControls& controls, SizingState& state, ResultDisplay& result)
        : m_c(controls), m_s(state), m_result(result)
    {
    }

    void calc_method();

    // Marks the box Normal when its text is numeric, Red when it is not, and
    // sets texterrflag to whether it was rejected. Ignores sign and size.
    void texthandler(rt::TextField& text, bool& texterrflag);

    void calculatorKV();
    void calculatorflow();
    void select_Kv(float& kvtest1, float& kvtest2);
    void valveresult();

private:
    template <std::size_t N>
    bool validate(rt::TextField* const (&boxes)[N]);
    void steamSizing();

    SizingControls m_c;
    SizingState& m_s;
    ResultDisplay& m_result;
};

} // namespace engine
